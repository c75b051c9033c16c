// Any book: its own page range, and opening another one by the command line, File > Open Book,
// File > Recent Books and a drop, with the place kept per book.
#include "BookTable.h"
#include "MainWindowFixture.h"
#include "RecentBooks.h"
#include "SearchInstall.h"
#include "SingleInstance.h"
#include "frmGoto.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <thread>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Pages 1 to 300, with paragraphs on 1, 2, 150 and 300 only (ID = page).
std::vector<BookRow> longBook()
{
    std::vector<BookRow> rows;
    // The gaps give the range test its cases: asking for page 145 finds a paragraph five pages on,
    // while from page 3 the next one is 147 pages away.
    for (int page : {1, 2, 150, 300})
        rows.push_back(row(page, page, QStringLiteral("Long book, page %1.").arg(page)));
    return rows;
}

// A second book, rows 1 to 6 on pages 10 to 15, its bodies naming it.
std::vector<BookRow> otherBook()
{
    std::vector<BookRow> rows;
    // Unlike in the long book, ID and page differ here, so a test that mixes them up fails. Row 1
    // alone has a section, "Top", which the window caption is checked for.
    for (int i = 1; i <= 6; ++i)
        rows.push_back(row(i, 9 + i, QStringLiteral("Other book, paragraph %1.").arg(i),
                           i == 1 ? std::optional<QString>(QStringLiteral("Top")) : std::nullopt));
    return rows;
}

// The local QFile is flushed and closed when the function returns, so the bytes are in the file
// before a caller opens the path.
QString writeText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Looks the bar up on each call, in whichever window r.w holds at that moment, so no pointer to it
// is kept past the life of a window.
QScrollBar* scrollBar(MainWindowFixture& r)
{
    return control<QScrollBar>(r.w.get(), "hsbMain");
}

// Drops the file on the widget as a file manager does, and lets the queued open run.
void drop(QWidget* target, const QString& path)
{
    // The two events carry just a pointer to this object, so it has to live until both have been
    // delivered.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // Qt accepts no drop on a widget that refused the drag, so the enter event is checked first. A
    // failed check returns from this helper; the calling test is marked as failed but goes on.
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    QVERIFY(dropped.isAccepted());
    QCoreApplication::processEvents();
}

// Opens the book by one of the ways the reader has; recent books are put in the list first.
void openBy(MainWindowFixture& r, const QString& way, const QString& path)
{
    if (way == "menu") {
        // The file dialog is a fake that answers with openName, so the name has to be set before
        // the action runs.
        r.fakes.dialogs.openName = path;
        control<QAction>(r.w.get(), "mnuFileOpenBook")->trigger();
    } else if (way == "recent") {
        // The book open goes into the list by the time it is shown, ahead of the one added.
        auto* menu = control<QMenu>(r.w.get(), "mnuFileRecent");
        // No menu pops up in a test, so the signal that has the entries filled in is sent by hand.
        Q_EMIT menu->aboutToShow();
        addRecentBook(r.settings, path);
        // Sent a second time so that the entries follow the list with the new path in it. Entry 0
        // is then that path, which the status tip confirms before the entry is triggered.
        Q_EMIT menu->aboutToShow();
        QAction* entry = control<QAction>(r.w.get(), "mnuRecentBook", 0);
        QCOMPARE(entry->statusTip(), bookKey(path));
        entry->trigger();
    } else if (way == "drop on the window") {
        drop(r.w.get(), path);
    } else if (way == "drop on the page") {
        // A text edit is a scroll area, and its viewport is the widget that lies under the pointer
        // and gets the drop events. The window itself is the target in the branch above.
        drop(control<QPlainTextEdit>(r.w.get(), "txtMain")->viewport(), path);
    } else {
        QFAIL(qPrintable("unknown way " + way));
    }
}

// Reads the note through the book's table and not from the note box, so it tells what was saved.
// The result is null both when the book does not open and when the row has no note.
std::optional<QString> storedNote(const QString& book, qint64 id)
{
    QString error;
    const auto table = BookTable::open(book, &error);
    return table ? table->note(table->indexOfId(id)) : std::nullopt;
}

