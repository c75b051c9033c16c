#include "SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora
{

namespace
{
// ".<target>.tmp-<pid>-<six characters>", and the journals SQLite puts beside it.
const QRegularExpression& temporaryName()
{
    static const QRegularExpression re(
        QStringLiteral("^\\..+\\.tmp-([0-9]+)-[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"));
    return re;
}

// What conversions of earlier versions left: ".<book>.new-<uuid>", with its journal. No process
// id tells whether one is still being written, so only an old one is taken for a leftover.
const QRegularExpression& earlierConversion()
{
    static const QRegularExpression re(QStringLiteral(
        "^\\..+\\.new-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}(-journal)?$"));
    return re;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The file a symbolic link names is the one to replace, so that the link stays a link.
QString resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.symLinkTarget();
        if (!target.isEmpty())
            return target;
    }
    return info.absoluteFilePath();
}
} // namespace

QString describeFileError(int err)
{
    const QString system = QString::fromLocal8Bit(std::strerror(err));
    switch (err) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return QStringLiteral("The disk is full, or the file would be larger than allowed "
                              "there (%1).")
            .arg(system);
    default:
        return system.isEmpty() ? QString() : system.at(0).toUpper() + system.mid(1) + u'.';
    }
}

SafeFile::SafeFile(const QString& path)
    : m_path(resolvedTarget(path)), m_given(QFileInfo(path).absoluteFilePath())
{
}

SafeFile::~SafeFile()
{
    cancel();
}

bool SafeFile::fail(const QString& what, int err)
{
    if (!m_failed)
        m_error = what.isEmpty() ? describeFileError(err) : what + u' ' + describeFileError(err);
    m_failed = true;
    return false;
}

bool SafeFile::open()
{
    if (m_fd >= 0)
        return true;
    const QFileInfo target(m_path);
    if (m_path.isEmpty() || target.fileName().isEmpty()) {
        m_error = QStringLiteral("No file name was given.");
        m_failed = true;
        return false;
    }
    QByteArray name = QFile::encodeName(target.absoluteDir().filePath(
        QStringLiteral(".%1.tmp-%2-XXXXXX").arg(target.fileName()).arg(::getpid())));
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return fail(QStringLiteral("Cannot create a file in %1:")
                        .arg(QDir::toNativeSeparators(target.absolutePath())),
                    errno);
    m_fd = fd;
    m_temp = QFile::decodeName(name);
    // Like the file it replaces, or as any new file of this user would be.
    struct stat old {
    };
    const mode_t mode = ::stat(QFile::encodeName(m_path).constData(), &old) == 0
                            ? (old.st_mode & 07777)
                            : (0666 & ~currentUmask());
    // Should this fail, the new file is readable by its owner only: not a reason to give up.
    (void)::fchmod(m_fd, mode);
    return true;
}

bool SafeFile::write(const QByteArray& bytes)
{
    if (m_failed)
        return false;
    if (m_fd < 0 && !open())
        return false;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(QString(), n < 0 ? errno : ENOSPC);
        data += n;
        left -= n;
    }
    return true;
}

bool SafeFile::commit(bool replace)
{
    if (m_failed || (m_fd < 0 && !open())) {
        cancel();
        return false;
    }
    // Data that the disk has not taken can still be lost after the rename: make sure first.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) {
        fail(QString(), errno);
        cancel();
        return false;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        fail(QString(), errno);
        cancel();
        return false;
    }
    const QByteArray from = QFile::encodeName(m_temp);
    // link() refuses an existing target, so a file that appeared meanwhile is never replaced;
    // nor is a link there followed then, not even a dangling one.
    const QByteArray to = QFile::encodeName(replace ? m_path : m_given);
    const bool moved = replace ? std::rename(from.constData(), to.constData()) == 0
                               : ::link(from.constData(), to.constData()) == 0;
    if (!moved) {
        fail(QStringLiteral("Cannot put the new file in place as %1:")
                 .arg(QDir::toNativeSeparators(m_path)),
             errno);
        cancel();
        return false;
    }
    if (!replace)
        ::unlink(from.constData());
    m_temp.clear();
    return true;
}

void SafeFile::cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            ::unlink(QFile::encodeName(m_temp + QLatin1String(suffix)).constData());
        m_temp.clear();
    }
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    SafeFile file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    if (error)
        *error = file.error();
    return false;
}

int removeLeftoverTemporaries(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = dir.filePath(name);
        if (earlierConversion().match(name).hasMatch()) {
            const QFileInfo info(path);
            if (!info.isSymLink() &&
                info.lastModified().secsTo(QDateTime::currentDateTime()) > 3600 &&
                ::unlink(QFile::encodeName(path).constData()) == 0)
                ++removed;
            continue;
        }
        const QRegularExpressionMatch match = temporaryName().match(name);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 pid = match.captured(1).toLongLong(&ok);
        // A live process, this one included, may still be writing it.
        if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max() ||
            ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        if (QFileInfo(path).isSymLink())
            continue;
        if (::unlink(QFile::encodeName(path).constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace velmora
