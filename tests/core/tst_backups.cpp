/*
 * Tests how backups of a book are made, named, rotated, matched to their book and restored, for
 * notes and for highlights. init() builds a book of three rows and removes the backup folder;
 * m_place joins the two with a clock that returns m_now. A test changes the book through exec or a
 * HighlightStore, moves m_now forward and makes a backup, so that names and rotation depend on set
 * times and not on the real clock. Results are read straight from the files with notesIn and
 * highlightsIn.
 */
#include "Backups.h"
#include "BookFixtures.h"
#include "Highlights.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <sqlite3.h>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Runs one or more SQL statements on the file, which SQLite creates if it does not exist. The
// message is copied and the connection closed before the check, because a failing QVERIFY2 returns
// at once and would skip whatever came after it.
void exec(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    const QString why = QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(why));
}

// Lists the notes as "ID:note" in order of ID, so two files can be compared as lists. A null note
// appears as <null> and so differs from an empty one. The file is opened for reading only, so
// looking at it neither creates nor changes it.
QStringList notesIn(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, note FROM tblMain ORDER BY ID", -1, &st, nullptr);
    QStringList notes;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        notes << QStringLiteral("%1:%2")
                     .arg(sqlite3_column_int64(st, 0))
                     .arg(text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return notes;
}

// id:start:length:colour:made of each highlight in the file, in order.
QStringList highlightsIn(const QString& path)
{
    HighlightStore store(path);
    store.load(nullptr);
    QStringList out;
    for (const Highlight& h : store.all())
        out << QStringLiteral("%1:%2:%3:%4:%5")
                   .arg(h.id)
                   .arg(h.start)
                   .arg(h.length)
                   .arg(colourName(h.colour))
                   .arg(h.made.toString(Qt::ISODate));
    return out;
}

// Makes a highlight with a fixed time, 2026-03-01 08:00 plus the minutes given, so a restored time
// can be compared exactly. mark(3, 0, 5, HighlightColour::Blue, 3) is listed by highlightsIn as
// "3:0:5:blue:2026-03-01T08:03:00".
Highlight mark(qint64 id, int start, int length, HighlightColour colour, int minute)
{
    return {0, id, start, length, colour, QDateTime(QDate(2026, 3, 1), QTime(8, minute))};
}

// Keeps the order of the list, since several tests check the order as well as the names.
QStringList names(const QList<BackupFile>& backups)
{
    QStringList list;
    for (const BackupFile& b : backups)
        list << QFileInfo(b.path).fileName();
    return list;
}
} // namespace

