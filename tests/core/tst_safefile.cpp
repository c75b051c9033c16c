// Files replaced whole or not at all: a full disk, a missing folder or a killed run never leave
// the reader with an emptied file.
#include "ChildProcess.h"
#include "SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace
{
// A path that cannot be opened gives the text "<missing>", so an absent file differs from an empty
// one and a failed comparison shows which of the two it met.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// WriteOnly empties an existing file first, so the file holds just these bytes. It is closed when
// the function returns, so they are on disk before the caller goes on. A failed check here is
// recorded but returns from this helper only, not from the calling test.
void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Hidden brings in the temporaries, whose names start with a dot; System brings in pipes and
// dangling links. Folders are not listed, so a test that makes one has to look at it separately.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The id of a process that has ended, for the name of a temporary a killed run left behind.
pid_t endedProcess()
{
    // The child leaves through _exit, which skips the exit handlers and buffered output it shares
    // with the test program.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    // Waiting reaps the child. Until then it would stay in the process table as a zombie and its
    // id would still count as in use.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}
} // namespace

// Each test works in a temporary folder of its own, so the tests share no files and can run alone
// or in any order. A slot ending in _data supplies the rows for the slot of the same name without
// the ending.
class tst_safefile : public QObject
{
    Q_OBJECT

private slots:
    void writes_data();
    void writes();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void failuresLeaveNothing_data();
    void failuresLeaveNothing();
    void neverReplacesWhenAskedNotTo();
    void linkStaysALink();
    void targetsOfEveryKind_data();
    void targetsOfEveryKind();
    void leftoversOfOursOnly();
};

void tst_safefile::writes_data()
{
    QTest::addColumn<QByteArray>("old"); // "<none>": no file before
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("new file") << QByteArray("<none>") << QByteArray("abc\r\n");
    // Writing 5 bytes over 9000 without cutting the file would leave 8995 old ones behind them.
    QTest::newRow("longer file replaced") << QByteArray(9000, 'o') << QByteArray("short");
    // Empty content must still leave a file of length zero, which readAll tells apart from
    // "<missing>".
    QTest::newRow("replaced by nothing") << QByteArray("old") << QByteArray();
}

void tst_safefile::writes()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    if (old != "<none>") {
        put(path, old);
        // 0640 is unlike the 0644 a new file gets under the common mask 022, so rights lost in the
        // replacement show up below. chmod is not subject to the mask.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    }
    QString error;
    QVERIFY2(writeFileAtomically(path, bytes, &error), qPrintable(error));
    QCOMPARE(readAll(path), bytes);
    // The target has to be the only file left; a temporary that outlived the write would be listed
    // here too.
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("out.txt")});
    struct stat st {
    };
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    // The mask can only be read by setting another one, so it is set to 0 and put back at once.
    // With 022 a new file is expected to have 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A replaced file keeps who may read it; a new one gets the user's usual rights.
    QCOMPARE(st.st_mode & 0777, old != "<none>" ? mode_t(0640) : (0666 & ~mask));
}

void tst_safefile::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("size");
    QTest::newRow("nothing fits") << qint64(0) << 100;
    // Of 100000 bytes the first 4096 can be written before the limit stops the rest, so a first
    // write that succeeds in part must not pass for a complete one.
    QTest::newRow("a short write: part fits") << qint64(4096) << 100000;
}

// A file size limit makes every write past it fail with EFBIG, a real short write such as a
// full disk gives; the write has to notice, and the old file has to keep its bytes.
void tst_safefile::fullDiskKeepsOldFile()
{
    QFETCH(qint64, limit);
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    put(path, "the reader's old text");
    // The limit holds for a whole process, so the write runs in a child and the test's own files
    // are not affected. The text the lambda returns arrives as outcome.output; "written" would
    // mean that the cut-off write was reported as a success.
    const ChildOutcome outcome = runInChild(
        [&] {
            QString error;
            const bool ok = writeFileAtomically(path, QByteArray(size, 'n'), &error);
            return ok ? QByteArray("written") : error.toUtf8();
        },
        10000, limit);
    QVERIFY2(outcome.returned(), qPrintable(outcome.describe()));
    QVERIFY2(outcome.output.contains("The disk is full"), outcome.output.constData());
    QCOMPARE(readAll(path), QByteArray("the reader's old text"));
    // The part that did fit went to a temporary, which has to be gone as well.
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("out.txt")});
}

