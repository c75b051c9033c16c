#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora
{

namespace
{
const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kDone = QByteArrayLiteral("ok\n");

// The book's identity: the file itself, whichever path (bind mount, hard link) leads to it.
QByteArray bookKey(const QString& bookPath)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(bookPath).constData(), &st) == 0)
        return QByteArray::number(quint64(st.st_dev)) + ':' +
               QByteArray::number(quint64(st.st_ino));
    const QFileInfo info(bookPath);
    const QString canonical = info.canonicalFilePath();
    return QFile::encodeName(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

bool fitsSocket(const QString& path)
{
    return QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un::sun_path));
}

// A folder of the temporary folder that only this user can reach: made when missing, and
// refused when it is someone else's, a link, or open to others.
QString privateTempFolder()
{
    QString folder = QDir::tempPath() + QStringLiteral("/velmora-") + QString::number(::getuid());
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st {
    };
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return folder;
}

bool processAlive(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// A socket's address in the file system; false when the path does not fit.
bool socketAddress(const QString& path, sockaddr_un* address)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof(address->sun_path)))
        return false;
    *address = {};
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, name.constData(), size_t(name.size()));
    return true;
}

// A connection to whoever listens at path, within the time; -1 when no one does. The plain
// socket calls, where Qt's local sockets would load its network library into every start.
int connectTo(const QString& path, int timeoutMs)
{
    sockaddr_un address;
    if (!socketAddress(path, &address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const QDeadlineTimer deadline(timeoutMs);
    // EAGAIN: a listener that takes no more connections for now (stopped, say), so try again.
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        if (errno != EAGAIN || deadline.hasExpired()) {
            ::close(fd);
            return -1;
        }
        QThread::msleep(5);
    }
    return fd;
}

// Waits within the deadline until fd can be read (POLLIN) or written (POLLOUT).
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    pollfd wanted{fd, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&wanted, 1, int(qMax<qint64>(0, deadline.remainingTime())));
    } while (ready < 0 && errno == EINTR);
    return ready == 1 && (wanted.revents & (events | POLLHUP)) != 0;
}

// Sends the request and reads the answer's line; empty when none came within the time.
QByteArray exchange(int fd, const QByteArray& request, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype sent = 0;
    while (sent < request.size()) {
        if (!waitFor(fd, POLLOUT, deadline))
            return {};
        const ssize_t n =
            ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return {};
        sent += qMax<ssize_t>(n, 0);
    }
    QByteArray reply;
    char buffer[64];
    while (!reply.endsWith('\n') && waitFor(fd, POLLIN, deadline)) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            break;
        reply.append(buffer, qMax<ssize_t>(n, 0));
    }
    return reply;
}

// The process that listens on the other end of a connected socket; 0 when unknown.
pid_t peerProcess(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return 0;
    return credentials.pid;
}

// Whether a program holds the book's lock now; never makes the file.
bool lockHeldElsewhere(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
} // namespace

SingleInstance::SingleInstance(const QString& bookPath, QObject* parent)
    : QObject(parent), m_lockPath(lockPath(bookPath)), m_names(serverNames(bookPath))
{
}

SingleInstance::~SingleInstance()
{
    // Each notifier goes before the socket it watches; a request not yet read is dropped.
    for (QSocketNotifier* notifier : findChildren<QSocketNotifier*>()) {
        const int fd = int(notifier->socket());
        delete notifier;
        if (fd != m_server)
            ::close(fd);
    }
    if (m_server >= 0) {
        ::close(m_server);
        ::unlink(QFile::encodeName(m_listening).constData());
    }
    if (m_lock >= 0)
        ::close(m_lock);
}

QStringList SingleInstance::serverNames(const QString& bookPath)
{
    const QString base =
        QStringLiteral("velmora-") +
        QString::fromLatin1(QCryptographicHash::hash(bookKey(bookPath), QCryptographicHash::Sha256)
                                .toHex()
                                .left(24));
    QStringList names;
    // The user's runtime folder is private to them; the temporary folder is shared, so a
    // private folder of the user's own is made there.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() &&
        fitsSocket(runtime + QLatin1Char('/') + base))
        names << runtime + QLatin1Char('/') + base;
    const QString folder = privateTempFolder();
    if (!folder.isEmpty() && fitsSocket(folder + QLatin1Char('/') + base))
        names << folder + QLatin1Char('/') + base;
    return names;
}