// Reads the settings file through a QSettings of its own. The keys are sorted so that they can be
// compared with a fixed list, whatever order they are stored in.
QStringList sessionKeys(const SettingsStore& settings)
{
    QSettings file(settings.fileName(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Session"));
    QStringList keys = file.childKeys();
    keys.sort();
    return keys;
}
} // namespace

// Qt Test calls each slot once per row of its _data slot, or once if it has none. Each test builds
// its own fixture, so books and settings changes start afresh, but the read hold and busy timeout
// of BookTable are static and the SQL connection names are global to the process. A test that uses
// these has to put them back, also when it fails halfway.
class tst_Books : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pageRangeOfTheBook_data();
    void pageRangeOfTheBook();
    void opensAnotherBook_data();
    void opensAnotherBook();
    void anotherBookShowsAtOnce_data();
    void anotherBookShowsAtOnce();
    void notABookIsRefused_data();
    void notABookIsRefused();
    void noteWrittenBeforeTheSwitch_data();
    void noteWrittenBeforeTheSwitch();
    void placePerBook();
    void recentBooks();
    void bookArgument_data();
    void bookArgument();
    void onePerBook();
};

void tst_Books::pageRangeOfTheBook_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("landing"); // -1: the range message, nothing moves
    QTest::newRow("the first page") << "1" << qint64(1);
    QTest::newRow("a page in the middle") << "150" << qint64(150);
    QTest::newRow("an empty page: the next that has one") << "145" << qint64(150);
    QTest::newRow("a page with none within ten: nothing moves") << "3" << qint64(-1);
    QTest::newRow("the last page") << "300" << qint64(300);
    QTest::newRow("below the first page") << "0" << qint64(-1);
    QTest::newRow("beyond the last page") << "301" << qint64(-1);
}

void tst_Books::pageRangeOfTheBook()
{
    QFETCH(QString, typed);
    QFETCH(qint64, landing);
    MainWindowFixture r(longBook(), installSearch);
    QVERIFY(r.opened);
    QCOMPARE(scrollBar(r)->minimum(), 1);
    QCOMPARE(scrollBar(r)->maximum(), 300);
    QCOMPARE(scrollBar(r)->value(), 1);
    QVERIFY(r.activate());

    control<QAction>(r.w.get(), "mnuTools", 4)->trigger();
    frmGoto* g = openGoto();
    QVERIFY(g && activateAndWait(g));
    auto* cmbPage = control<QComboBox>(g, "cmbPage");
    // The list has one entry for each page of the range, empty pages included, so entry n is page
    // n + 1: entry 299 is page 300.
    QCOMPARE(cmbPage->count(), 300);
    QCOMPARE(cmbPage->itemText(0), QStringLiteral("1"));
    QCOMPARE(cmbPage->itemText(299), QStringLiteral("300"));
    QCOMPARE(cmbPage->currentText(), QStringLiteral("1"));
    // Set through the line edit, as 0 and 301 are not among the entries and could not be chosen
    // from the list.
    cmbPage->lineEdit()->setText(typed);
    control<QPushButton>(g, "cmdGoto", 0)->click();
    // A landing of -1 covers two outcomes, so the typed text decides here. 0 and 301 bring the
    // message and leave the dialog open; 3 is within the range and moves nothing without a
    // message.
    const bool outside = typed == "0" || typed == "301";
    if (outside) {
        QCOMPARE(r.fakes.messages.texts(),
                 QStringList{QStringLiteral("Please enter or choose a number between 1 and 300")});
        QVERIFY(g->isVisible());
        control<QPushButton>(g, "cmdGoto", 1)->click();
    } else {
        QVERIFY(r.fakes.messages.shown.isEmpty());
    }
    // When nothing moves, the window is still at ID 1, where it opened.
    QCOMPARE(r.currentId(), landing < 0 ? 1 : landing);

    // The scroll bar reaches the same pages.
    if (!outside && landing > 0) {
        // A scroll bar signals a change of value only, and after the dialog it may already stand
        // at the landing page. Going back to the start makes the next setValue a real move, except
        // for landing 1, where MoveFirst has already put the row in place.
        scrollBar(r)->setValue(1);
        r.dat().MoveFirst();
        scrollBar(r)->setValue(int(landing));
        QCOMPARE(r.currentId(), landing);
    }
}

void tst_Books::opensAnotherBook_data()
{
    QTest::addColumn<QString>("way");
    // Each string is both the row's name and the value openBy() compares, so a new way needs a
    // branch there too; otherwise the test fails as an unknown way.
    for (const char* way : {"menu", "recent", "drop on the window", "drop on the page"})
        QTest::newRow(way) << QString::fromLatin1(way);
}

