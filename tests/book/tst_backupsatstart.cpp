// The backup made at each start, over many sessions of the clock service: what the reader
// deleted can still be brought back, whatever the clock did meanwhile.
#include "Backups.h"
#include "BookFixtures.h"
#include "SafeFile.h"
#include "Startup.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace
{
void setNote(const QString& book, qint64 id, const QString& note)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "edit");
        db.setDatabaseName(book);
        QVERIFY(db.open());
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE tblMain SET note = ? WHERE ID = ?"));
        query.addBindValue(note.isNull() ? QVariant() : QVariant(note));
        query.addBindValue(id);
        QVERIFY(query.exec());
    }
    QSqlDatabase::removeDatabase("edit");
}

pid_t endedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}
} // namespace

class tst_BackupsAtStart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        m_book = m_dir->filePath(QStringLiteral("velmor.mdb"));
        m_root = m_dir->filePath(QStringLiteral("backups"));
        makeBook(m_book, numberedRows(5));
        m_fakes.emplace();
        m_fakes->clock.date = QDate(2026, 3, 21);
        m_fakes->clock.time = QTime(8, 0);
    }

    // Write "Keep me", start (its backup), delete it; then many sessions that change other
    // notes: a backup that holds it stays, after 30 sessions of the same day and after 40 days.
    void deletedNoteSurvivesManySessions()
    {
        setNote(m_book, 1, QStringLiteral("Keep me"));
        start();
        setNote(m_book, 1, QString());
        // Reading only: the note box writes blanks into empty notes. No backup for that.
        for (int session = 0; session < 11; ++session) {
            setNote(m_book, 2 + session % 3, QStringLiteral(" "));
            later(5);
            start();
        }
        QCOMPARE(backupsOf(m_place).size(), 2);

        for (int session = 0; session < 30; ++session) {
            setNote(m_book, 5, QStringLiteral("same day %1").arg(session));
            later(10);
            start();
        }
        QVERIFY2(restoresKeepMe(), "lost after 30 sessions of one day");
        for (int day = 0; day < 40; ++day) {
            m_fakes->clock.date = m_fakes->clock.date.addDays(1);
            setNote(m_book, 5, QStringLiteral("day %1").arg(day));
            start();
        }
        QVERIFY2(restoresKeepMe(), "lost after 40 days");
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    // The clock once set 400 days ahead: once it is back, those backups do not push the real
    // ones out, and the real ones that follow push them out in turn.
    void clockSetAheadThenBack()
    {
        const QDate today = m_fakes->clock.date;
        m_fakes->clock.date = today.addDays(400);
        for (int session = 0; session < 12; ++session) {
            setNote(m_book, 2, QStringLiteral("ahead %1").arg(session));
            later(1);
            start();
        }
        m_fakes->clock.date = today;
        QStringList real;
        for (int session = 0; session < 12; ++session) {
            setNote(m_book, 3, QStringLiteral("back %1").arg(session));
            later(1);
            start();
            real.prepend(backupsOf(m_place).first().path);
            QVERIFY2(QFileInfo(real[0]).fileName().startsWith(
                         QStringLiteral("velmor-") + today.toString(QStringLiteral("yyyyMMdd"))),
                     qPrintable(real[0]));
            // The real backups are kept: the ten newest, and the day's oldest.
            for (qsizetype i = 0; i < real.size(); ++i)
                QVERIFY2(
                    (i >= 10 && i != real.size() - 1) || QFileInfo::exists(real[i]),
                    qPrintable(QStringLiteral("session %1 removed %2").arg(session).arg(real[i])));
        }
        // Twelve real starts later, no backup from the future is left.
        for (const BackupFile& backup : backupsOf(m_place))
            QVERIFY2(backup.made.date() == today, qPrintable(backup.path));
    }

    // A run killed during a backup left its temporary copy and its journal; the next start
    // removes them, and leaves a live run's alone.
    void leftoverTemporaryRemoved()
    {
        const QString folder = bookBackupFolder(m_root, m_book);
        QVERIFY(QDir().mkpath(folder));
        const QString dead = QString::number(endedProcess());
        const QString alive = QString::number(::getpid());
        const QStringList gone = {
            QStringLiteral(".velmor-20260321-075900.mdb.tmp-%1-a1B2c3").arg(dead),
            QStringLiteral(".velmor-20260321-075900.mdb.tmp-%1-a1B2c3-journal").arg(dead)};
        const QString kept = QStringLiteral(".velmor-20260321-080000.mdb.tmp-%1-x9Y8z7").arg(alive);
        for (const QString& name : gone + QStringList{kept}) {
            QFile file(QDir(folder).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QFile shared(QDir(m_root).filePath(gone[0]));
        QVERIFY(shared.open(QIODevice::WriteOnly));
        shared.close();
        start();
        for (const QString& name : gone)
            QVERIFY2(!QFileInfo::exists(QDir(folder).filePath(name)), qPrintable(name));
        QVERIFY(!shared.exists());
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(kept)));
    }

    // Damaged before the start: no backup is made, no message about backups is shown.
    void damagedBookNotBackedUp()
    {
        setNote(m_book, 1, QStringLiteral("good"));
        start();
        setNote(m_book, 1, QStringLiteral("changed"));
        QVERIFY(addUnusedPage(m_book));
        later(60);
        start();
        QCOMPARE(backupsOf(m_place).size(), 1);
        QCOMPARE(newestSoundBackup(m_place), std::optional(backupsOf(m_place).first().path));
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

private:
    void start() { backUpAtStart(m_place, m_book, m_root, &m_fakes->clock); }
    void later(int minutes) { m_fakes->clock.time = m_fakes->clock.time.addSecs(minutes * 60); }

    // Whether a kept backup gives "Keep me" back to a copy of the book.
    bool restoresKeepMe()
    {
        const QString copy = m_dir->filePath(QStringLiteral("restored.mdb"));
        for (const BackupFile& backup : backupsOf(m_place)) {
            QFile::remove(copy);
            if (!QFile::copy(m_book, copy) || !restoreNotes(copy, backup.path, nullptr, nullptr))
                return false;
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "check");
            db.setDatabaseName(copy);
            bool found = false;
            if (db.open()) {
                QSqlQuery query(QStringLiteral("SELECT note FROM tblMain WHERE ID = 1"), db);
                found = query.next() && query.value(0).toString() == QStringLiteral("Keep me");
            }
            db = {};
            QSqlDatabase::removeDatabase("check");
            if (found)
                return true;
        }
        return false;
    }

    std::optional<QTemporaryDir> m_dir;
    std::optional<FakeServices> m_fakes;
    QString m_book;
    QString m_root;
    BackupPlace m_place;
};

QTEST_GUILESS_MAIN(tst_BackupsAtStart)
#include "tst_backupsatstart.moc"
