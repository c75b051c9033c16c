#include "Backups.h"
#include "BookFixtures.h"
#include "MainWindowFixture.h"
#include "NotesFile.h"
#include "NotesInstall.h"
#include "OrphanedNotes.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>

#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace
{
std::vector<BookRow> threeRows()
{
    return {row(1, 3, QStringLiteral("One."), QStringLiteral("Top"), QStringLiteral("first")),
            row(2, 4, QStringLiteral("Two.")), row(3, 5, QStringLiteral("Three."))};
}

// A connection of its own to the book, as another program would hold one.
class Other
{
public:
    explicit Other(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        db.open();
    }
    ~Other()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(kName, false);
            db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(kName);
    }
    QVariant note(qint64 id)
    {
        QSqlQuery q(QSqlDatabase::database(kName));
        q.prepare(QStringLiteral("SELECT note FROM tblMain WHERE ID = ?"));
        q.addBindValue(id);
        return q.exec() && q.next() ? q.value(0) : QVariant(QStringLiteral("<no row>"));
    }
    bool setNote(qint64 id, const QString& note)
    {
        QSqlQuery q(QSqlDatabase::database(kName));
        q.prepare(QStringLiteral("UPDATE tblMain SET note = ? WHERE ID = ?"));
        q.addBindValue(note);
        q.addBindValue(id);
        return q.exec() && q.numRowsAffected() == 1;
    }
    // Holds the write lock until unlock(), so that the program's writes fail as "locked".
    bool lock()
    {
        return QSqlQuery(QSqlDatabase::database(kName)).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    void unlock() { QSqlDatabase::database(kName).rollback(); }

private:
    static inline const QString kName = QStringLiteral("other");
};

void typeNote(MainWindowFixture& r, const QString& text)
{
    QPlainTextEdit* box = r.w->txtNote();
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, text);
}
} // namespace

