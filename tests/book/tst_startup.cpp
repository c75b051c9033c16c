/*
 * Checks how the program looks for its book at start and what it does when the book is absent or
 * damaged. init() gives every test a fresh state, fake services and a temporary folder holding c,
 * d and here, and makes here the current folder. locateOrder puts files in these places and asks
 * findDatabase which one wins. The tests with a window hand a candidate list to frmMain, run
 * Form_Load and read the outcome from the messages the fake services recorded.
 */
#include "ReaderState.h"
#include "Startup.h"
#include "TestSupport.h"
#include "frmMain.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace
{
// A QVERIFY that fails in here returns from this helper alone: the test is marked as failed, but
// its caller goes on. The one byte written means the file is not empty, which damagedBook has to
// undo for its empty case.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

void sqlite(const QString& path, const QStringList& statements)
{
    {
        // The connection and its query live in this inner block so that both are destroyed before
        // removeDatabase below; Qt warns that a connection is still in use when either outlives
        // that call.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mk"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString& s : statements)
            QVERIFY2(query.exec(s), qPrintable(s));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("mk"));
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void locateOrder_data();
    void locateOrder();
    void fileExists();
    void refusedOpenCountsAsPresent();
    void notFoundEndsWithoutSaving();
    void damagedBook_data();
    void damagedBook();

private:
    // The program's places, with c and d in the test's folder standing for the two roots.
    QList<DatabaseCandidate> candidates() const
    {
        // The current folder is read at the time of the call, so this gives here only between
        // init() and cleanup().
        return databaseCandidates(m_dir->filePath(QStringLiteral("c")),
                                  m_dir->filePath(QStringLiteral("d")), QDir::currentPath());
    }
    // One folder for the whole class, while m_dir is made anew for each test, so whatever a test
    // writes to the configuration stays for the later ones to see.
    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeServices> m_fakes;
    ReaderState m_state;
    // No settings store: a load that fails must not need one.
    AppContext m_context;
    QString m_oldCurrent;
};

void TestStartup::initTestCase()
{
    // On Linux, Qt takes the configuration folder from this variable. It is set before the first
    // test, so that a settings file written by mistake lands in m_config, where
    // notFoundEndsWithoutSaving looks for it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestStartup::init()
{
    m_state = ReaderState{};
    BuildFixedTables(m_state);
    m_dir = std::make_unique<QTemporaryDir>();
    m_fakes = std::make_unique<FakeServices>();
    // Built after m_fakes, since the services must be those of the new fakes, whose messages the
    // test reads.
    m_context = AppContext{m_fakes->services(), nullptr, {}};
    m_oldCurrent = QDir::currentPath();
    for (const char* folder : {"c", "d", "here"})
        QDir(m_dir->path()).mkdir(QLatin1String(folder));
    QDir::setCurrent(m_dir->filePath(QStringLiteral("here")));
}

void TestStartup::cleanup()
{
    // Leave the temporary folder before m_dir deletes it. Otherwise the process would stand in a
    // folder that is gone, and the next init() would note that as the folder to return to.
    QDir::setCurrent(m_oldCurrent);
    m_fakes.reset();
    m_dir.reset();
}

// present: the book's places under c, d and the current folder "here".
void TestStartup::locateOrder_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("expected"); // relative to the temporary folder, or bare
    QTest::newRow("c wins over the current folder")
        << QStringList{"c/velmor/velmor.mdb", "here/velmor.mdb"} << "c/velmor/velmor.mdb";
    QTest::newRow("c before d") << QStringList{"d/velmor/velmor.mdb", "c/velmor/velmor.mdb"}
                                << "c/velmor/velmor.mdb";
    QTest::newRow("d before the current folder")
        << QStringList{"here/velmor.mdb", "d/velmor/velmor.mdb"} << "d/velmor/velmor.mdb";
    QTest::newRow("current folder only: the bare name")
        << QStringList{"here/velmor.mdb"} << "velmor.mdb";
    QTest::newRow("current folder before corlan")
        << QStringList{"c/corlan/velmor/velmor.mdb", "here/velmor.mdb"} << "velmor.mdb";
    QTest::newRow("c corlan before d corlan")
        << QStringList{"d/corlan/velmor/velmor.mdb", "c/corlan/velmor/velmor.mdb"}
        << "c/corlan/velmor/velmor.mdb";
    // The folder name ranks above the root: sorvane under d comes before lumira under c.
    QTest::newRow("sorvane before lumira")
        << QStringList{"c/lumira/velmor/velmor.mdb", "d/sorvane/velmor/velmor.mdb"}
        << "d/sorvane/velmor/velmor.mdb";
    QTest::newRow("only under d lumira: full path")
        << QStringList{"d/lumira/velmor/velmor.mdb"} << "d/lumira/velmor/velmor.mdb";
    // The slash at the end makes locateOrder create a folder in the first place, which the search
    // must pass over.
    QTest::newRow("a folder of that name is no book")
        << QStringList{"c/velmor/velmor.mdb/", "d/lumira/velmor/velmor.mdb"}
        << "d/lumira/velmor/velmor.mdb";
}

void TestStartup::locateOrder()
{
    QFETCH(QStringList, present);
    QFETCH(QString, expected);
    for (const QString& place : present) {
        if (place.endsWith(QLatin1Char('/')))
            QDir().mkpath(m_dir->filePath(place));
        else
            touch(m_dir->filePath(place));
    }
    // The blanks round the current folder are part of the test: the list must still have its ten
    // places and the search must still give the expected one.
    const auto candidates = databaseCandidates(m_dir->filePath(QStringLiteral("c")),
                                               m_dir->filePath(QStringLiteral("d")),
                                               QStringLiteral("  ") + QDir::currentPath() + " ");
    // Ten places: velmor under c and d, two for the current folder, then c and d for each of
    // corlan, sorvane and lumira (2 + 2 + 6).
    QCOMPARE(candidates.size(), 10);
    const auto found = findDatabase(candidates);
    QVERIFY(found);
    // A book in the current folder is reported by its bare name, one under c or d by its full
    // path. So "velmor.mdb" is compared as it stands, and other values are first put under m_dir.
    QCOMPARE(*found,
             expected == QLatin1String("velmor.mdb") ? expected : m_dir->filePath(expected));
}

void TestStartup::fileExists()
{
    const QString file = m_dir->filePath(QStringLiteral("book.mdb"));
    touch(file);
    QVERIFY(FileExists(file));
    QVERIFY(!FileExists(m_dir->path()));
    QVERIFY(!FileExists(m_dir->filePath(QStringLiteral("missing.mdb"))));
    QVERIFY(!FileExists(file + QStringLiteral("/below")));
    QVERIFY(!FileExists(QString()));
    // A name of 5000 characters is longer than common file systems allow, so the system answers
    // with an error other than "no such file"; that too must mean there is no file.
    QVERIFY(!FileExists(QString(5000, QLatin1Char('x'))));
}

void TestStartup::refusedOpenCountsAsPresent()
{
    // The decision on its own, for root, whom permissions never stop.
    QVERIFY(presentDespiteOpenError(EACCES));
    QVERIFY(presentDespiteOpenError(EPERM));
    for (int error : {ENOENT, ENOTDIR, EISDIR, ENAMETOOLONG, ELOOP})
        QVERIFY(!presentDespiteOpenError(error));
    if (::geteuid() == 0)
        QSKIP("permissions do not stop root; the errno decision is checked above");
    const QString file = m_dir->filePath(QStringLiteral("locked.mdb"));
    touch(file);
    // With no permissions left, an ordinary user cannot open the file, yet it must still count as
    // present.
    QFile::setPermissions(file, {});
    QVERIFY(FileExists(file));
}

// init() leaves c, d and here empty, so none of the ten places holds a book and the load must stop
// after one critical message.
void TestStartup::notFoundEndsWithoutSaving()
{
    frmMain main(m_state, m_context);
    main.setDatabaseCandidates(candidates());
    QVERIFY(!main.Form_Load());
    QCOMPARE(m_fakes->messages.shown.size(), 1);
    QCOMPARE(m_fakes->messages.shown[0].icon, Messages::Icon::Critical);
    // The folders in the order they are looked in, each once (the current one is two places).
    const QString c = m_dir->filePath(QStringLiteral("c/velmor")),
                  d = m_dir->filePath(QStringLiteral("d/velmor"));
    const QStringList folders = {c,
                                 d,
                                 QDir::currentPath(),
                                 m_dir->filePath(QStringLiteral("c/corlan/velmor")),
                                 m_dir->filePath(QStringLiteral("d/corlan/velmor")),
                                 m_dir->filePath(QStringLiteral("c/sorvane/velmor")),
                                 m_dir->filePath(QStringLiteral("d/sorvane/velmor")),
                                 m_dir->filePath(QStringLiteral("c/lumira/velmor")),
                                 m_dir->filePath(QStringLiteral("d/lumira/velmor"))};
    QCOMPARE(m_fakes->messages.shown[0].text,
             QStringLiteral("Unable to find: velmor.mdb\r\n\r\nPlease make sure it is in the same "
                            "directory as this program.\r\n\r\nVelmora looked for it in these "
                            "folders, in order:\r\n") +
                 folders.join(QStringLiteral("\r\n")));
    QVERIFY(main.datMain().DatabaseName().isEmpty());
    QVERIFY(QDir(m_config.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// kind chooses how damagedBook builds the file; reason is a piece of text the message must
// contain.
void TestStartup::damagedBook_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not an SQLite file") << "text"
                                        << "not an SQLite";
    QTest::newRow("no tblMain") << "notable"
                                << "no table tblMain";
    // This kind has no branch of its own in damagedBook: the last else builds a tblMain without
    // the column roman, and the message must name that column.
    QTest::newRow("a missing column") << "nocolumn"
                                      << "roman";
    // SQLite accepts a file of zero bytes as an empty database, so opening it does not fail by
    // itself; the message must still say that it is not an SQLite file.
    QTest::newRow("an empty file") << "empty"
                                   << "not an SQLite";
}

void TestStartup::damagedBook()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath(QStringLiteral("c/velmor/velmor.mdb"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (kind == QLatin1String("text")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("CHAPTER I. Down the Rabbit-Hole\n");
    } else if (kind == QLatin1String("empty")) {
        touch(path);
        // touch() leaves one byte in the file, so it is cut to nothing here.
        QFile(path).resize(0);
    } else if (kind == QLatin1String("notable")) {
        sqlite(path, {QStringLiteral("CREATE TABLE other (x)")});
    } else {
        sqlite(path, {QStringLiteral("CREATE TABLE tblMain (ID INTEGER, page INTEGER, body TEXT, "
                                     "note TEXT)")});
    }
    frmMain main(m_state, m_context);
    main.setDatabaseCandidates(candidates());
    QVERIFY(!main.Form_Load());
    QCOMPARE(m_fakes->messages.shown.size(), 1);
    const auto& shown = m_fakes->messages.shown[0];
    QCOMPARE(shown.icon, Messages::Icon::Critical);
    QVERIFY2(shown.text.contains(path), qPrintable(shown.text));
    QVERIFY2(shown.text.contains(reason), qPrintable(shown.text));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
