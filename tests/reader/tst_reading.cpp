// Reading by keyboard: screen pages, the scroll bar that follows the reader, the editing keys
// of the boxes, and the place kept from one start to the next.
#include "BookmarksInstall.h"
#include "MainWindowFixture.h"
#include "OutputInstall.h"
#include "SearchInstall.h"
#include "Settings.h"
#include "Twips.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Odd ids give "Paragraph 1 odd." and even ids "Paragraph 2.", so each text names its row and a
// page's text shows which rows are on it.
QString body(qint64 id)
{
    return QStringLiteral("Paragraph %1%2.").arg(id).arg(id % 2 ? " odd" : "");
}

// Ten paragraphs, two to a printed page (3 to 7); the odd ones answer the query "*odd*".
std::vector<BookRow> tenRows()
{
    std::vector<BookRow> rows;
    // Integer division pairs the rows: ids 1 and 2 get 3 + 0 = page 3, ids 9 and 10 get 3 + 4 =
    // page 7. The sections Top and Bottom sit on the first and last row, which lets a choice in
    // the section combo be told from a page turn.
    for (qint64 id = 1; id <= 10; ++id)
        rows.push_back(row(id, 3 + (id - 1) / 2, body(id),
                           id == 1    ? std::optional<QString>("Top")
                           : id == 10 ? std::optional<QString>("Bottom")
                                      : std::nullopt));
    return rows;
}

// The page that begins with the record set's paragraph at index first.
QString pageFrom(const QList<qint64>& ids, qsizetype first, int perPage)
{
    // The loop also stops at the end of ids, so a short last page comes out short: with ten ids
    // and three a page, index 9 gives one paragraph. The index must not be negative; the callers
    // compare the current id first, before they look it up with indexOf.
    QString text;
    for (qsizetype i = first; i < ids.size() && i < first + perPage; ++i)
        text += body(ids[i]) + "\n\n";
    return text;
}

qint64 pageOf(MainWindowFixture& r)
{
    // Gives the printed page of the current row, not a count of screen pages. The result is
    // dereferenced unchecked, so a row must be current.
    return r.dat().currentRow()->page;
}

void query(MainWindowFixture& r, const QString& pattern)
{
    // Sets the flag and the record source directly, without going through the window's query
    // controls. QVERIFY returns from this helper alone: a failed Refresh marks the test as failed,
    // but the caller runs on.
    r.state.gQueryActive = true;
    r.dat().setRecordSource(RecordSource::bodyQuery({{QueryTerm::Join::None, pattern}}));
    QVERIFY(r.dat().Refresh());
}

// Another program holds the book's write lock, so that a note cannot be written.
struct WriteLock {
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write; other
    // connections are then refused when they try to write. If opening or locking fails, locked
    // stays false, and the test must check it, or it would run with no lock held.
    explicit WriteLock(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "lock");
        db.setDatabaseName(path);
        locked = db.open() && QSqlQuery(db).exec("BEGIN IMMEDIATE");
    }
    ~WriteLock()
    {
        {
            // The inner block destroys this handle before removeDatabase runs; Qt complains about
            // a connection still in use if a QSqlDatabase copy outlives it.
            QSqlDatabase db = QSqlDatabase::database("lock");
            QSqlQuery(db).exec("ROLLBACK");
            db.close();
        }
        QSqlDatabase::removeDatabase("lock");
    }
    bool locked = false;
};

