#include "Backups.h"
#include "BookFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace velmora;
using namespace velmora::test;

namespace
{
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
        QDir(m_folder).removeRecursively();
        m_now = QDateTime(QDate(2026, 3, 21), QTime(9, 30, 5));
        m_place = {m_book, m_folder, [this] { return m_now; }};
    }

    // Over twenty months, three backups a day on the first of each month: what stays is the ten
    // newest and the newest of each of the twelve months up to the day of the last one.
    void rotationKeepsTenAndOnePerMonth()
    {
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
        for (QDate d(2026, 2, 1); d >= QDate(2025, 12, 1); d = d.addMonths(-1))
            for (const char* time : {"180000", "120000", "080000"})
                expected << QStringLiteral("velmor-%1-%2.mdb")
                                .arg(d.toString(QStringLiteral("yyyyMMdd")), QLatin1String(time));
        expected = expected.mid(0, 10);
        expected << QStringLiteral("velmor-20251101-180000.mdb");
        for (QDate d(2025, 10, 1); d >= QDate(2025, 4, 1); d = d.addMonths(-1))
            expected << QStringLiteral("velmor-%1-180000.mdb")
                            .arg(d.toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(names(listBackups(m_folder)), expected);
    }

    void rotationLeavesOtherFilesAlone()
    {
        QDir().mkpath(m_folder);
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
        QCOMPARE(listBackups(m_folder).size(), 10); // all of this month: the ten newest
    }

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

    void startBackupOnlyWhenNotesChanged()
    {
        QString made;
        QVERIFY(makeBackupIfNotesChanged(m_place, nullptr, &made));
        QVERIFY2(made.isEmpty(), "a book without notes needs no backup");

        exec(m_book, "UPDATE tblMain SET note = 'a' WHERE ID = 1");
        QVERIFY(makeBackupIfNotesChanged(m_place, nullptr, &made));
        QVERIFY(!made.isEmpty());

        m_now = m_now.addSecs(3600);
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
        for (const Change& change : changes) {
            exec(m_book, change.sql);
            m_now = m_now.addSecs(3600);
            QVERIFY(makeBackupIfNotesChanged(m_place, nullptr, &made));
            QVERIFY2(!made.isEmpty(), change.what);
        }
        QCOMPARE(listBackups(m_folder).size(), 4);
    }

    void countNotesIgnoresBlankNotes()
    {
        exec(m_book, "UPDATE tblMain SET note = ' ' WHERE ID = 1;"
                     "UPDATE tblMain SET note = char(13, 10) WHERE ID = 2;"
                     "UPDATE tblMain SET note = ' x ' WHERE ID = 3");
        QCOMPARE(countNotes(m_book), 1);
        QString error;
        QCOMPARE(countNotes(m_dir.filePath(QStringLiteral("missing.mdb")), &error), -1);
        QVERIFY(!error.isEmpty());
    }

    void backupIntoAFolderThatCannotBeMadeFails()
    {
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
        exec(backup, "DELETE FROM tblMain WHERE ID = 3; UPDATE tblMain SET body = 'changed'");
        exec(m_book, "UPDATE tblMain SET note = 'new one' WHERE ID = 1;"
                     "UPDATE tblMain SET note = NULL WHERE ID = 2;"
                     "UPDATE tblMain SET note = 'only here' WHERE ID = 3");

        int changed = -1;
        QString error;
        QVERIFY2(restoreNotes(m_book, backup, &changed, &error), qPrintable(error));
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
        QCOMPARE(sqlite3_column_int(st, 0), 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }

    void restoreFromAFileThatIsNoBookChangesNothing()
    {
        exec(m_book, "UPDATE tblMain SET note = 'mine' WHERE ID = 1");
        const QStringList before = notesIn(m_book);
        const QString other = m_dir.filePath(QStringLiteral("other.mdb"));
        exec(other, "CREATE TABLE t (x)");
        QString error;
        QVERIFY(!restoreNotes(m_book, other, nullptr, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!restoreNotes(m_book, m_dir.filePath(QStringLiteral("gone.mdb")), nullptr, &error));
        QCOMPARE(notesIn(m_book), before);
    }

private:
    QTemporaryDir m_dir;
    QString m_book;
    QString m_folder;
    QDateTime m_now;
    BackupPlace m_place;
};

QTEST_GUILESS_MAIN(tst_Backups)
#include "tst_backups.moc"