void tst_Books::opensAnotherBook()
{
    QFETCH(QString, way);
    MainWindowFixture r(longBook());
    QVERIFY(r.opened);
    const QString first = r.book;
    const QString other = r.path(QStringLiteral("other.velmora"));
    makeBook(other, otherBook());
    // The title is stored in the book file itself, and the window has to report this one after the
    // switch.
    addBookInfo(other, {{QStringLiteral("title"), QStringLiteral("The Other Book")}});

    openBy(r, way, other);

    QCOMPARE(r.dat().DatabaseName(), other);
    QVERIFY(r.page().startsWith(QStringLiteral("Other book, paragraph 1.")));
    QCOMPARE(r.w->caption(), QStringLiteral("Velmora - Section: Top  pp.10-13"));
    QCOMPARE(r.w->book().title, QStringLiteral("The Other Book"));
    // The page range is the book's once the rest of it is read.
    QTRY_COMPARE(scrollBar(r)->maximum(), 15);
    QCOMPARE(scrollBar(r)->minimum(), 10);
    QCOMPARE(scrollBar(r)->value(), 10);
    QVERIFY2(r.fakes.messages.shown.isEmpty(), qPrintable(r.fakes.messages.texts().join('|')));
    // The list holds both books, the one open checked.
    Q_EMIT control<QMenu>(r.w.get(), "mnuFileRecent")->aboutToShow();
    QCOMPARE(control<QAction>(r.w.get(), "mnuRecentBook", 0)->statusTip(), bookKey(other));
    QVERIFY(control<QAction>(r.w.get(), "mnuRecentBook", 0)->isChecked());
    QCOMPARE(control<QAction>(r.w.get(), "mnuRecentBook", 1)->statusTip(), bookKey(first));
    QVERIFY(!control<QAction>(r.w.get(), "mnuRecentBook", 1)->isChecked());
    // The scroll bar moves in the new book.
    scrollBar(r)->setValue(13);
    // Row i is on page 9 + i, so page 13 is row 4. In the long book no paragraph is on page 13, so
    // a bar still tied to it could not land here.
    QCOMPARE(r.currentId(), 4);
}

void tst_Books::anotherBookShowsAtOnce_data()
{
    QTest::addColumn<bool>("readable"); // false: another program locks it after the first page
    QTest::addColumn<QString>("typed"); // into the note box meanwhile
    QTest::newRow("the rest is read: the book is this window's") << true << "";
    QTest::newRow("the rest cannot be read: the book before comes back") << false << "";
    QTest::newRow("a note typed meanwhile goes to the clipboard, not into the book before")
        << false << "typed \"meanwhile\"\n100%";
}