// Reads through a connection of its own, so it sees what has been committed to the file and not
// what the window still holds. A null note, a missing row and a failed open all give an empty
// string.
QString noteInFile(const QString& path, qint64 id)
{
    QString note;
    {
        // As in WriteLock, the handle and the query must be gone before the connection is removed,
        // hence the nested scope. The name "read" differs from "lock", so neither connection
        // replaces the other.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "read");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare("SELECT note FROM tblMain WHERE ID = ?");
            q.addBindValue(id);
            if (q.exec() && q.next())
                note = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("read");
    return note;
}

void typeNote(MainWindowFixture& r, const QString& text)
{
    auto* note = control<QPlainTextEdit>(r.w.get(), "txtNote");
    // The order matters: setPlainText clears the document's modified flag, so the flag is set
    // afterwards to make the text count as an edit by the reader.
    note->setPlainText(text);
    note->document()->setModified(true);
}

// Selects the first occurrence of word in the box.
void selectWord(QWidget* box, const QString& word)
{
    // The word must occur in the box, since the result of indexOf is used unchecked. In "a word to
    // keep", "word" starts at 2 and is 4 long, so characters 2 to 5 are selected.
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setSelection(int(line->text().indexOf(word)), int(word.size()));
        return;
    }
    auto* edit = qobject_cast<QPlainTextEdit*>(box);
    QTextCursor cursor = edit->textCursor();
    // The first setPosition moves both ends of the selection to the start of the word; the second,
    // with KeepAnchor, moves the caret alone and so spans the word. The cursor is a copy, so the
    // selection shows once setTextCursor hands it back.
    cursor.setPosition(int(edit->toPlainText().indexOf(word)));
    cursor.setPosition(cursor.position() + int(word.size()), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

QString boxText(QWidget* box)
{
    // Handles the same two box types as selectWord; another widget type would leave the last cast
    // null.
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    return qobject_cast<QPlainTextEdit*>(box)->toPlainText();
}

void installAll(MainForm& main)
{
    installSearch(main);
    installBookmarks(main);
    installOutput(main);
}
} // namespace

// Each test builds its own MainWindowFixture, sends real key events to a focused widget and then
// compares the current row with what the window shows. A slot ending in _data supplies the rows
// for the slot of the same name. Settings that shape the pages, such as ParagraphsPerPage, are put
// in the state before open().
class tst_Reading : public QObject
{
    Q_OBJECT
private slots:
    // Three paragraphs a page: 1-3, 4-6, 7-9, 10; under the query "*odd*": 1 3 5, 7 9.
    void pagingKeys_data()
    {
        // The focus column holds a control's full name, index included, as in "cmdFind_0". Keys
        // and modifiers travel as int and are cast back to the Qt enums just before the key is
        // sent.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("inQuery");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("shown"); // the first paragraph of the page shown after the key
        QTest::addColumn<bool>("moves");
        const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
        const int pgDn = Qt::Key_PageDown, pgUp = Qt::Key_PageUp, space = Qt::Key_Space;
        // The typed parameters turn the literals into qint64 and bool. QTest wants the type of
        // each streamed value to match its column exactly, so a bare int would not do for start or
        // shown.
        auto add = [](const char* name, const char* focus, int key, int mods, bool inQuery,
                      qint64 start, qint64 shown, bool moves = true) {
            QTest::newRow(name) << QString(focus) << key << mods << inQuery << start << shown
                                << moves;
        };
        // With 1 to 3 on screen, the next page starts at the first paragraph not yet shown, 4.
        add("PgDn in the page box: after the last shown", "txtMain", pgDn, none, false, 1, 4);
        add("PgDn in the middle of the book", "txtMain", pgDn, none, false, 4, 7);
        add("PgDn to the short last page", "txtMain", pgDn, none, false, 7, 10);
        add("PgDn on the last page: nothing moves", "txtMain", pgDn, none, false, 10, 10, false);
        // From 8 the page is 8, 9, 10 and already holds the last row, so there is nothing after
        // it. From 7 the page stops at 9, and PgDn still goes on to 10 alone.
        add("PgDn where the page ends at the last row", "txtMain", pgDn, none, false, 8, 8, false);
        add("PgUp: the page ending before the first shown", "txtMain", pgUp, none, false, 7, 4);
        // Three rows back from 2 would lie before the book, so the page is held at paragraph 1.
        add("PgUp near the start: the first page", "txtMain", pgUp, none, false, 2, 1);
        add("PgUp on the first page: nothing moves", "txtMain", pgUp, none, false, 1, 1, false);
        add("Space in the page box", "txtMain", space, none, false, 4, 7);
        add("Shift+Space in the page box", "txtMain", space, shift, false, 4, 1);
        // Ctrl+End fills the page backwards from row 10, giving 8, 9, 10. This differs from paging
        // down from 1, which ends on 10 alone.
        add("Ctrl+End: the page ending with the last row", "txtMain", Qt::Key_End, ctrl, false, 1,
            8);
        add("Ctrl+Home: the first page", "txtMain", Qt::Key_Home, ctrl, false, 7, 1);
        add("keypad PgDn", "txtMain", pgDn, Qt::KeypadModifier, false, 1, 4);
        add("PgDn on a find button", "cmdFind_0", pgDn, none, false, 1, 4);
        add("PgUp on a data control arrow", "cmdNext", pgUp, none, false, 7, 4);
        add("PgDn on the scroll bar: a screen page, not five printed ones", "hsbMain", pgDn, none,
            false, 1, 4);
        add("PgDn on an option button", "optFind_0", pgDn, none, false, 1, 4);
        // Paging counts rows of the record set, not ids: the query holds 1, 3, 5, 7, 9, so the
        // page after 1, 3, 5 starts at 7, and the last full page starts at 5.
        add("under a query: its next page", "txtMain", pgDn, none, true, 1, 7);
        add("under a query: its last page", "txtMain", Qt::Key_End, ctrl, true, 1, 5);
        add("under a query: back to its first", "txtMain", pgUp, none, true, 7, 1);
        add("under a query, on its last page: nothing moves", "txtMain", pgDn, none, true, 7, 7,
            false);
        add("PgDn in the note box is the box's own", "txtNote", pgDn, none, false, 1, 1, false);
        add("PgDn in the find box is the box's own", "txtFind", pgDn, none, false, 1, 1, false);
        // Here the combo's own use of PgDn selects the section Bottom, and that choice moves the
        // reader to paragraph 10. A page turn would have given 4.
        add("PgDn in the section combo chooses Bottom", "cmbGoto", pgDn, none, false, 1, 10);
        // Space is a page key in the page box, but on a button it keeps its usual meaning of a
        // press, so cmdNext goes on one row, to 2, and not one page, to 4.
        add("Space on an arrow presses it: one paragraph", "cmdNext", space, none, false, 1, 2);
        add("Ctrl+End on a button is no page key", "cmdFind_0", Qt::Key_End, ctrl, false, 1, 1,
            false);
    }
    void pagingKeys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, inQuery);
        QFETCH(qint64, start);
        QFETCH(qint64, shown);
        QFETCH(bool, moves);
        MainWindowFixture r(tenRows());
        QVERIFY(r.opened);
        if (inQuery)
            query(r, "*odd*");
        r.dat().FindFirst(Criterion::idEquals(start));
        // Keyboard focus needs an active window, so activation comes before setFocus, and hasFocus
        // is checked before a key is sent.
        QVERIFY(r.activate());
        QWidget* box = control<QWidget>(r.w.get(), focus);
        QVERIFY(box);
        box->setFocus();
        QVERIFY(box->hasFocus());
        // The spy is made after the start row has been found, so it counts repositioning caused by
        // the key alone.
        QSignalSpy spy(&r.dat(), &DataControl::repositioned);
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(r.currentId(), shown);
        // An unchanged id could also come from a reposition to the same row; the spy rules that
        // out for keys that must do nothing.
        if (!moves)
            QCOMPARE(spy.count(), 0);
        const QList<qint64> ids = r.ids();
        // The id was compared above, so the page text expected here starts at the row known to be
        // current and checks that the box was redrawn for it.
        QCOMPARE(r.page(), pageFrom(ids, ids.indexOf(shown), r.state.gDisplay.ParagraphsPerPage));
        // Either caption form passes: a single page number at the end, or a range starting with
        // it. Paragraphs 1 to 3 lie on printed pages 3 and 4, while 10 alone lies on page 7.
        QVERIFY(r.w->caption().endsWith(QString("p.%1").arg(pageOf(r))) ||
                r.w->caption().contains(QString("pp.%1-").arg(pageOf(r))));
        QCOMPARE(control<QScrollBar>(r.w.get(), "hsbMain")->value(), pageOf(r));
        QVERIFY(r.fakes.messages.shown.isEmpty());
    }

    void pagingKeysKeepAnUnsavedNote_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<qint64>("after");
        // All three keys have somewhere to go from paragraph 4: forward to 7, back to 1, or to the
        // last full page at 8. A key that was simply ignored would therefore fail the second half
        // of the test.
        QTest::newRow("PgDn") << int(Qt::Key_PageDown) << int(Qt::NoModifier) << qint64(7);
        QTest::newRow("Shift+Space") << int(Qt::Key_Space) << int(Qt::ShiftModifier) << qint64(1);
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << qint64(8);
    }
    void pagingKeysKeepAnUnsavedNote()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(qint64, after);
        MainWindowFixture r(tenRows());
        r.dat().FindFirst(Criterion::idEquals(4));
        QVERIFY(r.activate());
        auto* page = control<QPlainTextEdit>(r.w.get(), "txtMain");
        page->setFocus();
        typeNote(r, "not yet saved");
        const QString before = r.page();
        {
            // The lock lasts for this one key press. Leaving the block rolls it back, so the file
            // can be read below and the second press can write.
            WriteLock lock(r.book);
            QVERIFY(lock.locked);
            QTest::keyClick(page, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        // A failed save must call off the move: row, page text and typed note all stay, and one
        // message is shown. Had the row changed, the text in the note box would have been lost.
        QCOMPARE(r.currentId(), 4);
        QCOMPARE(r.page(), before);
        QCOMPARE(r.w->noteText(), QString("not yet saved"));
        QCOMPARE(r.fakes.messages.shown.size(), 1);
        QVERIFY(r.fakes.messages.shown[0].text.startsWith("Your note could not be saved"));
        QCOMPARE(r.fakes.messages.shown[0].icon, Messages::Icon::Exclamation);
        // Reading the file itself shows that nothing was written, whatever the box displays.
        QCOMPARE(noteInFile(r.book, 4), QString());

        // With the lock gone, the same key saves the note and turns the page.
        QCoreApplication::processEvents();
        QTest::keyClick(page, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(r.currentId(), after);
        // The note must land on paragraph 4, the row being left, though the window now stands on
        // another. The message count stays at the one from the failed attempt.
        QCOMPARE(noteInFile(r.book, 4), QString("not yet saved"));
        QCOMPARE(r.fakes.messages.shown.size(), 1);
    }

    // PgDn from the first page to the last shows every paragraph once, in order; PgUp walks the
    // same pages back.
    void readingTheWholeBook_data()
    {
        QTest::addColumn<int>("perPage");
        // The sizes cover different endings for 23 paragraphs: one a page gives 23 pages, three
        // gives 8 with 2 on the last, seven gives 4 with 2 on the last, ten gives 3 with 3 on the
        // last.
        for (int n : {1, 3, 7, 10})
            QTest::newRow(qPrintable(QString("%1 a page").arg(n))) << n;
    }
    void readingTheWholeBook()
    {
        QFETCH(int, perPage);
        std::vector<BookRow> rows;
        // Ids run 3, 6, 9 up to 69, so paging that added to an id instead of counting rows would
        // miss the next page.
        for (qint64 id = 1; id <= 23; ++id)
            rows.push_back(row(id * 3, 3 + id / 4, body(id * 3)));
        MainWindowFixture r;
        r.state.gDisplay.ParagraphsPerPage = perPage;
        QVERIFY(r.open(rows));
        QVERIFY(r.activate());
        auto* page = control<QPlainTextEdit>(r.w.get(), "txtMain");
        page->setFocus();
        QStringList pages{r.page()};
        // The walk ends when a key leaves the text unchanged, which marks the last page, since no
        // two pages share a text. At one a page that takes 23 presses; the limit of 30 leaves room
        // and still ends a walk that fails to stop.
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(page, Qt::Key_PageDown);
            if (r.page() == pages.last())
                break;
            pages << r.page();
        }
        QString all;
        for (qint64 id = 1; id <= 23; ++id)
            all += body(id * 3) + "\n\n";
        // Joining the pages and comparing with the whole book catches skipped, repeated and
        // misplaced paragraphs in one step.
        QCOMPARE(pages.join(QString()), all);
        // Rounds the division up: for three a page, (23 + 2) / 3 = 8.
        QCOMPARE(pages.size(), (23 + perPage - 1) / perPage);
        QStringList back{r.page()};
        // One press fewer than there are pages, because back already starts with the last one.
        // Prepending puts the backward walk into reading order, so both lists can be compared
        // directly.
        for (int i = 1; i < pages.size(); ++i) {
            QTest::keyClick(page, Qt::Key_PageUp);
            back.prepend(r.page());
        }
        QCOMPARE(back, pages);
        QVERIFY(r.fakes.messages.shown.isEmpty());
    }

    void scrollBarTakesTheFocus()
    {
        MainWindowFixture r(tenRows());
        QVERIFY(r.activate());
        auto* bar = control<QScrollBar>(r.w.get(), "hsbMain");
        control<QWidget>(r.w.get(), "cmdLast")->setFocus();
        // The key goes to whatever widget holds the focus, so the test follows the window's real
        // tab order from cmdLast to the bar.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), bar);
        // The arrow keys step by printed page, not by screen page: page 3 to 4 to 5, each time
        // landing on that page's first paragraph, then back to 4.
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(r.currentId(), 3); // the first paragraph of page 4
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(r.currentId(), 5);
        QTest::keyClick(bar, Qt::Key_Left);
        QCOMPARE(r.currentId(), 3);
        QCOMPARE(bar->value(), 4);
    }

    // Pages with a paragraph: 3, 4, 6, 10, 12, 13, 40, 94 (ID = page); the bodies of 3, 10 and
    // 40 answer the query "*x*". After each move the thumb stands on the page shown, and the
    // bar's right arrow goes on from there.
    void thumbFollowsTheReader_data()
    {
        // The thumb column is the page expected after the action, and afterRightArrow the next
        // page that has a paragraph. From 6 the arrow gives 10, because pages 7 to 9 are empty.
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("thumb");
        QTest::addColumn<qint64>("afterRightArrow");
        QTest::newRow("go to page") << "goto 12" << qint64(12) << qint64(13);
        QTest::newRow("find") << "find Page 10" << qint64(10) << qint64(12);
        QTest::newRow("bookmark") << "bookmark 6" << qint64(6) << qint64(10);
        // UnQuery is expected to return to the first row of the whole book, page 3, from where the
        // arrow reaches 4, a page the query left out.
        QTest::newRow("unquery") << "unquery" << qint64(3) << qint64(4);
        QTest::newRow("screen page") << "pgdn" << qint64(6) << qint64(10);
        QTest::newRow("a page with nothing: where the reader landed")
            << "bar 7" << qint64(10) << qint64(12);
    }
    void thumbFollowsTheReader()
    {
        QFETCH(QString, action);
        QFETCH(qint64, thumb);
        QFETCH(qint64, afterRightArrow);
        std::vector<BookRow> rows;
        for (int page : {3, 4, 6, 10, 12, 13, 40, 94}) {
            const bool x = page == 3 || page == 10 || page == 40;
            rows.push_back(row(page, page, QString("Page %1 %2.").arg(page).arg(x ? "x" : "o")));
        }
        MainWindowFixture r;
        r.state.gDisplay.ParagraphsPerPage = 2;
        // Fills bookmark slot 0 before the window opens; the id 6 is a row of this book.
        r.state.gBookmarkText[0] = "six";
        r.state.gBookmarkSection[0] = " ";
        r.state.gBookmarkPage[0] = "6";
        r.state.gBookmarkID[0] = "6";
        QVERIFY(r.open(rows, installAll, MainWindowFixture::When::BeforeLoad));
        QVERIFY(r.activate());
        auto* bar = control<QScrollBar>(r.w.get(), "hsbMain");
        // Takes everything after the first space, so "find Page 10" searches for "Page 10";
        // actions of one word give an empty argument.
        const QString argument = action.section(' ', 1);
        if (action.startsWith("goto")) {
            control<QAction>(r.w.get(), "mnuTools", 4)->trigger();
            QWidget* g = topLevel<QWidget>("frmGoto");
            QVERIFY(g);
            auto* combo = control<QComboBox>(g, "cmbPage");
            combo->lineEdit()->setText(argument);
            control<QPushButton>(g, "cmdGoto", 0)->click();
        } else if (action.startsWith("find")) {
            control<QLineEdit>(r.w.get(), "txtFind")->setText(argument);
            control<QPushButton>(r.w.get(), "cmdFind", 0)->click();
        } else if (action.startsWith("bookmark")) {
            // Menu index 3 is expected to open the bookmark kept in slot 0.
            control<QAction>(r.w.get(), "mnuBookMark", 3)->trigger();
        } else if (action == "unquery") {
            query(r, "*x*");
            // Moving to the last match puts the thumb on 40 first, so UnQuery has to bring it back
            // to 3. Without this step the thumb would already stand on the expected page.
            r.dat().MoveLast();
            QCOMPARE(bar->value(), 40);
            control<QPushButton>(r.w.get(), "cmdQuery", 1)->click();
        } else if (action == "pgdn") {
            control<QWidget>(r.w.get(), "txtMain")->setFocus();
            QTest::keyClick(control<QWidget>(r.w.get(), "txtMain"), Qt::Key_PageDown);
        } else if (action.startsWith("bar")) {
            // Page 7 has no paragraph: the reader lands on 10, and the bar must be corrected from
            // 7 to 10.
            bar->setValue(argument.toInt());
        }
        QCOMPARE(pageOf(r), thumb);
        QCOMPARE(bar->value(), thumb);
        QVERIFY(!control<QWidget>(r.w.get(), "cmdLocate")->isVisible());
        // The step starts from the bar's own value, so a thumb left behind shows up here: after
        // going to page 12, a bar still on 3 would step to 4 and not to 13.
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(r.currentId(), afterRightArrow);
        QCOMPARE(bar->value(), afterRightArrow);
        QVERIFY(r.fakes.messages.shown.isEmpty());
    }

    // Ctrl+C and Ctrl+X belong to the box while it holds a selection, to Edit > Copy and
    // File > Exit while it does not; Ctrl+A is always Add Bookmark.
    void editingKeys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("selected");
        // The outcome tells which side handled the key: "copied" and "cut" are the box's own work,
        // while "copied by the menu", "copy message", "exit" and "bookmark" are window commands.
        QTest::addColumn<QString>("outcome");
        QTest::newRow("note box, selection: Ctrl+C copies it")
            << "txtNote" << int(Qt::Key_C) << true << "copied";
        QTest::newRow("note box, selection: Ctrl+X cuts it")
            << "txtNote" << int(Qt::Key_X) << true << "cut";
        QTest::newRow("note box, nothing selected: Ctrl+C is Edit > Copy")
            << "txtNote" << int(Qt::Key_C) << false << "copy message";
        QTest::newRow("note box, nothing selected: Ctrl+X is File > Exit")
            << "txtNote" << int(Qt::Key_X) << false << "exit";
        QTest::newRow("note box, selection: Ctrl+A is Add Bookmark")
            << "txtNote" << int(Qt::Key_A) << true << "bookmark";
        QTest::newRow("find box, selection: Ctrl+C copies it")
            << "txtFind" << int(Qt::Key_C) << true << "copied";
        QTest::newRow("find box, selection: Ctrl+X cuts it")
            << "txtFind" << int(Qt::Key_X) << true << "cut";
        QTest::newRow("find box, nothing selected: Ctrl+X is File > Exit")
            << "txtFind" << int(Qt::Key_X) << false << "exit";
        QTest::newRow("page box, selection: Ctrl+C is Edit > Copy")
            << "txtMain" << int(Qt::Key_C) << true << "copied by the menu";
    }
    void editingKeys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, selected);
        QFETCH(QString, outcome);
        MainWindowFixture r(tenRows(), installOutput);
        QStringList bookmarkCalls;
        // Replaces the bookmark command with a recorder, so Ctrl+A is seen as a call with index 0
        // and nothing is really added.
        r.w->setCommand(Command::BookMark, [&](int i) { bookmarkCalls << QString::number(i); });
        QVERIFY(r.activate());
        QWidget* box = control<QWidget>(r.w.get(), focus);
        if (focus == "txtNote")
            typeNote(r, "a word to keep");
        else if (focus == "txtFind")
            control<QLineEdit>(r.w.get(), focus)->setText("a word to keep");
        box->setFocus();
        const QString word = focus == "txtMain" ? "Paragraph 2" : "word";
        if (selected)
            selectWord(box, word);
        const QString before = boxText(box);
        // A known value on the clipboard keeps text left by an earlier row from passing for a
        // fresh copy.
        QGuiApplication::clipboard()->setText("before");

        QTest::keyClick(box, Qt::Key(key), Qt::ControlModifier);

        const QStringList messages = r.fakes.messages.texts();
        // Exit hides the window, so its checks come first and the test returns before those that
        // need it visible.
        if (outcome == "exit") {
            QVERIFY(!r.w->isVisible());
            QCOMPARE(boxText(box), before);
            QVERIFY(messages.isEmpty());
            return;
        }
        QVERIFY(r.w->isVisible());
        if (outcome == "copy message") {
            QCOMPARE(messages, QStringList{"Please highlight some text first"});
            QCOMPARE(boxText(box), before);
        } else if (outcome == "bookmark") {
            QCOMPARE(bookmarkCalls, QStringList{"0"});
            QCOMPARE(boxText(box), before);
            QVERIFY(messages.isEmpty());
        } else if (outcome == "copied by the menu") {
            // The menu's copy goes through the fixture's fake clipboard, the box's own copy
            // through the system clipboard; that is how the two are told apart.
            QCOMPARE(r.fakes.clipboard.value, word);
            QVERIFY(messages.isEmpty());
        } else {
            QCOMPARE(QGuiApplication::clipboard()->text(), word);
            // Cutting "word" out of "a word to keep" leaves the spaces on both sides, hence two in
            // a row. The count of zero sets below shows that the menu command did not run as well.
            QCOMPARE(boxText(box), outcome == "cut" ? "a  to keep" : before);
            QVERIFY(messages.isEmpty());
            QCOMPARE(r.fakes.clipboard.sets, 0);
        }
        QVERIFY(outcome == "bookmark" || bookmarkCalls.isEmpty());
    }

    void cutNoteIsSaved()
    {
        MainWindowFixture r(tenRows());
        QVERIFY(r.activate());
        auto* note = control<QPlainTextEdit>(r.w.get(), "txtNote");
        typeNote(r, "keep this, not that");
        note->setFocus();
        selectWord(note, ", not that");
        // The cut leaves "keep this" in the box as an edit not yet saved; it reaches the file when
        // the reader leaves the row.
        QTest::keyClick(note, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(note, Qt::Key_PageDown); // the box's own key: no move
        QCOMPARE(r.currentId(), 1);
        control<QWidget>(r.w.get(), "txtMain")->setFocus();
        QTest::keyClick(control<QWidget>(r.w.get(), "txtMain"), Qt::Key_PageDown);
        QCOMPARE(r.currentId(), 4);
        // The window is on paragraph 4 by now, so the note of paragraph 1 is read from the file.
        QCOMPARE(noteInFile(r.book, 1), QString("keep this"));
    }

    void tabLeavesTheNoteBox()
    {
        MainWindowFixture r(tenRows());
        QVERIFY(r.activate());
        auto* note = control<QPlainTextEdit>(r.w.get(), "txtNote");
        typeNote(r, "ab");
        note->setFocus();
        // Puts the caret after "ab", so the tab typed later with Ctrl lands at the end and gives
        // "ab\t".
        note->moveCursor(QTextCursor::End);
        QTest::keyClick(note, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(r.w.get(), "txtFind"));
        // Going backwards is sent in two forms, first as Key_Backtab and then as Key_Tab with
        // Shift, and both must move the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), note);
        QTest::keyClick(note, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(r.w.get(), "txtMain"));
        // The tab keys so far moved the focus and must have put no character into the note.
        QCOMPARE(r.w->noteText(), QString("ab"));
        note->setFocus();
        QTest::keyClick(note, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), note);
        QCOMPARE(r.w->noteText(), QString("ab\t"));
    }

    void temporaryWindowKeys()
    {
        MainWindowFixture r(tenRows(), installOutput);
        QVERIFY(r.activate());
        control<QAction>(r.w.get(), "mnuView", 0)->trigger();
        QWidget* temp = topLevel<QWidget>("frmTempWindow");
        QVERIFY(temp && activateAndWait(temp));
        // The window system reports the activation before the application takes it in.
        QTRY_COMPARE(QApplication::activeWindow(), temp);
        auto* box = control<QPlainTextEdit>(temp, "txtTempWindow");
        box->setFocus();
        selectWord(box, "Paragraph 2");
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Paragraph 2"));
        // The first "odd" stands in "Paragraph 1 odd.", so cutting it leaves "Paragraph 1 ." with
        // the space before the full stop.
        selectWord(box, "odd");
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("odd"));
        QVERIFY(box->toPlainText().startsWith("Paragraph 1 .\n"));
        box->moveCursor(QTextCursor::Start);
        QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(box->toPlainText().startsWith("\tParagraph 1 .\n"));
        QTest::keyClick(box, Qt::Key_Tab);
        // Plain Tab leaves the box but must stay inside the temporary window. The main window
        // still being visible shows that Ctrl+X did not act as File > Exit.
        QVERIFY(QApplication::focusWidget() != box);
        QVERIFY(temp->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(r.w->isVisible());
        QVERIFY(r.fakes.messages.shown.isEmpty());
    }

    void placeRemembered_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<qint64>("remembered");
        QTest::newRow("the first page") << "" << qint64(1);
        QTest::newRow("two pages on") << "pgdn pgdn" << qint64(7);
        // The first page turn reaches 4, and reading under the query goes on to 7; closing must
        // store 4, the place in the whole book.
        QTest::newRow("under a query: the place before it") << "pgdn query pgdn" << qint64(4);
        // UnQuery goes back to paragraph 1, so the last page turn gives 4 again, this time as a
        // place newly read.
        QTest::newRow("after UnQuery: the page read since")
            << "pgdn query pgdn unquery pgdn" << qint64(4);
    }
    void placeRemembered()
    {
        QFETCH(QString, steps);
        QFETCH(qint64, remembered);
        MainWindowFixture r(tenRows(), installSearch);
        QVERIFY(r.activate());
        QWidget* page = control<QWidget>(r.w.get(), "txtMain");
        // Skipping empty parts matters for the row without steps: a plain split of "" yields one
        // empty string, which would fall to the last branch and press UnQuery.
        for (const QString& step : steps.split(' ', Qt::SkipEmptyParts)) {
            if (step == "pgdn") {
                page->setFocus();
                QTest::keyClick(page, Qt::Key_PageDown);
            } else if (step == "query") {
                query(r, "*odd*");
            } else {
                control<QPushButton>(r.w.get(), "cmdQuery", 1)->click();
            }
        }
        // The place is checked after close(), through a second QSettings object that reads the
        // same file.
        QVERIFY(r.w->close());
        QSettings saved(r.settings.fileName(), QSettings::IniFormat);
        QCOMPARE(saved.value("Session/LastID").toString(), QString::number(remembered));
        saved.beginGroup("Settings");
        QCOMPARE(saved.childKeys().size(), 50);
        // The search ignores case, so the key may not turn up among the Settings under another
        // spelling either.
        QVERIFY(!saved.childKeys().contains("LastID", Qt::CaseInsensitive));
    }

    // The window opens where it was closed, note pane height and all, while the screen still
    // holds it; the keys stay in group Session, and Settings keeps its 50.
    void windowPlaceKept_data()
    {
        QTest::addColumn<QRect>("geometry"); // empty: maximised
        QTest::addColumn<QString>("frame");  // written over the saved one, unless empty
        QTest::addColumn<bool>("restored");
        QTest::newRow("moved and resized") << QRect(40, 30, 640, 420) << "" << true;
        QTest::newRow("maximised") << QRect() << "" << true;
        QTest::newRow("the screen shrank: the usual place")
            << QRect(40, 30, 640, 420) << "40 30 1600 1200" << false;
        QTest::newRow("a frame that is no rectangle: the usual place")
            << QRect(40, 30, 640, 420) << "forty" << false;
    }
    void windowPlaceKept()
    {
        QFETCH(QRect, geometry);
        QFETCH(QString, frame);
        QFETCH(bool, restored);
        QMap<QString, QVariant> saved;
        QRect closedAt;
        {
            MainWindowFixture r(tenRows());
            // The first window is opened with no place saved, so its position is the usual one:
            // the top left corner of the primary screen.
            const QRect usual = r.w->frameGeometry();
            QCOMPARE(usual.topLeft(), QGuiApplication::primaryScreen()->geometry().topLeft());
            if (geometry.isEmpty()) {
                r.w->showMaximized();
            } else {
                r.w->setGeometry(geometry);
            }
            // The window system may apply a new size or state with a delay, so the test waits for
            // it before it records the geometry and closes.
            QTRY_VERIFY(geometry.isEmpty() ? r.w->isMaximized() : r.w->geometry() == geometry);
            // 900 differs from the usual 700 checked below, so a restored height cannot be
            // mistaken for the default.
            r.state.gDisplay.NoteHeight = 900;
            closedAt = r.w->geometry();
            QVERIFY(r.w->close());
            QSettings file(r.settings.fileName(), QSettings::IniFormat);
            file.beginGroup("Settings");
            QCOMPARE(file.childKeys().size(), 50);
            file.endGroup();
            file.beginGroup("Session");
            // The Session keys are copied to memory because the next fixture starts without them;
            // they are written back before its window opens.
            for (const QString& key : file.childKeys())
                saved[key] = file.value(key);
        }
        QVERIFY(saved.contains("Geometry"));
        QCOMPARE(saved.value("NoteHeight").toString(), QString("900"));
        // The saved Geometry is left as it was, so a return to the usual place must come from the
        // check of Frame.
        if (!frame.isEmpty())
            saved["Frame"] = frame;
        MainWindowFixture r; // which forgets the place of the window before
        {
            QSettings file(r.settings.fileName(), QSettings::IniFormat);
            for (auto it = saved.cbegin(); it != saved.cend(); ++it)
                file.setValue("Session/" + it.key(), it.value());
        }
        QVERIFY(r.open(tenRows()));
        if (!restored) {
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            // A rejected frame discards the saved place as a whole: position, width and note pane
            // height all go back to their usual values.
            QCOMPARE(r.w->frameGeometry().topLeft(), screen.topLeft());
            QCOMPARE(r.w->width(), int(screen.width() * 0.98));
            QCOMPARE(r.state.gDisplay.NoteHeight, 700);
            return;
        }
        QCOMPARE(r.state.gDisplay.NoteHeight, 900);
        if (geometry.isEmpty())
            QTRY_VERIFY(r.w->isMaximized());
        else
            QCOMPARE(r.w->geometry(), closedAt);
        // The stored height is not in the units of the widget, so 900 is passed through twips()
        // before it is compared with height().
        QCOMPARE(control<QPlainTextEdit>(r.w.get(), "txtNote")->height(), twips(900));
    }

    void placeRestored_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored"); // empty: no key
        QTest::addColumn<qint64>("shown");
        QTest::newRow("the remembered paragraph") << "LastID"
                                                  << "7" << qint64(7);
        // The stored key must be found whatever its case: "lastid" with 5 opens at paragraph 5.
        QTest::newRow("key in another case") << "lastid"
                                             << "5" << qint64(5);
        // The book has ids 1 to 10, so 99 finds no row. Like text that is no number, it leads to
        // the first page without a message.
        QTest::newRow("a row that is gone: the first page") << "LastID"
                                                            << "99" << qint64(1);
        QTest::newRow("no number: the first page") << "LastID"
                                                   << "seven" << qint64(1);
        QTest::newRow("no key: the first page") << "LastID"
                                                << "" << qint64(1);
    }
    void placeRestored()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(qint64, shown);
        MainWindowFixture r;
        // The key is written before open(), which is when the place is taken up. An empty value
        // writes nothing, which makes the row for a missing key.
        if (!stored.isEmpty()) {
            QSettings file(r.settings.fileName(), QSettings::IniFormat);
            file.setValue("Session/" + key, stored);
        }
        QVERIFY(r.open(tenRows()));
        QCOMPARE(r.currentId(), shown);
        const QList<qint64> ids = r.ids();
        // Page text and scroll bar are checked as well as the id, so a restored row that was not
        // drawn would fail.
        QCOMPARE(r.page(), pageFrom(ids, ids.indexOf(shown), r.state.gDisplay.ParagraphsPerPage));
        QCOMPARE(control<QScrollBar>(r.w.get(), "hsbMain")->value(), pageOf(r));
        QVERIFY(r.fakes.messages.shown.isEmpty());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_Reading)
#include "tst_reading.moc"
