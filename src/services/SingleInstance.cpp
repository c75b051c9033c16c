#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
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

// The process that listens on the socket a local socket is connected to; 0 when unknown.
pid_t peerProcess(const QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                     &size) != 0)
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
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
}

SingleInstance::~SingleInstance()
{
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
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(timeoutMs))
            continue; // no one listens there
        const pid_t owner = peerProcess(socket);
        socket.write(kRaise);
        QByteArray reply;
        if (socket.waitForBytesWritten(timeoutMs)) {
            while (!reply.endsWith('\n') && socket.waitForReadyRead(timeoutMs))
                reply += socket.readAll();
        }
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
            QLocalSocket probe;
            probe.connectToServer(name);
            if (probe.waitForConnected(500)) {
                const pid_t owner = peerProcess(probe);
                if (owner == 0 || processAlive(owner))
                    return false; // the book is that program's
            }
            QLocalServer::removeServer(name);
        }
        if (m_server.listen(name))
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

void SingleInstance::answer()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto read = [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == kRaise) {
                socket->write(kDone);
                socket->flush();
                Q_EMIT activationRequested();
            }
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        read(); // the request may have come with the connection
    }
}

} // namespace velmora