// A book opened in the window shows its first page before the rest of it is read, as at a start;
// one whose rest then cannot be read gives the window back to the book it had, at its place.
void tst_Books::anotherBookShowsAtOnce()
{
    QFETCH(bool, readable);
    QFETCH(QString, typed);
    MainWindowFixture r(longBook());
    QVERIFY(r.opened);
    const QString first = r.book;
    const QString other = r.path(QStringLiteral("other.velmora"));
    makeBook(other, otherBook());
    scrollBar(r)->setValue(150);
    auto mine = std::make_unique<SingleInstance>(first);
    // The instance listens before it is handed over, since the move leaves this pointer empty. The
    // end of the test asks whether it still answers for the first book.
    QVERIFY(mine->listen());
    r.w->keepOnePerBook(std::move(mine));
    QStringList opened;
    // Collects the books the window reports as opened. The report comes when the rest of a book
    // has been read, not with its first page; a failed read and the return to the first book add
    // nothing.
    r.w->setBookOpened([&opened](const QString& book) { opened << book; });
    const int timeout = BookTable::busyTimeout();
    QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "locker");
    // Runs on every way out, failed checks included. It is declared after the fixture, so it runs
    // before the window is destroyed, and reads are no longer held by then.
    const auto restore = qScopeGuard([&locker, timeout] {
        BookTable::holdReads(false);
        BookTable::setBusyTimeout(timeout);
        if (locker.isOpen()) {
            locker.rollback();
            locker.close();
        }
        // Qt wants no QSqlDatabase object left that refers to a connection when it is removed, so
        // the handle is emptied first.
        locker = QSqlDatabase();
        QSqlDatabase::removeDatabase("locker");
    });
    // A short wait makes reading the locked file fail soon, well within the time QTRY_COMPARE
    // allows.
    BookTable::setBusyTimeout(20);
    // Has to be set before the book is opened, or the rest could be read before the state in
    // between is checked.
    BookTable::holdReads(true);

    openBy(r, "menu", other);

    // Makes sure that the rest is still unread; without this, the checks that follow could pass on
    // a book already read whole.
    const std::shared_ptr<BookTable> table = BookTable::openReading(other, nullptr);
    QVERIFY(table && !table->isRead());
    QCOMPARE(r.dat().DatabaseName(), other);
    QVERIFY(r.page().startsWith(QStringLiteral("Other book, paragraph 1.")));
    QVERIFY(opened.isEmpty());
    QPlainTextEdit* note = r.w->txtNote();
    if (!typed.isEmpty()) {
        note->setPlainText(typed);
        // setPlainText() clears the modified flag, which real typing would set, so it is set by
        // hand to make the note count as unsaved.
        note->document()->setModified(true);
    }
    // The lock has to fall between the first page and the release of the reads. Taken earlier, it
    // would stop the first page too; taken later, the rest might already be read.
    if (!readable) {
        locker.setDatabaseName(other);
        QVERIFY(locker.open());
        QVERIFY(QSqlQuery(locker).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    BookTable::holdReads(false);
    if (readable) {
        QTRY_COMPARE(opened, QStringList{other});
        QCOMPARE(scrollBar(r)->maximum(), 15);
        QVERIFY(r.fakes.messages.shown.isEmpty());
        return;
    }
    QTRY_COMPARE(r.dat().DatabaseName(), first);
    const QStringList texts = r.fakes.messages.texts();
    // One message tells of the unreadable file. A note typed meanwhile adds a second, which comes
    // after it.
    QVERIFY2(texts.size() == (typed.isEmpty() ? 1 : 2) &&
                 texts.first().startsWith(
                     QStringLiteral("The book file %1 cannot be read: ").arg(other)),
             qPrintable(texts.join('|')));
    QCOMPARE(r.fakes.messages.shown[0].icon, Messages::Icon::Critical);
    if (!typed.isEmpty()) {
        QCOMPARE(texts.last(),
                 QStringLiteral("Your note could not be saved in the book file %1. It is on the "
                                "clipboard.")
                     .arg(other));
        // The clipboard text has CR LF line ends, so the single line feed before "100%" becomes
        // two characters and the rest stays as typed. The copy is there because replace() changes
        // the string it is called on.
        QCOMPARE(r.fakes.clipboard.value, QString(typed).replace('\n', "\r\n"));
    }
    QVERIFY(!note->document()->isModified());
    QCOMPARE(storedNote(first, 150), std::nullopt);
    QCOMPARE(r.currentId(), 150);
    QVERIFY(r.page().startsWith(QStringLiteral("Long book, page 150.")));
    QCOMPARE(scrollBar(r)->maximum(), 300);
    QVERIFY(opened.isEmpty());
    QVERIFY(r.w->isVisible());
    // The book it went back to stayed this window's all along.
    std::atomic<int> answer = -1;
    // The call blocks until it is answered, and the answer comes from this thread's event loop,
    // which QTRY_VERIFY keeps running. Called directly it would wait for itself. The value is -1
    // while waiting, then 0 for no and 1 for yes.
    std::thread client([&] { answer = SingleInstance(first).bringRunningForward(2000); });
    QTRY_VERIFY(answer >= 0);
    client.join();
    QCOMPARE(answer.load(), 1);
}

void tst_Books::notABookIsRefused_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("file");    // "text", "no table", "missing"
    QTest::addColumn<QString>("message"); // %1: the file's path
    for (const char* way : {"menu", "recent", "drop on the window"}) {
        QTest::addRow("%s: a text file", way)
            << way << "text"
            << "The book file %1 is not a book database (it is not an SQLite file, or it is "
               "damaged).";
        QTest::addRow("%s: an SQLite file without tblMain", way)
            << way << "no table"
            << "The book file %1 has no table tblMain.";
    }
    // Tried from the menu alone: the recent list leaves out a file that is gone, as recentBooks()
    // checks, so it could not be chosen there.
    QTest::newRow("menu: a file that is not there") << "menu"
                                                    << "missing"
                                                    << "Unable to find: %1";
}