void tst_safefile::failuresLeaveNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // The path leads through "plain", a regular file the test makes, so it fails on the folder
    // part and not on the file name.
    QTest::newRow("folder is a regular file") << "plain/out.txt"
                                              << "Not a directory";
    QTest::newRow("folder does not exist") << "none/out.txt"
                                           << "No such file";
    QTest::newRow("no name") << ""
                             << "No file name";
    QTest::newRow("target is a folder") << "folder"
                                        << "directory";
}

void tst_safefile::failuresLeaveNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    put(dir.filePath(QStringLiteral("plain")), "a file");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QString error;
    // For an empty name filePath would return the temporary folder itself, which is the case of a
    // folder as target, so a null string is passed instead.
    QVERIFY(!writeFileAtomically(name.isEmpty() ? QString() : dir.filePath(name), "x", &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // "folder" does not appear in this list of files, so the next check makes sure that nothing
    // was left inside it.
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("plain")});
    QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
}

void tst_safefile::neverReplacesWhenAskedNotTo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book"));
    // SafeFile is driven step by step here because the other file has to appear between open and
    // commit, when a check made at opening would already be out of date.
    SafeFile file(path);
    QVERIFY(file.open());
    QVERIFY(file.write("new"));
    put(path, "appeared meanwhile");
    // False asks commit not to replace anything, so it has to fail and leave the newcomer's bytes
    // as they are.
    QVERIFY(!file.commit(false));
    QVERIFY2(file.error().contains(QStringLiteral("File exists")), qPrintable(file.error()));
    QCOMPARE(readAll(path), QByteArray("appeared meanwhile"));
    // The temporary must be gone after the failed commit, while the SafeFile object still exists.
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("book")});
}

void tst_safefile::linkStaysALink()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    put(real, "old");
    QVERIFY(QFile::link(real, link));
    QString error;
    // Renaming a new file over the link's own name would turn the link into a regular file and
    // leave real.txt with "old"; the next two checks catch both.
    QVERIFY2(writeFileAtomically(link, "new", &error), qPrintable(error));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(real), QByteArray("new"));
    // Asked never to replace, a link there counts as a file, dangling or not.
    QVERIFY(QFile::remove(real));
    SafeFile file(link);
    // The dangling link does not stop opening or writing. The refusal is expected at commit.
    QVERIFY(file.open() && file.write("x"));
    QVERIFY(!file.commit(false));
    // The commit must not create the missing target through the link either.
    QVERIFY(!QFile::exists(real));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("link.txt")});
}

void tst_safefile::targetsOfEveryKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal"); // empty: written
    QTest::newRow("hard link: both names see the new text") << "hardlink"
                                                            << "";
    QTest::newRow("pipe: refused and left alone") << "fifo"
                                                  << "is a pipe, not a file";
    QTest::newRow("folder: refused and left alone") << "folder"
                                                    << "is a folder";
}