QString SingleInstance::serverName(const QString& bookPath)
{
    const QStringList names = serverNames(bookPath);
    return names.isEmpty() ? QString() : names.first();
}

QString SingleInstance::lockPath(const QString& bookPath)
{
    return QFileInfo(bookPath).absoluteFilePath() + QStringLiteral(".lock");
}

SingleInstance::Running SingleInstance::askRunning(int timeoutMs)
{
    for (const QString& name : std::as_const(m_names)) {
        const int fd = connectTo(name, timeoutMs);
        if (fd < 0)
            continue; // no one listens there
        const pid_t owner = peerProcess(fd);
        const QByteArray reply = exchange(fd, kRaise, timeoutMs);
        ::close(fd);
        if (reply == kDone)
            return Running::Answered;
        // Stopped or busy, but there: its socket stays, and so does its book.
        if (owner == 0 || processAlive(owner))
            return Running::NotAnswering;
    }
    return lockHeldElsewhere(m_lockPath) ? Running::NotAnswering : Running::None;
}

bool SingleInstance::listen()
{
    for (const QString& name : std::as_const(m_names)) {
        if (QFileInfo::exists(name)) {
            // A socket is there. Only a program that is gone leaves one no one accepts on.
            const int probe = connectTo(name, 500);
            if (probe >= 0) {
                const pid_t owner = peerProcess(probe);
                ::close(probe);
                if (owner == 0 || processAlive(owner))
                    return false; // the book is that program's
            }
            ::unlink(QFile::encodeName(name).constData());
        }
        if (listenOn(name))
            return true;
        // A folder that cannot be written: the next one.
    }
    // No socket: the lock beside the book still tells a second program that this one is here.
    const int fd = ::open(QFile::encodeName(m_lockPath).constData(),
                          O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_lock = fd;
    return true;
}

bool SingleInstance::listenOn(const QString& name)
{
    sockaddr_un address;
    if (!socketAddress(name, &address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const QByteArray path = QFile::encodeName(name);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return false;
    }
    // The folder is the user's alone already; the socket is too.
    if (::chmod(path.constData(), 0600) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        ::unlink(path.constData());
        return false;
    }
    m_server = fd;
    m_listening = name;
    auto* incoming = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(incoming, &QSocketNotifier::activated, this, &SingleInstance::answer);
    return true;
}

void SingleInstance::answer()
{
    int client = -1;
    while ((client = ::accept4(m_server, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0)
        serve(client);
}

// Reads a later start's request as it comes; answers and closes once its line is in.
void SingleInstance::serve(int client)
{
    auto* readable = new QSocketNotifier(qintptr(client), QSocketNotifier::Read, this);
    auto request = std::make_shared<QByteArray>();
    auto read = [this, client, readable, request] {
        if (!readable->isEnabled())
            return; // answered already
        char buffer[64];
        ssize_t n = 0;
        while ((n = ::recv(client, buffer, sizeof(buffer), 0)) > 0 && request->size() < 64)
            request->append(buffer, n);
        const bool ended = n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
        if (!request->contains('\n') && !ended && request->size() < 64)
            return; // the rest of the line is still on its way
        const bool raise = *request == kRaise;
        if (raise)
            ::send(client, kDone.constData(), size_t(kDone.size()), MSG_NOSIGNAL);
        // Done with: no longer among the notifiers whose sockets the destructor closes.
        readable->setEnabled(false);
        readable->setParent(nullptr);
        readable->deleteLater();
        ::close(client);
        if (raise)
            Q_EMIT activationRequested();
    };
    connect(readable, &QSocketNotifier::activated, this, read);
    read(); // the request may have come with the connection
}

} // namespace velmora