void tst_Books::notABookIsRefused()
{
    QFETCH(QString, way);
    QFETCH(QString, file);
    QFETCH(QString, message);
    MainWindowFixture r(longBook());
    QVERIFY(r.opened);
    // Moves off the first page, so that a refused file that still reset the place would be noticed
    // below.
    scrollBar(r)->setValue(150);
    const QString page = r.page();
    const QString path = r.path(QStringLiteral("notes.velmora"));
    if (file == "text") {
        writeText(path, "Just some text.\n");
    } else if (file == "no table") {
        // A complete book that then loses its main table: the file is sound SQLite, so it gets
        // past the check that refuses the text file.
        makeBook(path, otherBook());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "drop");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP TABLE tblMain")));
        db.close();
        db = {};
        QSqlDatabase::removeDatabase("drop");
    }
    // A file listed as a recent book may have been replaced since by one that is none.
    openBy(r, way, path);

    QCOMPARE(r.fakes.messages.texts(), QStringList{message.arg(QDir::toNativeSeparators(path))});
    QCOMPARE(r.fakes.messages.shown[0].icon, Messages::Icon::Critical);
    QCOMPARE(r.dat().DatabaseName(), r.book);
    QCOMPARE(r.page(), page);
    QCOMPARE(r.currentId(), 150);
    QCOMPARE(scrollBar(r)->maximum(), 300);
    QVERIFY(r.w->isVisible());
}

void tst_Books::noteWrittenBeforeTheSwitch_data()
{
    QTest::addColumn<bool>("writable"); // false: another program holds the book's write lock
    QTest::newRow("the note is written, then the other book opens") << true;
    QTest::newRow("a note that cannot be written keeps the book open") << false;
}

void tst_Books::noteWrittenBeforeTheSwitch()
{
    QFETCH(bool, writable);
    MainWindowFixture r(longBook());
    QVERIFY(r.opened && r.activate());
    const QString other = r.path(QStringLiteral("other.velmora"));
    makeBook(other, otherBook());
    auto* note = control<QPlainTextEdit>(r.w.get(), "txtNote");
    note->setFocus();
    // With everything selected, the typed text replaces the note of the row instead of adding to
    // it.
    note->selectAll();
    // The fake clock is not advanced before the switch, so the delayed save cannot be what stores
    // this text. The switch itself has to do it.
    QTest::keyClicks(note, QStringLiteral("typed just now"));
    QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "locker");
    const auto release = qScopeGuard([&locker] {
        // In the writable case the connection is never opened, so there is no transaction to end
        // and just the name is removed.
        if (locker.isOpen()) {
            locker.rollback();
            locker.close();
        }
        locker = QSqlDatabase();
        QSqlDatabase::removeDatabase("locker");
    });
    if (!writable) {
        locker.setDatabaseName(r.book);
        QVERIFY(locker.open());
        QVERIFY(QSqlQuery(locker).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }

    openBy(r, "menu", other);

    if (!writable) {
        QCOMPARE(r.dat().DatabaseName(), r.book);
        QCOMPARE(r.fakes.messages.shown.size(), 1);
        QVERIFY(r.fakes.messages.shown[0].text.startsWith(
            QStringLiteral("Your note could not be saved in the book file ")));
        // The book did not take the note, so the box must still hold it, and the other book must
        // not have replaced it.
        QCOMPARE(note->toPlainText(), QStringLiteral("typed just now"));
        return;
    }
    QCOMPARE(r.dat().DatabaseName(), other);
    QCOMPARE(storedNote(r.book, 1), std::optional<QString>(QStringLiteral("typed just now")));
    // Both books have a row with ID 1, so a note saved after the switch instead of before would
    // land in the wrong book without any error.
    QCOMPARE(storedNote(other, 1), std::nullopt);
    QVERIFY(note->toPlainText() != QStringLiteral("typed just now"));
    // Typing in the new book is kept as it always is, a moment after the last key.
    note->setFocus();
    note->selectAll();
    QTest::keyClicks(note, QStringLiteral("in the other book"));
    // The delay runs on the fake clock, so moving it on by 2000 brings the save at once, without a
    // real wait.
    r.fakes.clock.advance(2000);
    QCOMPARE(storedNote(other, 1), std::optional<QString>(QStringLiteral("in the other book")));
    QVERIFY(r.fakes.messages.shown.isEmpty());
}