class tst_NoteKeeping : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The note goes to the book two seconds after the last key, each key putting it off.
    void typingIsWrittenTwoSecondsAfterTheLastKey()
    {
        MainWindowFixture r(threeRows());
        QVERIFY(r.opened && r.activate());
        Other other(r.book);
        r.dat().MoveNext();
        typeNote(r, QStringLiteral("ab"));
        r.fakes.clock.advance(1999);
        QVERIFY(other.note(2).isNull());
        r.fakes.clock.advance(1);
        QCOMPARE(other.note(2).toString(), QStringLiteral("ab"));

        typeNote(r, QStringLiteral("c"));
        r.fakes.clock.advance(1500);
        typeNote(r, QStringLiteral("d"));
        r.fakes.clock.advance(1500);
        QCOMPARE(other.note(2).toString(), QStringLiteral("ab"));
        r.fakes.clock.advance(500);
        QCOMPARE(other.note(2).toString(), QStringLiteral("abcd"));
        QVERIFY(!r.w->txtNote()->document()->isModified());
        QCOMPARE(r.currentId(), 2);
        QVERIFY(r.fakes.messages.shown.isEmpty());

        // Showing another row's note is no typing: nothing is written for it.
        r.dat().MoveNext();
        r.fakes.clock.advance(5000);
        QVERIFY(other.note(3).isNull());
    }

    // A failing write is told once, however many timed writes follow, and the text stays;
    // after a write succeeds, the next failure is a new episode and is told again.
    void failingTimedWritesAreToldOncePerEpisode()
    {
        MainWindowFixture r(threeRows());
        QVERIFY(r.opened && r.activate());
        Other other(r.book);
        QVERIFY(other.lock());
        for (const char* key : {"x", "y", "z"}) {
            typeNote(r, QLatin1String(key));
            r.fakes.clock.advance(2000);
        }
        QCOMPARE(r.fakes.messages.shown.size(), 1);
        QCOMPARE(r.fakes.messages.shown[0].icon, Messages::Icon::Exclamation);
        QVERIFY(r.fakes.messages.shown[0].text.contains(QStringLiteral("could not be saved")));
        QCOMPARE(r.w->txtNote()->toPlainText(), QStringLiteral("firstxyz"));
        QVERIFY(r.w->txtNote()->document()->isModified());

        other.unlock();
        typeNote(r, QStringLiteral("!"));
        r.fakes.clock.advance(2000);
        QCOMPARE(other.note(1).toString(), QStringLiteral("firstxyz!"));
        QCOMPARE(r.fakes.messages.shown.size(), 1);

        QVERIFY(other.lock());
        typeNote(r, QStringLiteral("?"));
        r.fakes.clock.advance(2000);
        QCOMPARE(r.fakes.messages.shown.size(), 2);
        other.unlock();
    }

    // A row entered while another program keeps the file from being read shows no note; what
    // the reader types there is not taken for the whole note: the stored one is kept too.
    void noteThatCouldNotBeReadIsNotReplaced()
    {
        const int timeout = BookTable::busyTimeout();
        BookTable::setBusyTimeout(50);
        MainWindowFixture r(threeRows());
        BookTable::setBusyTimeout(timeout);
        QVERIFY(r.opened && r.activate());
        Other other(r.book);
        r.dat().MoveNext();
        QVERIFY(other.lock());
        r.dat().MovePrevious();
        other.unlock();
        QCOMPARE(r.currentId(), 1);
        r.fakes.messages.choices = {2};
        typeNote(r, QStringLiteral("mine"));
        r.dat().MoveNext();
        QCOMPARE(r.fakes.messages.shown.size(), 1);
        QCOMPARE(other.note(1).toString(), QStringLiteral("first\r\n\r\nmine"));
    }

    // The reader typed into a note that another program changed meanwhile: leaving the row or
    // the timed write asks which to keep, and the book and the box follow the answer.
    void noteChangedBehindTheProgramsBack_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("byTimer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("keep mine") << 0 << false << QStringLiteral("first mine");
        QTest::newRow("keep the other") << 1 << false << QStringLiteral("theirs");
        QTest::newRow("keep both: theirs, a blank line, mine")
            << 2 << false << QStringLiteral("theirs\r\n\r\nfirst mine");
        QTest::newRow("keep both at the timed write")
            << 2 << true << QStringLiteral("theirs\r\n\r\nfirst mine");
    }
    void noteChangedBehindTheProgramsBack()
    {
        QFETCH(int, answer);
        QFETCH(bool, byTimer);
        QFETCH(QString, stored);
        MainWindowFixture r(threeRows());
        QVERIFY(r.opened && r.activate());
        Other other(r.book);
        typeNote(r, QStringLiteral(" mine"));
        QVERIFY(other.setNote(1, QStringLiteral("theirs")));
        r.fakes.messages.choices = {answer};
        if (byTimer)
            r.fakes.clock.advance(2000);
        else
            r.dat().MoveNext();

        QCOMPARE(r.fakes.messages.shown.size(), 1);
        QVERIFY(r.fakes.messages.shown[0].text.contains(QStringLiteral("theirs")));
        QCOMPARE(r.fakes.messages.lastButtons,
                 (QStringList{QStringLiteral("Keep &mine"), QStringLiteral("Keep the &other"),
                              QStringLiteral("Keep &both")}));
        QCOMPARE(other.note(1).toString(), stored);
        QCOMPARE(r.currentId(), byTimer ? 1 : 2);
        if (byTimer) {
            QCOMPARE(r.w->noteText(), stored);
            QVERIFY(!r.w->txtNote()->document()->isModified());
        }
        // Once settled, the next write of that row asks nothing.
        r.dat().MoveFirst();
        typeNote(r, QStringLiteral("."));
        r.dat().MoveNext();
        QCOMPARE(other.note(1).toString(), stored + QStringLiteral("."));
        QCOMPARE(r.fakes.messages.shown.size(), 1);
    }

    // Another program removes the paragraph whose note is being typed: the reader is told, the
    // note goes to the clipboard and into orphaned-notes.txt, and the move (or the timed write)
    // goes on rather than being refused for ever.
    void paragraphRemovedWhileItsNoteIsTyped_data()
    {
        QTest::addColumn<bool>("byTimer");
        QTest::newRow("on leaving the row") << false;
        QTest::newRow("at the timed write, told once") << true;
    }
    void paragraphRemovedWhileItsNoteIsTyped()
    {
        QFETCH(bool, byTimer);
        MainWindowFixture r(threeRows());
        QVERIFY(r.opened && r.activate());
        const QString folder = r.path(QStringLiteral("backups"));
        r.context.backups = {r.book, folder, [&r] { return r.fakes.clock.now(); }};
        typeNote(r, QStringLiteral(" typed"));
        QTest::keyClick(r.w->txtNote(), Qt::Key_Return);
        typeNote(r, QStringLiteral("second line"));
        QVERIFY(r.removeRowUnderneath(1));
        if (byTimer)
            r.fakes.clock.advance(2000);
        else
            r.dat().MoveNext();

        QCOMPARE(r.fakes.messages.shown.size(), 1);
        const QString told = r.fakes.messages.shown[0].text;
        QVERIFY2(told.contains(QStringLiteral("no longer in the book file")) &&
                     told.contains(folder + QStringLiteral("/orphaned-notes.txt")),
                 qPrintable(told));
        QCOMPARE(r.fakes.clipboard.value, QStringLiteral("first typed\r\nsecond line"));
        QFile kept(folder + QStringLiteral("/") + kOrphanedNotesFile);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(kept.readAll()),
                 r.fakes.clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                     QStringLiteral("  paragraph 1: One.\nfirst typed\nsecond line\n\n"));
        kept.close();
        QCOMPARE(r.currentId(), byTimer ? 1 : 2);
        QVERIFY(!r.w->txtNote()->document()->isModified());

        // Further moves are not held up; more typing on the removed row is kept again quietly.
        if (byTimer) {
            typeNote(r, QStringLiteral("!"));
            r.fakes.clock.advance(2000);
            QCOMPARE(r.fakes.messages.shown.size(), 1);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll().count("paragraph 1: One."), 2);
        }
        r.dat().MoveLast();
        QCOMPARE(r.currentId(), 3);
        QCOMPARE(r.fakes.messages.shown.size(), 1);
    }

    // A note of 200 KB without a blank (an import may bring one) shows within a second in the
    // note box and in the page box; laid out word by word it took minutes. A note longer than
    // that is refused by the box with a message, and the box keeps what it had.
    void longRunsWithoutBlanksShowAtOnce()
    {
        // 200 KB took eight seconds to show.
        const QString run(200 * 1024, QLatin1Char('x'));
        std::vector<BookRow> rows = threeRows();
        rows[1].note = run;
        rows[2].body = run;
        MainWindowFixture r(rows);
        QVERIFY(r.opened && r.activate());
        QElapsedTimer clock;
        clock.start();
        r.dat().MoveNext();
        r.w->txtNote()->viewport()->grab();
        QCOMPARE(r.w->txtNote()->toPlainText().size(), run.size());
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        clock.restart();
        r.dat().MoveNext();
        r.w->txtMain()->viewport()->grab();
        QCOMPARE(r.currentId(), 3);
        QVERIFY(r.w->pageText().contains(run.left(1000)));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));

        r.dat().MoveFirst();
        QVERIFY(r.fakes.messages.shown.isEmpty());
        typeNote(r, QStringLiteral(" kept"));
        QTextCursor end = r.w->txtNote()->textCursor();
        end.movePosition(QTextCursor::End);
        end.insertText(QString(kMaxNoteLength, QLatin1Char('y')));
        QTRY_COMPARE(r.fakes.messages.shown.size(), 1);
        QVERIFY2(r.fakes.messages.shown[0].text.contains(QStringLiteral("1,048,576 characters")),
                 qPrintable(r.fakes.messages.shown[0].text));
        QCOMPARE(r.w->txtNote()->toPlainText(), QStringLiteral("first kept"));
    }

    // A backup that cannot be read is listed as such and cannot be chosen: never "the -1 notes".
    void unreadableBackupCannotBeChosen()
    {
        MainWindowFixture r(threeRows(), installNotes);
        QVERIFY(r.opened && r.activate());
        const QString folder = r.path(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(folder));
        r.context.backups = {r.book, folder, [&r] { return r.fakes.clock.now(); }};
        QFile junk(folder + QStringLiteral("/velmor-20260320-120000.mdb"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a book");
        junk.close();
        r.w->findChild<QAction*>(QStringLiteral("mnuFileRestore"))->trigger();
        auto* form = topLevel<QDialog>(QStringLiteral("frmRestore"));
        QVERIFY(form);
        auto* list = form->findChild<QTreeWidget*>(QStringLiteral("lstBackups"));
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("cannot be read"));
        QVERIFY(!(list->topLevelItem(0)->flags() & Qt::ItemIsSelectable));
        auto* restore = form->findChild<QPushButton*>(QStringLiteral("cmdRestore"));
        QVERIFY(!restore->isEnabled());
        emit list->itemDoubleClicked(list->topLevelItem(0), 0);
        QVERIFY(r.fakes.messages.shown.isEmpty());
        form->close();
    }

    // A row entered after another program changed its note shows the new note; a row only
    // looked at is never written, whatever changed underneath.
    void enteringARowShowsTheStoredNote()
    {
        MainWindowFixture r(threeRows());
        QVERIFY(r.opened);
        Other other(r.book);
        QVERIFY(other.setNote(2, QStringLiteral("from elsewhere")));
        QVERIFY(other.setNote(1, QStringLiteral("also elsewhere")));
        r.dat().MoveNext();
        QCOMPARE(r.w->noteText(), QStringLiteral("from elsewhere"));
        QCOMPARE(other.note(1).toString(), QStringLiteral("also elsewhere"));
        QVERIFY(r.fakes.messages.shown.isEmpty());
    }

    // The list shows each backup's date and notes; restoring asks, backs up the notes as they
    // are (the one being typed included) and brings the backup's notes back into the book and
    // the box.
    void restoreNotesFromABackup()
    {
        MainWindowFixture r(threeRows(), installNotes);
        QVERIFY(r.opened && r.activate());
        const QString folder = r.path(QStringLiteral("backups"));
        r.context.backups = {r.book, folder, [&r] { return r.fakes.clock.now(); }};
        QVERIFY(makeBackup(r.context.backups, nullptr));
        Other other(r.book);
        QVERIFY(other.setNote(2, QStringLiteral("later")));
        typeNote(r, QStringLiteral(" typed"));

        r.fakes.clock.advance(60 * 60 * 1000);
        r.fakes.messages.answers = {false, true};
        auto* menu = r.w->findChild<QAction*>(QStringLiteral("mnuFileRestore"));
        QVERIFY(menu);
        QCOMPARE(menu->text(), QStringLiteral("&Restore Notes from Backup..."));
        for (int attempt = 0; attempt < 2; ++attempt) {
            menu->trigger();
            auto* form = topLevel<QDialog>(QStringLiteral("frmRestore"));
            QVERIFY(form);
            auto* list = form->findChild<QTreeWidget*>(QStringLiteral("lstBackups"));
            QStringList rows;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                rows << list->topLevelItem(i)->text(0) + QLatin1Char('|') +
                            list->topLevelItem(i)->text(1);
            QCOMPARE(rows, QStringList{QStringLiteral("2026-03-21 12:00:00|1")});
            const qsizetype asked = r.fakes.messages.shown.size();
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("cmdRestore")),
                              Qt::LeftButton);
            QVERIFY(r.fakes.messages.shown.size() > asked);
            QVERIFY(r.fakes.messages.shown[asked].text.contains(
                QStringLiteral("the 1 notes of the backup of 2026-03-21 12:00:00")));
            if (attempt == 0) { // No: nothing changes
                QCOMPARE(other.note(2).toString(), QStringLiteral("later"));
                form->close();
            }
        }
        QCOMPARE(other.note(1).toString(), QStringLiteral("first"));
        QVERIFY(other.note(2).isNull());
        QCOMPARE(r.w->noteText(), QStringLiteral("first"));
        QVERIFY(r.fakes.messages.shown.last().text.contains(QStringLiteral("2 paragraph(s)")));
        QVERIFY(!topLevel<QDialog>(QStringLiteral("frmRestore")));

        const QList<BackupFile> backups = listBackups(folder);
        QCOMPARE(backups.size(), 2);
        QCOMPARE(countNotes(backups.first().path), 2); // "first typed" and "later"
    }

    // With eleven backups of one day, restoring the second oldest keeps it: the safety backup's
    // rotation (the ten newest and the day's oldest) would otherwise take it. Restoring again, when
    // the notes are those of a kept backup, makes no new backup.
    void restoreKeepsTheBackupRestored()
    {
        MainWindowFixture r(threeRows(), installNotes);
        QVERIFY(r.opened && r.activate());
        const QString folder = r.path(QStringLiteral("backups"));
        r.context.backups = {r.book, folder, [&r] { return r.fakes.clock.now(); }};
        Other other(r.book);
        for (int i = 0; i < 11; ++i) {
            QVERIFY(other.setNote(3, QStringLiteral("version %1").arg(i)));
            r.fakes.clock.advance(60 * 1000);
            QVERIFY(makeBackup(r.context.backups, nullptr));
        }
        QVERIFY(other.setNote(3, QStringLiteral("now")));
        r.fakes.clock.advance(60 * 1000);
        const QString oldest = listBackups(folder).last().path;
        const QString chosen = listBackups(folder)[9].path;

        auto restore = [&](int fromEnd) {
            r.w->findChild<QAction*>(QStringLiteral("mnuFileRestore"))->trigger();
            auto* form = topLevel<QDialog>(QStringLiteral("frmRestore"));
            QVERIFY(form);
            auto* list = form->findChild<QTreeWidget*>(QStringLiteral("lstBackups"));
            list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - fromEnd));
            r.fakes.messages.answers = {true};
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("cmdRestore")),
                              Qt::LeftButton);
        };
        restore(2);
        QCOMPARE(other.note(3).toString(), QStringLiteral("version 1"));
        QVERIFY(QFileInfo::exists(chosen));
        QCOMPARE(listBackups(folder).size(), 12); // the safety backup of "now" beside them

        r.fakes.clock.advance(60 * 1000);
        restore(1);
        QVERIFY2(r.fakes.messages.shown.last().text.contains(QStringLiteral("1 paragraph(s)")),
                 qPrintable(r.fakes.messages.shown.last().text));
        QCOMPARE(other.note(3).toString(), QStringLiteral("version 0"));
        QVERIFY(QFileInfo::exists(oldest));
        // "version 1" is a kept backup's: no new one.
        QCOMPARE(listBackups(folder).size(), 12);
        QVERIFY(QFileInfo::exists(oldest));
    }

    // A file of another book in the backups folder is listed, but refused: its notes would land
    // on the wrong paragraphs.
    void restoreRefusesAnotherBooksBackup()
    {
        MainWindowFixture r(threeRows(), installNotes);
        QVERIFY(r.opened && r.activate());
        const QString folder = r.path(QStringLiteral("backups"));
        r.context.backups = {r.book, folder, [&r] { return r.fakes.clock.now(); }};
        QVERIFY(QDir().mkpath(folder));
        makeBook(folder + QStringLiteral("/velmor-20260301-080000.mdb"),
                 {row(1, 3, QStringLiteral("In the beginning"), {}, QStringLiteral("theirs")),
                  row(2, 3, QStringLiteral("And the earth"), {}, QStringLiteral("theirs too"))});
        r.w->findChild<QAction*>(QStringLiteral("mnuFileRestore"))->trigger();
        auto* form = topLevel<QDialog>(QStringLiteral("frmRestore"));
        QVERIFY(form);
        r.fakes.messages.answers = {true};
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("cmdRestore")),
                          Qt::LeftButton);
        QCOMPARE(r.fakes.messages.shown.size(), 1);
        QVERIFY2(r.fakes.messages.shown[0].text.contains(QStringLiteral("is not one of this book")),
                 qPrintable(r.fakes.messages.shown[0].text));
        Other other(r.book);
        QCOMPARE(other.note(1).toString(), QStringLiteral("first"));
        QVERIFY(other.note(2).isNull());
        QCOMPARE(listBackups(folder).size(), 1);
        form->close();
    }
};

QTEST_MAIN(tst_NoteKeeping)
#include "tst_notekeeping.moc"