void tst_safefile::targetsOfEveryKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    const QByteArray to = QFile::encodeName(path);
    if (kind == QLatin1String("hardlink")) {
        put(other, QByteArray(5000, 'o'));
        // Both names now lead to one inode. Renaming a new file over out.txt would leave other.txt
        // with its 5000 old bytes, so the text has to be written into the existing inode and the
        // file cut to 8 bytes.
        QVERIFY(::link(QFile::encodeName(other).constData(), to.constData()) == 0);
    } else if (kind == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(to.constData(), 0600) == 0);
    } else {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out.txt")));
    }
    struct stat before {
    };
    // lstat describes the name itself and follows no link, so a change of what stands at the path
    // shows.
    QVERIFY(::lstat(to.constData(), &before) == 0);

    QString error;
    const bool written = writeFileAtomically(path, "new text", &error);

    struct stat after {
    };
    QVERIFY(::lstat(to.constData(), &after) == 0);
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    // The same inode proves that the thing at the path was not removed and made anew, even by one
    // of the same type.
    QCOMPARE(after.st_ino, before.st_ino);
    if (refusal.isEmpty()) {
        QVERIFY2(written, qPrintable(error));
        QCOMPARE(readAll(other), QByteArray("new text"));
        QCOMPARE(readAll(path), QByteArray("new text"));
        QCOMPARE(entries(dir.path()),
                 (QStringList{QStringLiteral("other.txt"), QStringLiteral("out.txt")}));
    } else {
        QVERIFY(!written);
        QVERIFY2(error.startsWith(path + u' ' + refusal), qPrintable(error));
        // The pipe is listed because entries includes system files; the folder is not, so its list
        // is empty.
        QCOMPARE(entries(dir.path()), kind == QLatin1String("fifo")
                                          ? QStringList{QStringLiteral("out.txt")}
                                          : QStringList());
    }
}

void tst_safefile::leftoversOfOursOnly()
{
    QTemporaryDir dir;
    const QByteArray dead = QByteArray::number(endedProcess());
    const QByteArray alive = QByteArray::number(::getpid());
    // Names to be removed have a leading dot, ".tmp-", the id of an ended process and six
    // characters, with "-journal" allowed after them.
    const QStringList gone = {".velmor.mdb.tmp-" + dead + "-a1B2c3",
                              ".velmor.mdb.tmp-" + dead + "-a1B2c3-journal",
                              ".page.txt.tmp-" + dead + "-zzzzzz"};
    // Each name misses one condition or more: the process still runs, the ending is ".bak", the
    // last part has eight characters, or the leading dot is absent.
    const QStringList kept = {
        ".velmor.mdb.tmp-" + alive + "-a1B2c3", // a run still writing it
        "velmor.mdb",
        "velmor.mdb.a1B2c3", // a name anyone may use
        ".velmor.mdb.tmp-" + dead + "-a1B2c3.bak",
        ".velmor.mdb.tmp-" + dead + "-toolong1",
        "notes.txt.tmp-" + dead + "-a1B2c3",
    };
    // An earlier version's conversion: an old one is a leftover, a fresh one may be at work.
    const QString uuid = QStringLiteral("0f8c2a5e-1b2c-4d3e-8f90-a1b2c3d4e5f6");
    const QStringList oldConversion = {".velmor.mdb.new-" + uuid,
                                       ".velmor.mdb.new-" + uuid + "-journal"};
    // Replacing each 0 by 1 gives a second name of the same form, so only the age tells it from
    // the old ones. The copy is needed because replace changes the string it is called on.
    const QString freshConversion = ".velmor.mdb.new-" + QString(uuid).replace(u'0', u'1');
    for (const QString& name : gone + kept + oldConversion + QStringList{freshConversion})
        put(dir.filePath(name), "x");
    for (const QString& name : oldConversion) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // setFileTime needs an open file. ReadWrite keeps the content, and nothing is written
        // afterwards that would renew the time.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                 QFileDevice::FileModificationTime));
    }
    // The result counts removed files: 3 temporaries and 2 old conversion files make 5.
    QCOMPARE(removeLeftoverTemporaries(dir.path()), int(gone.size() + oldConversion.size()));
    QStringList expected = kept + QStringList{freshConversion};
    // entries returns names in order, so the expected list has to be sorted before the two are
    // compared.
    expected.sort();
    QCOMPARE(entries(dir.path()), expected);
}

// The tests need no window system, so they run on a machine without a display.
QTEST_GUILESS_MAIN(tst_safefile)
#include "tst_safefile.moc"