void tst_Books::placePerBook()
{
    MainWindowFixture r(longBook());
    QVERIFY(r.opened);
    const QString first = r.book;
    const QString other = r.path(QStringLiteral("other.velmora"));
    makeBook(other, otherBook());
    scrollBar(r)->setValue(150);
    QCOMPARE(r.currentId(), 150);

    openBy(r, "menu", other);
    // The other book's place was never taken (and it has no row 150): its first page.
    QCOMPARE(r.currentId(), 1);
    // Leaving a book stores its place: 150 for the first, now 4 for the other. The move to 5
    // further down is followed by no switch, so closing the window has to store that one.
    r.dat().FindFirst(Criterion::idEquals(4));
    openBy(r, "menu", first);
    QCOMPARE(r.currentId(), 150);
    openBy(r, "recent", other);
    QCOMPARE(r.currentId(), 4);
    r.dat().FindFirst(Criterion::idEquals(5));
    QVERIFY(r.w->close());

    // Group Settings keeps its 50 keys; the books are in group Session.
    {
        QSettings saved(r.settings.fileName(), QSettings::IniFormat);
        saved.beginGroup(QStringLiteral("Settings"));
        QCOMPARE(saved.childKeys().size(), 50);
        // Without this the "Session/..." keys below would be looked up inside the group Settings.
        saved.endGroup();
        QCOMPARE(sessionKeys(r.settings),
                 QStringList({QStringLiteral("Frame"), QStringLiteral("Geometry"),
                              QStringLiteral("LastBook"), QStringLiteral("LastID"),
                              QStringLiteral("NoteHeight"), QStringLiteral("Places"),
                              QStringLiteral("RecentBooks")}));
        QCOMPARE(saved.value(QStringLiteral("Session/LastBook")).toString(), bookKey(other));
        QCOMPARE(saved.value(QStringLiteral("Session/LastID")).toString(), QStringLiteral("5"));
        // An entry is the row ID, a blank and the book's key. The book open at the close is not
        // among them, as its place, 5, is in LastID.
        QCOMPARE(saved.value(QStringLiteral("Session/Places")).toStringList(),
                 QStringList{QStringLiteral("150 ") + bookKey(first)});
        QCOMPARE(saved.value(QStringLiteral("Session/RecentBooks")).toStringList(),
                 QStringList({bookKey(other), bookKey(first)}));
    }

    // Started again on either book, the window comes back to that book's own place.
    for (const auto& [book, place] : {std::pair{other, qint64(5)}, std::pair{first, qint64(150)}}) {
        // The new window shares the fixture's state and context and is built before the assignment
        // destroys the old one.
        r.w = std::make_unique<frmMain>(r.state, r.context);
        r.w->setDatabaseCandidates({{first, first}});
        // Without an argument the candidates decide, so the second round opens the first book
        // although the session last recorded the other one.
        if (book == other)
            r.w->setBookArgument(other);
        QVERIFY(r.w->Form_Load());
        r.w->show();
        QVERIFY(r.w->openBook());
        QCOMPARE(r.dat().DatabaseName(), book);
        QCOMPARE(r.currentId(), place);
    }
    QVERIFY(r.fakes.messages.shown.isEmpty());
}

