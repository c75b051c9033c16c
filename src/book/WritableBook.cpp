/*
 * Settles which file a book is opened from, so that the reader's notes have somewhere to go: the
 * book itself when it passes a writability test, otherwise a copy in the user's data folder. The
 * one-argument ensureWritableBook supplies that folder and a test that also turns down installed
 * books; the choice itself is made in ensureWritableBookAt, which leaves the copying to copyInto.
 * A copy that fails does not stop the opening: the original path comes back together with a notice
 * for the reader.
 */
#include "WritableBook.h"
#include "SafeFile.h"

#include "Services.h"
#include "Startup.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace velmora
{

namespace
{

// Canonical paths resolve links, so a link and its target count as one file. Qt gives an empty
// canonical path for a missing file, which would make two missing files look equal, so in that
// case the cleaned absolute paths are compared.
bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a), second(b);
    if (!first.exists() || !second.exists())
        return QDir::cleanPath(first.absoluteFilePath()) ==
               QDir::cleanPath(second.absoluteFilePath());
    return first.canonicalFilePath() == second.canonicalFilePath();
}

// Anything at the path, a dangling link included, is the user's and is left alone.
bool somethingAt(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, hence the second test.
    return info.exists() || info.isSymLink();
}

// Copies source to a temporary file beside target, then renames it to target without
// replacing anything there; false with the reason otherwise. Nothing half-copied is left.
bool copyInto(const QString& source, const QString& target, QString* error)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QCoreApplication::translate("velmora::WritableBook", "cannot create the folder %1")
                     .arg(folder);
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    SafeFile out(target);
    if (!out.open()) {
        *error = out.error();
        return false;
    }
    // Reads at most 1 MiB (1 << 20 bytes) at a time, so that a large book is never held in memory
    // whole.
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (!out.write(chunk)) {
            *error = out.error();
            return false;
        }
    }
    // read() returns an empty array both at the end of the file and on an error; only the error
    // state tells a complete copy from a cut one, and it has to be looked at before the commit.
    if (in.error() != QFileDevice::NoError) {
        *error = in.errorString();
        return false;
    }
    // Never over a book already there.
    if (!out.commit(false)) {
        *error = somethingAt(target)
                     ? QCoreApplication::translate("velmora::WritableBook", "%1 already exists")
                           .arg(target)
                     : out.error();
        return false;
    }
    // Sets mode 0644 whatever the source had: the owner must be able to write the copy, or it
    // would be no better than the original.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

} // namespace

bool isBookWritable(const QString& path)
{
    const QFileInfo info(path);
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // The folder needs X_OK as well as W_OK, because creating a file in it takes both. A missing
    // file or folder makes access() fail, so it counts as not writable.
    return ::access(file.constData(), W_OK) == 0 && ::access(folder.constData(), W_OK | X_OK) == 0;
}

QString userBookPath(const QString& userRoot)
{
    return userRoot + QStringLiteral("/velmor/velmor.mdb");
}

QString namedBookCopyPath(const QString& path, const QString& userRoot)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // The first 8 hex digits of the hash tell apart books of the same name. A missing book has no
    // canonical path, so its absolute path is hashed instead.
    const QByteArray hash =
        QCryptographicHash::hash(
            QFile::encodeName(canonical.isEmpty() ? info.absoluteFilePath() : canonical),
            QCryptographicHash::Sha256)
            .toHex()
            .left(8);
    // For "my.book.mdb" the complete base name is "my.book" and the suffix ".mdb", so the copy is
    // called "my.book-<8 digits>.mdb". A name without a suffix gets no trailing dot.
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    return userRoot + QStringLiteral("/velmor/books/") + info.completeBaseName() + u'-' +
           QString::fromLatin1(hash) + suffix;
}

PreparedBook ensureWritableBook(const QString& path, const QString& userRoot,
                                const WritableTest& isWritable)
{
    return ensureWritableBookAt(path, userBookPath(userRoot), isWritable);
}

// The order of the checks matters. Without the FileExists check, copyInto would refuse the
// existing target, and the reader would be sent back to the unwritable book instead of to the copy
// with their notes.
PreparedBook ensureWritableBookAt(const QString& path, const QString& target,
                                  const WritableTest& isWritable)
{
    if (isWritable(path))
        return {path, {}, {}};
    // The user's own copy is theirs to protect; there is nothing to copy it to.
    if (sameFile(path, target))
        return {path, {}, {}};
    // A copy made before holds the reader's notes: open it, never replace it.
    if (FileExists(target))
        return {target, {}, {}};

    QString reason;
    if (!copyInto(path, target, &reason)) {
        return {
            path,
            QCoreApplication::translate(
                "velmora::WritableBook",
                "The book %1 cannot be written, and it could not be copied to %2 "
                "(%3).")
                    .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(target), reason) +
                kCrLf + kCrLf +
                QCoreApplication::translate("velmora::WritableBook",
                                            "Notes you write will not be kept."),
            {}};
    }
    return {
        target,
        QCoreApplication::translate("velmora::WritableBook",
                                    "The book %1 cannot be written, so it has been copied to %2.")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(target)) +
            kCrLf + kCrLf +
            QCoreApplication::translate("velmora::WritableBook",
                                        "Your notes are kept in that copy."),
        {}};
}

bool isInstalledBook(const QString& path, const QString& programRoot)
{
    const QString installed =
        QFileInfo(programRoot + QStringLiteral("/velmor")).canonicalFilePath();
    const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    // With no installed folder its canonical path is empty, and the prefix would shrink to "/",
    // which matches every absolute path; hence the first test. The added slash keeps a neighbour
    // such as "velmor2" from matching "velmor".
    return !installed.isEmpty() &&
           (folder == installed || folder.startsWith(installed + QLatin1Char('/')));
}

PreparedBook ensureWritableBook(const QString& path)
{
    // The installed book is everyone's first copy and the package's to replace: root, who could
    // write it, gets a copy of their own like everyone else.
    return ensureWritableBook(path, userDataRoot(), [](const QString& book) {
        return !isInstalledBook(book, programDataRoot()) && isBookWritable(book);
    });
}

} // namespace velmora
