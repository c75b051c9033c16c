#include "LegacyBook.h"
#include "BookWriter.h"
#include "JetReader.h"
#include "SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora
{

namespace
{

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat first {
    }, second{};
    return ::lstat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::lstat(QFile::encodeName(b).constData(), &second) == 0 && S_ISREG(second.st_mode) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Gives the Jet file a second name beside it, never replacing a file already there. A hard
// link leaves the file itself exactly as it was; where the folder has no links, a copy does.
QString keepAside(const QString& path, QString* error)
{
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    const QByteArray from = QFile::encodeName(info.absoluteFilePath());
    for (int n = 1; n < 1000; ++n) {
        const QString name =
            n == 1
                ? QStringLiteral("%1.jet.%2").arg(info.completeBaseName(), info.suffix())
                : QStringLiteral("%1.jet-%3.%2").arg(info.completeBaseName(), info.suffix()).arg(n);
        QString aside = dir.filePath(name);
        // A name left by a conversion that stopped before the new book was in place.
        if (sameFile(path, aside))
            return aside;
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink())
            continue;
        if (::link(from.constData(), QFile::encodeName(aside).constData()) == 0)
            return aside;
        if (errno == EEXIST)
            continue;
        if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != EMLINK) {
            *error = QCoreApplication::translate("velmora::LegacyBook",
                                                 "cannot keep the old file as %1: %2")
                         .arg(aside, systemError());
            return {};
        }
        QFile in(path);
        SafeFile copy(aside);
        if (!in.open(QIODevice::ReadOnly) || !copy.open() || !copy.write(in.readAll()) ||
            in.error() != QFileDevice::NoError || !copy.commit(false)) {
            *error = QCoreApplication::translate("velmora::LegacyBook",
                                                 "cannot keep a copy of the old file as %1: %2")
                         .arg(aside, copy.error().isEmpty() ? in.errorString() : copy.error());
            return {};
        }
        return aside;
    }
    *error = QCoreApplication::translate("velmora::LegacyBook",
                                         "there are too many old copies beside %1")
                 .arg(path);
    return {};
}

QString failure(const QString& path, const QString& why)
{
    return QCoreApplication::translate(
               "velmora::LegacyBook",
               "The book %1 is an old Access (Jet) database, and it could not be "
               "converted: %2.\n\nThe file has been left as it was.")
        .arg(QDir::toNativeSeparators(path), why.endsWith(u'.') ? why.chopped(1) : why);
}

} // namespace

PreparedBook convertLegacyBook(const QString& path)
{
    if (!hasJetHeader(path))
        return {path, {}, {}};
    const JetBook book = readJetBook(path);
    if (!book.error.isEmpty())
        return {{}, {}, failure(path, book.error)};

    // The new book is complete under another name before anything is moved, and the Jet file
    // keeps a name at every moment, so that a crash leaves one whole book in place.
    SafeFile converted(path);
    converted.splitLinks(); // the name beside it is a link kept to the old Jet file
    QString error;
    QByteArray bytes;
    if (!bookFileBytes(book.rows, &bytes, &error))
        return {{}, {}, failure(path, error)};
    if (!converted.open() || !converted.write(bytes))
        return {{}, {}, failure(path, converted.error())};
    const QString aside = keepAside(path, &error);
    if (aside.isEmpty())
        return {{}, {}, failure(path, error)};
    if (!converted.commit()) {
        error = QCoreApplication::translate("velmora::LegacyBook",
                                            "cannot put the new book in its place: %1")
                    .arg(converted.error());
        QFile::remove(aside);
        return {{}, {}, failure(path, error)};
    }
    const QString notice =
        QCoreApplication::translate(
            "velmora::LegacyBook",
            "Your book %1 was an old Access (Jet) database. It has been converted, "
            "with all its %2 paragraphs and your notes, to the format this version uses.\n\n"
            "The old file is kept unchanged as %3.")
            .arg(QDir::toNativeSeparators(path))
            .arg(book.rows.size())
            .arg(QDir::toNativeSeparators(aside));
    return {path, notice, {}};
}

} // namespace velmora
