#include "SafeFile.h"

#include <QCoreApplication>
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
        QString target = info.symLinkTarget();
        if (!target.isEmpty())
            return target;
    }
    return info.absoluteFilePath();
}

// What an existing target that no file may replace is, in the reader's words; empty for a
// regular file or none. Replacing a device or pipe by a file would break what it stands for.
QString unsuitableTarget(const QString& path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    const QString name = QDir::toNativeSeparators(path);
    if (S_ISDIR(st.st_mode))
        return QCoreApplication::translate(
                   "velmora::SafeFile",
                   "%1 is a folder (a directory), not a file; it was left as it is.")
            .arg(name);
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
        return QCoreApplication::translate("velmora::SafeFile",
                                           "%1 is a pipe, not a file; it was left as it is.")
            .arg(name);
    return QCoreApplication::translate("velmora::SafeFile",
                                       "%1 is a device, not a file; it was left as it is.")
        .arg(name);
}

// More than one name for the same file: a rename would split the names apart.
bool hasOtherLinks(const QString& path)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_nlink > 1;
}

bool readWhole(int fd, QByteArray* bytes)
{
    struct stat st {
    };
    if (::fstat(fd, &st) != 0)
        return false;
    bytes->resize(qsizetype(st.st_size));
    qsizetype done = 0;
    while (done < bytes->size()) {
        const ssize_t n = ::pread(fd, bytes->data() + done, size_t(bytes->size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Claims the space for size bytes, where the file system can; the errno of a refusal, or 0.
int claimSpace(int fd, qsizetype size)
{
    const int claimed = ::posix_fallocate(fd, 0, off_t(size));
    return claimed != 0 && claimed != EOPNOTSUPP && claimed != EINVAL ? claimed : 0;
}

// Writes bytes from the start of the file; the errno of a failure (ENOSPC for a short write), or 0.
int writeAt(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += n;
    }
    return 0;
}

// Rewrites the file itself, so that every one of its names sees the new bytes. The space is
// claimed first: a full disk then stops the write before any old byte is overwritten.
int rewriteInPlace(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {
    };
    const off_t oldSize = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    int err = bytes.size() > oldSize ? claimSpace(fd, bytes.size()) : 0;
    if (err == 0)
        err = writeAt(fd, bytes);
    if (err == 0 && ::ftruncate(fd, off_t(bytes.size())) != 0)
        err = errno;
    if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        err = errno;
    if (err != 0 && bytes.size() > oldSize) {
        // The claimed space beyond the old end goes back; the old bytes were not touched.
        struct stat now {
        };
        if (::fstat(fd, &now) == 0 && now.st_size > oldSize && ::ftruncate(fd, oldSize) != 0)
            err = err != 0 ? err : errno;
    }
    if (::close(fd) != 0 && err == 0 && errno != EINTR)
        err = errno;
    return err;
}
} // namespace

QString describeFileError(int err)
{
    const QString system = QString::fromLocal8Bit(std::strerror(err));
    switch (err) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return QCoreApplication::translate(
                   "velmora::SafeFile",
                   "The disk is full, or the file would be larger than allowed "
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
        m_error = QCoreApplication::translate("velmora::SafeFile", "No file name was given.");
        m_failed = true;
        return false;
    }
    if (const QString unsuitable = unsuitableTarget(m_path); !unsuitable.isEmpty()) {
        m_error = unsuitable;
        m_failed = true;
        return false;
    }
    QByteArray name = QFile::encodeName(target.absoluteDir().filePath(
        QStringLiteral(".%1.tmp-%2-XXXXXX").arg(target.fileName()).arg(::getpid())));
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return fail(QCoreApplication::translate("velmora::SafeFile", "Cannot create a file in %1:")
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
    if (replace) {
        // It may have changed since open(); a device or a folder is still never replaced.
        if (const QString unsuitable = unsuitableTarget(m_path); !unsuitable.isEmpty()) {
            m_error = unsuitable;
            m_failed = true;
            cancel();
            return false;
        }
        if (m_rewriteLinked && hasOtherLinks(m_path))
            return commitInPlace();
    }
    // link() refuses an existing target, so a file that appeared meanwhile is never replaced;
    // nor is a link there followed then, not even a dangling one.
    const QByteArray to = QFile::encodeName(replace ? m_path : m_given);
    const bool moved = replace ? std::rename(from.constData(), to.constData()) == 0
                               : ::link(from.constData(), to.constData()) == 0;
    if (!moved) {
        fail(QCoreApplication::translate("velmora::SafeFile",
                                         "Cannot put the new file in place as %1:")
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

bool SafeFile::commitInPlace()
{
    // The new bytes are complete on the disk under the temporary name; read them back whole.
    QByteArray bytes;
    const int fd = ::open(QFile::encodeName(m_temp).constData(), O_RDONLY | O_CLOEXEC);
    const bool read = fd >= 0 && readWhole(fd, &bytes);
    const int readError = errno;
    if (fd >= 0)
        ::close(fd);
    if (!read) {
        fail(QCoreApplication::translate("velmora::SafeFile", "Cannot read back the new text:"),
             readError);
        cancel();
        return false;
    }
    if (const int err = rewriteInPlace(m_path, bytes); err != 0) {
        fail(QCoreApplication::translate("velmora::SafeFile", "Cannot write %1:")
                 .arg(QDir::toNativeSeparators(m_path)),
             err);
        cancel();
        return false;
    }
    cancel();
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
        // Both kinds are hidden files; the patterns are not compiled for a folder without any.
        if (!name.startsWith(u'.'))
            continue;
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
