// One program per book: the socket's name, its fallbacks, and never a second writer.
#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace velmora;

namespace
{
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("SQLite format 3");
}

// Sets an environment variable for the lifetime of the object.
class Env
{
public:
    Env(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name))
    {
        m_had = qEnvironmentVariableIsSet(name);
        qputenv(name, value);
    }
    ~Env()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had = false;
};
} // namespace

class tst_SingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        QVERIFY(m_tmp.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    }

    // A hard link (as a bind mount) is another path to the same file: the same socket.
    void twoPathsToOneFileShareTheSocket()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("velmor.mdb"));
        touch(book);
        QDir().mkdir(dir.filePath(QStringLiteral("other")));
        const QString linked = dir.filePath(QStringLiteral("other/velmor.mdb"));
        QCOMPARE(::link(QFile::encodeName(book).constData(), QFile::encodeName(linked).constData()),
                 0);
        QCOMPARE(SingleInstance::serverName(linked), SingleInstance::serverName(book));
        const QString copy = dir.filePath(QStringLiteral("copy.mdb"));
        QVERIFY(QFile::copy(book, copy));
        QVERIFY(SingleInstance::serverName(copy) != SingleInstance::serverName(book));

        SingleInstance first(book);
        QCOMPARE(first.askRunning(200), SingleInstance::Running::None);
        QVERIFY(first.listen());
        QCOMPARE(first.listeningName(), SingleInstance::serverName(book));
        SingleInstance second(linked);
        // The first cannot answer while this thread waits: it is there, not answering.
        QCOMPARE(second.askRunning(200), SingleInstance::Running::NotAnswering);
    }

    // A later start asks while the first takes its events: the first answers and is asked to
    // come forward, and once it has gone its socket goes with it.
    void aRunningProgramAnswers()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("velmor.mdb"));
        touch(book);
        QString name;
        {
            SingleInstance first(book);
            QVERIFY(first.listen());
            name = first.listeningName();
            QSignalSpy asked(&first, &SingleInstance::activationRequested);
            auto later = std::async(std::launch::async,
                                    [&book] { return SingleInstance(book).askRunning(5000); });
            QVERIFY(QTest::qWaitFor(
                [&later] {
                    return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                },
                10000));
            QCOMPARE(later.get(), SingleInstance::Running::Answered);
            QCOMPARE(asked.size(), 1);
        }
        QVERIFY(!QFileInfo::exists(name));
        QCOMPARE(SingleInstance(book).askRunning(200), SingleInstance::Running::None);
    }

    // A runtime folder whose socket path would not fit: a private folder of the temporary
    // folder serves instead.
    void runtimeFolderTooLongFallsBack()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("velmor.mdb"));
        touch(book);
        const QString deep = m_runtime.path() + QLatin1Char('/') + QString(120, QLatin1Char('r'));
        QVERIFY(QDir().mkpath(deep));
        Env runtime("XDG_RUNTIME_DIR", QFile::encodeName(deep));
        SingleInstance instance(book);
        QVERIFY(instance.listen());
        QVERIFY(!instance.holdsLock());
        const QString folder =
            m_tmp.path() + QStringLiteral("/velmora-") + QString::number(::getuid());
        QCOMPARE(QFileInfo(instance.listeningName()).path(), folder);
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
    }

    // No socket anywhere (the runtime folder too long, the temporary folder a plain file):
    // the lock beside the book stands in, and a second start learns of the first by it.
    void withoutAnySocketTheLockTells()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("velmor.mdb"));
        touch(book);
        const QString deep = m_runtime.path() + QLatin1Char('/') + QString(120, QLatin1Char('s'));
        QVERIFY(QDir().mkpath(deep));
        const QString plain = dir.filePath(QStringLiteral("plain"));
        touch(plain);
        Env runtime("XDG_RUNTIME_DIR", QFile::encodeName(deep));
        Env tmp("TMPDIR", QFile::encodeName(plain));
        QVERIFY(SingleInstance::serverNames(book).isEmpty());
        SingleInstance first(book);
        QCOMPARE(first.askRunning(200), SingleInstance::Running::None);
        QVERIFY(first.listen());
        QVERIFY(first.holdsLock());
        QVERIFY(first.listeningName().isEmpty());
        QCOMPARE(SingleInstance(book).askRunning(200), SingleInstance::Running::NotAnswering);
    }

    // A socket whose program is gone is replaced; one whose program lives is left alone.
    void onlyADeadProgramsSocketIsReplaced()
    {
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("velmor.mdb"));
        touch(book);
        const QString name = SingleInstance::serverName(book);
        {
            // What a killed program leaves: the socket file, no one listening.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, QFile::encodeName(name).constData(),
                     sizeof(address.sun_path));
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
            ::close(fd);
        }
        QVERIFY(QFileInfo::exists(name));
        SingleInstance first(book);
        QCOMPARE(first.askRunning(200), SingleInstance::Running::None);
        QVERIFY(first.listen());
        QCOMPARE(first.listeningName(), name);

        // A second program on a live but silent first one neither asks it forward nor takes
        // its socket.
        SingleInstance second(book);
        QCOMPARE(second.askRunning(200), SingleInstance::Running::NotAnswering);
        QVERIFY(!second.listen());
        QCOMPARE(first.listeningName(), name);
        QVERIFY(QFileInfo::exists(name));
    }

private:
    QTemporaryDir m_runtime;
    QTemporaryDir m_tmp;
};

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_singleinstance.moc"