class tst_Backups : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_book = m_dir.filePath(QStringLiteral("velmor.mdb"));
        m_folder = m_dir.filePath(QStringLiteral("backups"));
        makeBook(m_book, {row(1, 3, QStringLiteral("One")), row(2, 3, QStringLiteral("Two")),
                          row(3, 4, QStringLiteral("Three"))});
        // The temporary folder outlives a single test, so backups left by the test before would
        // otherwise count in this one's rotation.
        QDir(m_folder).removeRecursively();
        m_now = QDateTime(QDate(2026, 3, 21), QTime(9, 30, 5));
        // The clock reads m_now whenever it is called. A test that moves m_now therefore changes
        // the time of the next backup without building m_place again.
        m_place = {m_book, m_folder, [this] { return m_now; }};
    }

    // Over twenty months, three backups a day on the first of each month: what stays is the ten
    // newest and the oldest of each of the twelve months up to the day of the last one.
    void rotationKeepsTenAndOldestPerMonth()
    {
        // Twenty months from 2024-08-01 end at 2026-03-01. Rotation runs with each new backup, so
        // the result is that of sixty steps and not of one clearing at the end.
        QDate day(2024, 8, 1);
        for (int month = 0; month < 20; ++month, day = day.addMonths(1)) {
            for (int hour : {8, 12, 18}) {
                m_now = QDateTime(day, QTime(hour, 0));
                QString error;
                QVERIFY2(makeBackup(m_place, &error), qPrintable(error));
            }
        }
        // The last day is 2026-03-01: three backups of March, then February back to April 2025.
        QStringList expected = {
            QStringLiteral("velmor-20260301-180000.mdb"),
            QStringLiteral("velmor-20260301-120000.mdb"),
            QStringLiteral("velmor-20260301-080000.mdb"),
        };
        // Adds three backups each for February, January and December, which makes twelve with the
        // three of March. The cut below leaves the ten newest, the last of them December's at
        // 18:00.
        for (QDate d(2026, 2, 1); d >= QDate(2025, 12, 1); d = d.addMonths(-1))
            for (const char* time : {"180000", "120000", "080000"})
                expected << QStringLiteral("velmor-%1-%2.mdb")
                                .arg(d.toString(QStringLiteral("yyyyMMdd")), QLatin1String(time));
        expected = expected.mid(0, 10);
        // December's oldest is not among the ten newest and stays as the oldest of its month.
        // November back to April follow with one each, so 10 + 1 + 8 = 19 files are expected,
        // newest first.
        expected << QStringLiteral("velmor-20251201-080000.mdb");
        for (QDate d(2025, 11, 1); d >= QDate(2025, 4, 1); d = d.addMonths(-1))
            expected << QStringLiteral("velmor-%1-080000.mdb")
                            .arg(d.toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(names(listBackups(m_folder)), expected);
    }

    // Times as minutes before (or, negative, after) now; kept: 'k' kept, '.' removed.
    void rotationRule_data()
    {
        QTest::addColumn<QList<int>>("minutesAgo");
        QTest::addColumn<QString>("kept");
        const int day = 24 * 60;
        QList<int> sameDay;
        // Thirteen backups, from twelve minutes ago to now. The ten newest stay, the first stays
        // as the day's oldest, and the two between them go.
        for (int i = 12; i >= 0; --i)
            sameDay << i;
        QTest::newRow("one day: the ten newest and the day's oldest")
            << sameDay << "k.." + QString("k").repeated(10);
        QList<int> daily;
        for (int d = 20; d >= 0; --d)
            daily << d * day << d * day + 1; // two a day, the older second in the list
        // The ten newest are days 0 to 4; days 5 to 13 keep their older one, days 14 to 20
        // nothing but the month's oldest (now is 2026-03-21 09:30: day 20 is 2026-03-01).
        QTest::newRow("daily: the oldest of each of the last 14 days")
            << daily
            << ".k" + QString(".").repeated(12) + QString(".k").repeated(9) +
                   QString("kk").repeated(5);
        // Counted back from 2026-03-21: 400 days is more than a year ago, so that one goes. 330
        // days falls in April 2025 and is alone in its month. The two at 300 days fall in May,
        // where the one a minute older stays and the other goes.
        QList<int> months = {400 * day, 330 * day, 300 * day + 1, 300 * day};
        for (int i = 9; i >= 0; --i)
            months << i;
        QTest::newRow("a month's oldest stays for a year, no longer")
            << months << ".kk." + QString("k").repeated(10);
        // Ten backups dated ahead (the clock was once set 400 days on), then real ones.
        QList<int> ahead;
        // Three backups of three, two and one hours ago, oldest first.
        for (int i = 0; i < 3; ++i)
            ahead << (3 - i) * 60;
        // These lie 400 days ahead, the first the furthest. With the three real ones kept, seven
        // of the ten places remain, and they go to the seven nearest to now; the first three are
        // dropped.
        for (int i = 0; i < 10; ++i)
            ahead << -400 * day + i;
        QTest::newRow("future: three real ones trusted before ten from the future")
            << ahead << "kkk...kkkkkkk";
        // Ten more backups at the present moment fill all ten places. No future one stays, and of
        // the three earlier real ones only the day's oldest does.
        QList<int> realAgain = ahead;
        for (int i = 0; i < 10; ++i)
            realAgain << 0;
        QTest::newRow("future: ten real ones push every future one out")
            << realAgain << "k.." + QString(".").repeated(10) + QString("k").repeated(10);
    }

    void rotationRule()
    {
        QFETCH(QList<int>, minutesAgo);
        QFETCH(QString, kept);
        QList<QDateTime> made;
        // A negative number of minutes gives a time after m_now.
        for (int ago : minutesAgo)
            made << m_now.addSecs(-60LL * ago);
        QString got;
        // backupsKept answers with one value for each time, in the order given, so the string can
        // be read against the list position by position.
        for (bool k : backupsKept(made, m_now))
            got += k ? u'k' : u'.';
        QCOMPARE(got, kept);
    }

    void rotationLeavesOtherFilesAlone()
    {
        QDir().mkpath(m_folder);
        // Three files the rotation meets: one that has nothing to do with backups, one whose name
        // is close to a backup's but has the wrong form of date, and one with a proper name and an
        // old date. Only the last may be removed.
        for (const char* name :
             {"notes.txt", "velmor-2026-01-01.mdb", "velmor-20200101-000000.mdb"})
            QFile(QDir(m_folder).filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
        for (int i = 0; i < 11; ++i) {
            m_now = m_now.addSecs(60);
            QVERIFY(makeBackup(m_place, nullptr));
        }
        QVERIFY(QFileInfo::exists(QDir(m_folder).filePath(QStringLiteral("notes.txt"))));
        QVERIFY(
            QFileInfo::exists(QDir(m_folder).filePath(QStringLiteral("velmor-2026-01-01.mdb"))));
        // A backup from six years ago is outside every rule.
        QVERIFY(!QFileInfo::exists(
            QDir(m_folder).filePath(QStringLiteral("velmor-20200101-000000.mdb"))));
        // All of one day: the ten newest and the day's oldest.
        QCOMPARE(listBackups(m_folder).size(), 11);
    }

    // The names carry whole seconds, so a second backup at the same m_now gets "-2" instead of
    // replacing the first. Although both have the same time, the second must be listed as the
    // newer.
    void twoBackupsInOneSecondBothStay()
    {
        QString first, second;
        QVERIFY(makeBackup(m_place, nullptr, &first));
        QVERIFY(makeBackup(m_place, nullptr, &second));
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("velmor-20260321-093005.mdb"));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("velmor-20260321-093005-2.mdb"));
        QCOMPARE(listBackups(m_folder).first().path, second);
        QCOMPARE(newestBackup(m_folder), std::optional(second));
    }

    // A backup is a whole book: notes and bodies, and it opens as an SQLite file.
    void backupIsACopyOfTheBook()
    {
        exec(m_book, "UPDATE tblMain SET note = 'kept' WHERE ID = 2");
        QString made;
        QVERIFY(makeBackup(m_place, nullptr, &made));
        QCOMPARE(notesIn(made), notesIn(m_book));
        QCOMPARE(countNotes(made), 1);
    }

    // makeBackupIfNotesChanged returns true both when it made a backup and when none was needed;
    // an empty path in made tells the second case from the first.
    void startBackupOnlyWhenNotesChanged()
    {
        QString made;
        QVERIFY(makeBackupIfNotesChanged(m_place, nullptr, &made));
        QVERIFY2(made.isEmpty(), "a book without notes needs no backup");

        exec(m_book, "UPDATE tblMain SET note = 'a' WHERE ID = 1");
        QVERIFY(makeBackupIfNotesChanged(m_place, nullptr, &made));
        QVERIFY(!made.isEmpty());

        m_now = m_now.addSecs(3600);
        // made still holds the path of the backup before, so the call has to empty it when it
        // makes none.
        QVERIFY(makeBackupIfNotesChanged(m_place, nullptr, &made));
        QVERIFY2(made.isEmpty(), "nothing changed since the last backup");

        struct Change {
            const char* sql;
            const char* what;
        };
        const Change changes[] = {
            {"UPDATE tblMain SET note = 'b' WHERE ID = 1", "a note edited"},
            {"UPDATE tblMain SET note = NULL WHERE ID = 1", "a note removed"},
            {"UPDATE tblMain SET note = 'new' WHERE ID = 3", "a note added"},
        };
        // Each change builds on the one before and is compared with the backup just made, so each
        // must lead to exactly one more. With the first backup that gives 1 + 3 = 4, too few for
        // rotation to remove any.
        for (const Change& change : changes) {
            exec(m_book, change.sql);
            m_now = m_now.addSecs(3600);
            QVERIFY(makeBackupIfNotesChanged(m_place, nullptr, &made));
            QVERIFY2(!made.isEmpty(), change.what);
        }
        QCOMPARE(listBackups(m_folder).size(), 4);
    }

    // The note box writes a blank into an empty note; reading alone must not make a backup.
    void blankNoteIsNoChange()
    {
        exec(m_book, "UPDATE tblMain SET note = 'Keep me' WHERE ID = 1");
        QString made;
        QVERIFY(makeBackupIfNotesChanged(m_place, nullptr, &made));
        QVERIFY(!made.isEmpty());
        // Rows 2 and 3 had no note. They now hold a blank, and a mix of carriage return, line
        // feed, tab and no-break space; none of this may count as a note.
        exec(m_book, "UPDATE tblMain SET note = ' ' WHERE ID = 2;"
                     "UPDATE tblMain SET note = char(13, 10, 9, 160) WHERE ID = 3");
        m_now = m_now.addSecs(60);
        QVERIFY(makeBackupIfNotesChanged(m_place, nullptr, &made));
        QVERIFY2(made.isEmpty(), "blanks are no notes");
        // The same blank does count when it replaces real text, since the note in the last backup
        // is then no longer in the book.
        exec(m_book, "UPDATE tblMain SET note = ' ' WHERE ID = 1");
        m_now = m_now.addSecs(60);
        QVERIFY(makeBackupIfNotesChanged(m_place, nullptr, &made));
        QVERIFY2(!made.isEmpty(), "a note that became a blank is a note deleted");
    }

    // Each book has a folder of its own under the shared root; the root, where older versions
    // put every book's backups, is still read for the backups of the book they belong to.
    void twoBooksNeverSeeEachOthersBackups()
    {
        // The two books have the same IDs and pages and differ in their text, so it is the text
        // that must tell them apart.
        const QString root = m_dir.filePath(QStringLiteral("shared"));
        const QString other = m_dir.filePath(QStringLiteral("genesis.mdb"));
        makeBook(other, {row(1, 3, QStringLiteral("In the beginning")),
                         row(2, 3, QStringLiteral("And the earth")),
                         row(3, 4, QStringLiteral("And God said"))});
        // The last field is the shared root, which is read for older backups in addition to the
        // book's own folder.
        const BackupPlace mine{m_book, bookBackupFolder(root, m_book), [this] { return m_now; },
                               root};
        const BackupPlace theirs{other, bookBackupFolder(root, other), [this] { return m_now; },
                                 root};
        QVERIFY(mine.folder != theirs.folder);
        QVERIFY(mine.folder.startsWith(root + u'/'));
        // A copy of the book is the same book.
        const QString copy = m_dir.filePath(QStringLiteral("copy.mdb"));
        QVERIFY(QFile::copy(m_book, copy));
        // The copy has another file name and another note, yet must lead to the same folder:
        // neither may take part in recognising a book.
        exec(copy, "UPDATE tblMain SET note = 'mine' WHERE ID = 1");
        QCOMPARE(bookBackupFolder(root, copy), mine.folder);

        QString oldMine, oldTheirs, newMine, newTheirs;
        // writeBackup puts these two straight into the shared root, where both books' backups lie
        // side by side.
        QVERIFY(writeBackup(m_book, root, m_now, &oldMine, nullptr));
        m_now = m_now.addSecs(1);
        QVERIFY(writeBackup(other, root, m_now, &oldTheirs, nullptr));
        QVERIFY(makeBackup(mine, nullptr, &newMine));
        QVERIFY(makeBackup(theirs, nullptr, &newTheirs));
        auto paths = [](const QList<BackupFile>& backups) {
            QStringList list;
            for (const BackupFile& b : backups)
                list << b.path;
            return list;
        };
        QCOMPARE(paths(backupsOf(mine)), (QStringList{newMine, oldMine}));
        // newTheirs and oldTheirs were made at the same m_now; the one in the book's own folder is
        // expected first.
        QCOMPARE(paths(backupsOf(theirs)), (QStringList{newTheirs, oldTheirs}));

        QVERIFY(backupBelongsTo(m_book, oldMine));
        QString why;
        QVERIFY(!backupBelongsTo(m_book, oldTheirs, &why));
        QVERIFY2(why.contains(QStringLiteral("do not begin as the book's do")), qPrintable(why));
        // One row with the text of the book's first row but the ID 7. Equal text under another ID
        // must not make it a backup of this book.
        const QString unrelated = m_dir.filePath(QStringLiteral("unrelated.mdb"));
        makeBook(unrelated, {row(7, 3, QStringLiteral("One"))});
        QVERIFY(!backupBelongsTo(m_book, unrelated, &why));
    }

    // A damaged book is never copied over good backups, and the damage message names the newest
    // backup that SQLite's check passes.
    void damagedFilesAreNoBackups()
    {
        exec(m_book, "UPDATE tblMain SET note = 'good' WHERE ID = 1");
        QString good, bad;
        QVERIFY(makeBackup(m_place, nullptr, &good));
        m_now = m_now.addSecs(60);
        QVERIFY(makeBackup(m_place, nullptr, &bad));
        // The file must be writable before addUnusedPage can damage it.
        QVERIFY(QFile::setPermissions(bad, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(addUnusedPage(bad));
        QFile(bad).setFileTime(QDateTime::currentDateTime().addSecs(10),
                               QFileDevice::FileModificationTime);
        QVERIFY(!fileDamage(bad).isEmpty());
        QVERIFY(fileDamage(good).isEmpty());
        // bad is the newer of the two by its name, so the search has to go past it to the older
        // one.
        QCOMPARE(newestSoundBackup(m_place), std::optional(good));

        // The changed note makes a start backup due, so when none is made below, the reason is the
        // damage and not a lack of changes.
        exec(m_book, "UPDATE tblMain SET note = 'changed' WHERE ID = 1");
        QVERIFY(addUnusedPage(m_book));
        m_now = m_now.addSecs(60);
        QString made, error;
        // The two ways of making a backup answer differently for a damaged book: the one at start
        // returns true and makes none, while makeBackup returns false with an error.
        QVERIFY(makeBackupIfNotesChanged(m_place, &error, &made));
        QVERIFY2(made.isEmpty(), "a damaged book is not backed up at start");
        QVERIFY(!makeBackup(m_place, &error));
        QVERIFY2(error.contains(QStringLiteral("damaged")), qPrintable(error));
        // Still good and bad: listBackups also lists a damaged backup, and neither attempt added a
        // file.
        QCOMPARE(listBackups(m_folder).size(), 2);
    }

    // The safety backup of a restore is made without the one being restored in its rotation.
    void backupKeepsWhatItIsTold()
    {
        QStringList made;
        for (int i = 0; i < 10; ++i) {
            m_now = m_now.addSecs(60);
            QString path;
            QVERIFY(makeBackup(m_place, nullptr, &path));
            made << path;
        }
        m_now = m_now.addSecs(60);
        // The last argument lists backups that must still be there after the rotation.
        QVERIFY(makeBackup(m_place, nullptr, nullptr, {made[1]}));
        QVERIFY(QFileInfo::exists(made[1]));
        QVERIFY(QFileInfo::exists(made[0])); // the day's oldest
    }

    void countNotesIgnoresBlankNotes()
    {
        exec(m_book, "UPDATE tblMain SET note = ' ' WHERE ID = 1;"
                     "UPDATE tblMain SET note = char(13, 10) WHERE ID = 2;"
                     "UPDATE tblMain SET note = ' x ' WHERE ID = 3");
        // Only ' x ' counts; the blank and the line break do not.
        QCOMPARE(countNotes(m_book), 1);
        QString error;
        // -1 marks a file that could not be read, as 0 is a proper answer for a book without
        // notes.
        QCOMPARE(countNotes(m_dir.filePath(QStringLiteral("missing.mdb")), &error), -1);
        QVERIFY(!error.isEmpty());
    }

    void backupIntoAFolderThatCannotBeMadeFails()
    {
        // An ordinary file stands where the parent folder would have to be, so the backup folder
        // cannot be created, not even by root.
        QFile blocker(m_dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_place = {m_book, blocker.fileName() + QStringLiteral("/backups"), {}};
        QString error;
        QVERIFY(!makeBackup(m_place, &error));
        QVERIFY(!error.isEmpty());
    }

    // Only the notes come back, and only for rows the backup holds.
    void restoreCopiesTheNotesOfTheBackup()
    {
        exec(m_book, "UPDATE tblMain SET note = 'old one' WHERE ID = 1;"
                     "UPDATE tblMain SET note = 'old two' WHERE ID = 2");
        QString backup;
        QVERIFY(makeBackup(m_place, nullptr, &backup));
        // The backup now lacks row 3 and has other bodies in rows 1 and 2. This shows below that a
        // row missing from it keeps its note and that no body is copied.
        exec(backup, "DELETE FROM tblMain WHERE ID = 3; UPDATE tblMain SET body = 'changed'");
        exec(m_book, "UPDATE tblMain SET note = 'new one' WHERE ID = 1;"
                     "UPDATE tblMain SET note = NULL WHERE ID = 2;"
                     "UPDATE tblMain SET note = 'only here' WHERE ID = 3");

        // Starts at -1 so that a count never filled in would show.
        int changed = -1;
        QString error;
        QVERIFY2(restoreNotes(m_book, backup, &changed, &error), qPrintable(error));
        // Rows 1 and 2 get their old notes back, row 2 from null; row 3 is not in the backup and
        // is not counted.
        QCOMPARE(changed, 2);
        QCOMPARE(notesIn(m_book),
                 (QStringList{QStringLiteral("1:old one"), QStringLiteral("2:old two"),
                              QStringLiteral("3:only here")}));
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(m_book).constData(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM tblMain WHERE body = 'changed'", -1, &st,
                           nullptr);
        sqlite3_step(st);
        // None of the backup's changed bodies may have reached the book.
        QCOMPARE(sqlite3_column_int(st, 0), 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }

    void restoreFromAFileThatIsNoBookChangesNothing()
    {
        exec(m_book, "UPDATE tblMain SET note = 'mine' WHERE ID = 1");
        const QStringList before = notesIn(m_book);
        const QString other = m_dir.filePath(QStringLiteral("other.mdb"));
        // A sound SQLite file without tblMain, so the restore has to refuse it for what it holds;
        // the second attempt below names a file that does not exist.
        exec(other, "CREATE TABLE t (x)");
        QString error;
        QVERIFY(!restoreNotes(m_book, other, nullptr, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!restoreNotes(m_book, m_dir.filePath(QStringLiteral("gone.mdb")), nullptr, &error));
        QCOMPARE(notesIn(m_book), before);
    }

    // The start backup weighs the highlights as it weighs the notes: a book with highlights
    // alone is backed up, and each kind of change to them makes the next backup.
    void startBackupWhenHighlightsChanged()
    {
        QString made;
        {
            // The store lives only in this block and is gone before the backup reads the file.
            HighlightStore store(m_book);
            QVERIFY(store.add({mark(1, 0, 3, HighlightColour::Yellow, 1)}, nullptr));
        }
        QVERIFY(makeBackupIfNotesChanged(m_place, nullptr, &made));
        QVERIFY2(!made.isEmpty(), "a book with a highlight and no backup");
        QCOMPARE(countHighlights(made), 1);
        m_now = m_now.addSecs(60);
        QVERIFY(makeBackupIfNotesChanged(m_place, nullptr, &made));
        QVERIFY2(made.isEmpty(), "nothing changed since the last backup");

        struct Change {
            std::function<bool(HighlightStore&)> apply;
            const char* what;
        };
        // Each step starts from the result of the last one: a blue highlight on row 2, the same
        // three characters in pink, and the removal of the highlight on row 1 that covers position
        // 1.
        const Change changes[] = {
            {[](HighlightStore& s) {
                 return s.add({mark(2, 0, 3, HighlightColour::Blue, 2)}, nullptr);
             },
             "a highlight added"},
            {[](HighlightStore& s) {
                 return s.add({mark(2, 0, 3, HighlightColour::Pink, 3)}, nullptr);
             },
             "a highlight's colour changed"},
            {[](HighlightStore& s) { return s.removeAt(1, 1, nullptr); }, "a highlight removed"},
        };
        for (const Change& change : changes) {
            {
                HighlightStore store(m_book);
                // The store is new for each change and has to load the highlights already in the
                // file before it changes them.
                QVERIFY(store.load(nullptr) && change.apply(store));
            }
            m_now = m_now.addSecs(60);
            QVERIFY(makeBackupIfNotesChanged(m_place, nullptr, &made));
            QVERIFY2(!made.isEmpty(), change.what);
            // Once the backup is made, the book must match it again, or the next start would make
            // another for nothing.
            QVERIFY2(notesMatchABackup(m_place), change.what);
        }
        QCOMPARE(listBackups(m_folder).size(), 4);
    }

    // A restore gives back the highlights of every paragraph the backup holds, as they were in
    // it (their times too), together with the notes; a paragraph the backup lacks keeps its own.
    void restoreBringsBackTheHighlights()
    {
        {
            HighlightStore store(m_book);
            QVERIFY(store.add({mark(1, 0, 3, HighlightColour::Yellow, 1),
                               mark(2, 1, 2, HighlightColour::Yellow, 1)},
                              nullptr));
            // Row 2 now has two highlights side by side: green on position 0 and yellow on
            // positions 1 and 2.
            QVERIFY(store.add({mark(2, 0, 1, HighlightColour::Green, 2)}, nullptr));
        }
        exec(m_book, "UPDATE tblMain SET note = 'then' WHERE ID = 1");
        QString backup;
        QVERIFY(makeBackup(m_place, nullptr, &backup));
        const QStringList then = highlightsIn(m_book);
        // Without row 3 the backup has nothing to say about that paragraph, so the blue highlight
        // it gets below must survive the restore.
        exec(backup, "DELETE FROM tblMain WHERE ID = 3");
        {
            HighlightStore store(m_book);
            QVERIFY(store.load(nullptr));
            // The book moves away from the backup in both paragraphs it holds: row 1 loses its
            // highlight, and pink is laid over the green and yellow of row 2.
            QVERIFY(store.removeAt(1, 0, nullptr));
            QVERIFY(store.add(
                {mark(2, 0, 3, HighlightColour::Pink, 3), mark(3, 0, 5, HighlightColour::Blue, 3)},
                nullptr));
        }
        QVERIFY(highlightsIn(m_book) != then);

        int notes = -1;
        int highlights = -1;
        QString error;
        QVERIFY2(restoreNotes(m_book, backup, &notes, &error, &highlights), qPrintable(error));
        QCOMPARE(notes, 0);
        // Two stands for paragraphs 1 and 2, not for the three highlights they get back. The count
        // of notes is 0 because no note changed after the backup.
        QCOMPARE(highlights, 2);
        // The list is in order of ID, so row 3's own highlight simply follows those of the backup.
        QCOMPARE(highlightsIn(m_book),
                 then + QStringList{QStringLiteral("3:0:5:blue:2026-03-01T08:03:00")});
        QVERIFY(!marksDiffer(backup, backup));

        // Once more: nothing differs, so nothing is written.
        QVERIFY(restoreNotes(m_book, backup, &notes, &error, &highlights));
        QCOMPARE(highlights, 0);
    }

    // A book never highlighted keeps its tables as they were, whatever backup is restored.
    void restoreWithoutHighlightsMakesNoTable()
    {
        exec(m_book, "UPDATE tblMain SET note = 'then' WHERE ID = 1");
        QString backup;
        QVERIFY(makeBackup(m_place, nullptr, &backup));
        exec(m_book, "UPDATE tblMain SET note = 'now' WHERE ID = 1");
        int highlights = -1;
        QVERIFY(restoreNotes(m_book, backup, nullptr, nullptr, &highlights));
        QCOMPARE(highlights, 0);
        // Neither file has a highlight table, and a restore that brings back just a note must not
        // create one.
        QVERIFY(!HighlightStore::hasTable(m_book));
        QCOMPARE(notesIn(m_book).first(), QStringLiteral("1:then"));
    }

private:
    // One folder for the whole class. init() renews only the book and the backup folder, so other
    // files stay, and the tests that need a missing file use names no test creates.
    QTemporaryDir m_dir;
    QString m_book;
    QString m_folder;
    // The time the backup clock gives; init() sets it to 2026-03-21 09:30:05 before each test.
    QDateTime m_now;
    BackupPlace m_place;
};

// No window is opened here, so the tests run without a graphical application.
QTEST_GUILESS_MAIN(tst_Backups)
#include "tst_backups.moc"