void tst_Books::recentBooks()
{
    MainWindowFixture r(longBook());
    QVERIFY(r.opened);
    QStringList books;
    for (int i = 1; i <= 6; ++i) {
        // Prepending keeps the newest first: books[0] ends as "book & 6" and books[5] as "book &
        // 1". The ampersand is there for the check of the menu text.
        books.prepend(r.path(QStringLiteral("book & %1.velmora").arg(i)));
        makeBook(books.first(), otherBook());
        openBy(r, "menu", books.first());
        QCOMPARE(r.dat().DatabaseName(), books.first());
    }
    auto* menu = control<QMenu>(r.w.get(), "mnuFileRecent");
    QCOMPARE(menu->title(), QStringLiteral("Recent &Books"));
    auto listed = [&] {
        Q_EMIT menu->aboutToShow();
        QStringList out;
        for (QAction* entry : menu->actions()) {
            // Hidden entries are not part of the list the user sees, so they are skipped.
            if (entry->isVisible())
                out << entry->statusTip() + (entry->isChecked() ? " (x)" : "");
        }
        return out;
    };
    // The last five, newest first, the one open checked; the first book has left the list.
    QStringList expected;
    // Seven books have been open, the fixture's own and six more. Five stay, "book & 6" down to
    // "book & 2".
    for (int i = 0; i < 5; ++i)
        expected << bookKey(books[i]) + (i == 0 ? " (x)" : "");
    QCOMPARE(listed(), expected);
    // In a menu text a single ampersand marks the access key, so one in the path has to be
    // doubled: entry 1 reads "&2 " and a path ending in "book && 5.velmora".
    QCOMPARE(control<QAction>(r.w.get(), "mnuRecentBook", 1)->text(),
             QStringLiteral("&2 ") + QDir::toNativeSeparators(books[1]).replace("&", "&&"));

    // A book that is gone leaves the list; choosing the open one changes nothing.
    QVERIFY(QFile::remove(books[2]));
    expected.removeAt(2);
    QCOMPARE(listed(), expected);
    control<QAction>(r.w.get(), "mnuRecentBook", 0)->trigger();
    QCOMPARE(r.dat().DatabaseName(), books[0]);
    QCOMPARE(listed(), expected);
    // Choosing another reopens it, which puts it first.
    control<QAction>(r.w.get(), "mnuRecentBook", 2)->trigger();
    // With "book & 4" gone the entries were 6, 5, 3 and 2, so entry 2 was "book & 3", which is
    // books[3]. Moved to the front, it gives 3, 6, 5, 2.
    QCOMPARE(r.dat().DatabaseName(), books[3]);
    QCOMPARE(listed(), QStringList({bookKey(books[3]) + " (x)", bookKey(books[0]),
                                    bookKey(books[1]), bookKey(books[4])}));
    QVERIFY(r.fakes.messages.shown.isEmpty());
    // The Open Book entry has its own access key and no shortcut of another File entry.
    QAction* open = control<QAction>(r.w.get(), "mnuFileOpenBook");
    QCOMPARE(open->text(), QStringLiteral("&Open Book..."));
    QCOMPARE(r.fakes.dialogs.calls.last(), QStringLiteral("open:Open Book"));
    QList<QChar> keys;
    for (QAction* entry : control<QMenu>(r.w.get(), "mnuMain", 0)->actions()) {
        // mnemonic() gives Alt plus the marked letter, and an empty sequence for an entry without
        // one, such as a separator. The letter alone is compared, and a repeated one fails with
        // the text of the second entry.
        const QKeySequence key = QKeySequence::mnemonic(entry->text());
        if (!key.isEmpty()) {
            QVERIFY2(!keys.contains(QChar(key[0].key())), qPrintable(entry->text()));
            keys << QChar(key[0].key());
        }
    }
}

void tst_Books::bookArgument_data()
{
    QTest::addColumn<QString>("argument"); // relative to the book's folder, made current
    QTest::addColumn<QString>("file");     // what is there: "book", "text" or nothing
    QTest::addColumn<QString>("message");  // %1: the absolute path
    QTest::newRow("a relative path") << "other.velmora"
                                     << "book"
                                     << "";
    QTest::newRow("a relative path with folders") << "./sub/../other.velmora"
                                                  << "book"
                                                  << "";
    QTest::newRow("an absolute path") << "/"
                                      << "book"
                                      << "";
    QTest::newRow("a missing file") << "gone.velmora"
                                    << ""
                                    << "Unable to find: %1";
    QTest::newRow("a text file")
        << "other.velmora"
        << "text"
        << "The book file %1 is not a book database (it is not an SQLite file, or it is damaged).";
}

void tst_Books::bookArgument()
{
    QFETCH(QString, argument);
    QFETCH(QString, file);
    QFETCH(QString, message);
    MainWindowFixture r;
    makeBook(r.book, longBook()); // the book the search would find
    // "/" is just a mark for the row that passes the full path of other.velmora. The other rows
    // pass their argument as it stands.
    const QString absolute = r.path(argument == "/" ? QStringLiteral("other.velmora") : argument);
    const QString path = QFileInfo(absolute).absoluteFilePath();
    // The folder has to exist for "./sub/../other.velmora" to be found, as the file system may
    // look up each part of a path in turn.
    QVERIFY(QDir().mkpath(r.path(QStringLiteral("sub"))));
    if (file == "book")
        makeBook(path, otherBook());
    else if (file == "text")
        writeText(path, "Not a book.\n");
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(r.dir.path()));
    r.w = std::make_unique<frmMain>(r.state, r.context);
    r.w->setDatabaseCandidates({{r.book, r.book}});
    r.w->setBookArgument(argument == "/" ? path : argument);
    // The current folder is put back before Form_Load(), so a relative argument has to be made
    // absolute when it is set. Resolved later, it would point into the wrong folder.
    QVERIFY(QDir::setCurrent(before));
    const bool loaded = r.w->Form_Load();
    if (message.isEmpty()) {
        QVERIFY(loaded);
        r.w->show();
        QVERIFY(r.w->openBook());
        QCOMPARE(r.dat().DatabaseName(), QDir::cleanPath(path));
        QVERIFY(r.page().startsWith(QStringLiteral("Other book, paragraph 1.")));
        QVERIFY(r.fakes.messages.shown.isEmpty());
    } else {
        // The candidate is a good book that would open, so a failed load shows that a bad argument
        // is reported and not quietly replaced by it.
        QVERIFY(!loaded);
        QCOMPARE(r.fakes.messages.texts(), QStringList{message.arg(QDir::cleanPath(path))});
        QCOMPARE(r.fakes.messages.shown[0].icon, Messages::Icon::Critical);
    }
}

void tst_Books::onePerBook()
{
    MainWindowFixture r(longBook());
    QVERIFY(r.opened);
    const QString other = r.path(QStringLiteral("other.velmora"));
    makeBook(other, otherBook());
    const QString third = r.path(QStringLiteral("third.velmora"));
    makeBook(third, otherBook());
    auto mine = std::make_unique<SingleInstance>(r.book);
    QVERIFY(mine->listen());
    r.w->keepOnePerBook(std::move(mine));

    // Another program has the other book open: it comes forward, and this window keeps its own.
    std::atomic<bool> asked = false;
    QThread thread;
    SingleInstance* holder = nullptr;
    std::atomic<bool> listening = false;
    // With no receiver object given, the lambda runs in the thread that emits started(), which is
    // the new one. The holder thus belongs to that thread and is served by its event loop, and the
    // flags shared with this thread are atomic.
    connect(&thread, &QThread::started, [&] {
        holder = new SingleInstance(other);
        connect(holder, &SingleInstance::activationRequested, [&] { asked = true; });
        listening = holder->listen();
    });
    thread.start();
    // The open must not be tried before the holder listens, or the book would seem free.
    QTRY_VERIFY(listening);
    QVERIFY(!r.w->openBookFile(other));
    QCOMPARE(r.dat().DatabaseName(), r.book);
    QTRY_VERIFY(asked);
    QVERIFY(r.fakes.messages.shown.isEmpty());
    // The holder is deleted in its own thread while that still runs its event loop. The blocking
    // call makes sure it is gone before quit() ends the loop.
    QMetaObject::invokeMethod(
        holder, [&] { delete holder; }, Qt::BlockingQueuedConnection);
    thread.quit();
    QVERIFY(thread.wait(5000));

    // Opened here, a book is this window's: a later start on it brings this window forward,
    // and the book it left is free.
    QVERIFY(r.w->openBookFile(third));
    r.dat().waitUntilRead(); // the book it left is let go once this one is read whole
    // Asked from a thread of its own, as this one must answer.
    auto askFrom = [](const QString& book) -> bool {
        std::atomic<int> answer = -1;
        std::thread client([&] { answer = SingleInstance(book).bringRunningForward(2000); });
        // qWait keeps this thread's events running so that the window can answer. The loop allows
        // up to 500 times 10 ms, 5 seconds, which is longer than the 2000 ms given to the client.
        for (int i = 0; i < 500 && answer < 0; ++i)
            QTest::qWait(10);
        client.join();
        return answer == 1;
    };
    QVERIFY(askFrom(third));
    // Nobody answers for the book the window left, so another program could now open it as its
    // own.
    QVERIFY(!askFrom(r.book));
}

QTEST_MAIN(tst_Books)
#include "tst_books.moc"
