// Every move the reader makes on the main window raises one Reposition notification and fills
// the note box once; composing the page adds none of its own.
#include "BookTable.h"
#include "BookmarksInstall.h"
#include "MainWindowFixture.h"
#include "NotesInstall.h"
#include "RecentBooks.h"
#include "SearchInstall.h"
#include "TextBox.h"
#include "frmAllNotes.h"
#include "frmContents.h"
#include "frmFindAll.h"
#include "frmHeaders.h"
#include "frmQuery.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Pages 3 to 8 with page 7 missing, and the last paragraph alone on page 30; "light" twice in
// row 4, so that Next first walks that page.
std::vector<BookRow> book()
{
    const auto label = [](const char* text) { return std::optional<QString>(text); };
    return {row(1, 3, "Opening words.", label("Top"), QStringLiteral("n1")),
            row(2, 3, "The light shone.", std::nullopt, QStringLiteral("n2")),
            row(3, 4, "Second page."),
            row(4, 4, "Here light and light again."),
            row(5, 5, "Chapter one begins.", label("I"), QStringLiteral("n5")),
            row(6, 5, "More light here."),
            row(7, 6, "Plain."),
            row(8, 8, "Chapter two.", label("II")),
            row(9, 8, "The light at last."),
            row(10, 30, "The end.", label("Bottom"))};
}

// The window's own note box, counting how often the cursor fills it with a row's note.
class CountingNote : public BoundNote
{
public:
    explicit CountingNote(QPlainTextEdit* box) : m_box(box) {}
    QString text() const override { return m_box.text(); }
    void show(const QString& text) override
    {
        ++shown;
        m_box.show(text);
    }
    bool isModified() const override { return m_box.isModified(); }
    void setModified(bool modified) override { m_box.setModified(modified); }
    int shown = 0;

private:
    BoxNote m_box;
};

void installAll(MainForm& main)
{
    installSearch(main);
    installBookmarks(main);
}

void key(frmMain* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QPlainTextEdit* page = w->txtMain();
    page->setFocus();
    QTest::keyClick(page, key, modifiers);
}

void gotoPage(frmMain* w, const QString& page)
{
    control<QAction>(w, "mnuTools", 4)->trigger();
    QWidget* g = topLevel<QWidget>(QStringLiteral("frmGoto"));
    QVERIFY(g);
    control<QComboBox>(g, "cmbPage")->lineEdit()->setText(page);
    control<QPushButton>(g, "cmdGoto", 0)->click();
}

void contentsJump(frmMain* w, int entry)
{
    frmContents* c = showContents(*w);
    QVERIFY(c);
    QTreeWidget* list = control<QTreeWidget>(c, "lstContents");
    list->setCurrentItem(list->topLevelItem(entry));
    control<QPushButton>(c, "cmdGoTo")->click();
    c->close();
}

void findAllJump(frmMain* w, const QString& text)
{
    frmFindAll* f = showFindAll(*w);
    QVERIFY(f);
    control<QLineEdit>(f, "txtFindAll")->setText(text);
    QVERIFY(QTest::qWaitFor([f] { return !f->isSearching(); }, 5000));
    QAbstractItemView* list = control<QAbstractItemView>(f, "lstFindAll");
    list->setCurrentIndex(list->model()->index(0, 0));
    control<QPushButton>(f, "cmdGoTo")->click();
    f->close();
}

void runQuery(frmMain* w, const QString& text)
{
    control<QPushButton>(w, "cmdQuery", 0)->click();
    frmQuery* q = openQuery();
    QVERIFY(q);
    control<QLineEdit>(q, "txtQuery", 0)->setText(text);
    control<QPushButton>(q, "cmdQuery", 0)->click();
}

// Carries out one of the moves that the table names.
void move(MainWindowFixture& r, const QString& action)
{
    frmMain* w = r.w.get();
    const QString argument = action.section(' ', 1);
    const QString verb = action.section(' ', 0, 0);
    if (verb == "arrow")
        control<QToolButton>(w, "cmd" + argument.left(1).toUpper() + argument.mid(1))->click();
    else if (verb == "key" && argument == "PgDn")
        key(w, Qt::Key_PageDown);
    else if (verb == "key" && argument == "PgUp")
        key(w, Qt::Key_PageUp);
    else if (verb == "key" && argument == "Space")
        key(w, Qt::Key_Space);
    else if (verb == "key" && argument == "Ctrl+Home")
        key(w, Qt::Key_Home, Qt::ControlModifier);
    else if (verb == "key" && argument == "Ctrl+End")
        key(w, Qt::Key_End, Qt::ControlModifier);
    else if (verb == "scroll")
        control<QScrollBar>(w, "hsbMain")->setValue(argument.toInt());
    else if (verb == "find") // Next, Previous, First, Last as cmdFind indexes them
        control<QPushButton>(
            w, "cmdFind", int(QStringList{"next", "previous", "first", "last"}.indexOf(argument)))
            ->click();
    else if (verb == "goto")
        gotoPage(w, argument);
    else if (verb == "bookmark")
        control<QAction>(w, "mnuBookMark", 3)->trigger();
    else if (verb == "contents")
        contentsJump(w, argument.toInt());
    else if (verb == "findall")
        findAllJump(w, argument);
    else if (verb == "query")
        runQuery(w, argument);
    else if (verb == "unquery")
        control<QPushButton>(w, "cmdQuery", 1)->click();
    else if (verb == "sections")
        control<QAction>(w, "mnuPara", argument.toInt())->trigger();
    else
        QFAIL(qPrintable("unknown move " + action));
}
// What an action left for the reader to see: the row, the page, the caption, the messages, the
// note box, and the list or file it made (the test's folder named DIR).
QStringList outcome(MainWindowFixture& r, const QString& action)
{
    frmMain* w = r.w.get();
    QStringList seen{QString::number(r.currentId()), r.page(), w->caption(), w->noteText()};
    seen << r.fakes.messages.texts();
    if (action == "headers") {
        const QListWidget* list = control<QListWidget>(openHeaders(), "lstAll");
        for (int i = 0; i < list->count(); ++i)
            seen << list->item(i)->text();
    } else if (action == "allnotes") {
        const QAbstractItemModel* model =
            control<QAbstractItemView>(topLevel<frmAllNotes>(), "lstNotes")->model();
        for (int i = 0; i < model->rowCount(); ++i)
            seen << model->index(i, 0).data().toString() + '|' +
                        model->index(i, 3).data().toString();
    } else if (action == "export") {
        QFile file(r.path("exported.csv"));
        seen << (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : "none");
    }
    seen.replaceInStrings(r.dir.path(), "DIR");
    return seen;
}

// The actions of the first moment that the move table lacks: lists and notes files.
bool act(MainWindowFixture& r, const QString& action)
{
    frmMain* w = r.w.get();
    if (action == "headers") {
        control<QPushButton>(w, "cmdGoTo")->click();
    } else if (action == "allnotes") {
        showAllNotes(*w);
    } else if (action == "export") {
        r.fakes.dialogs.saveName = r.path("exported.csv");
        r.fakes.dialogs.saveFilter = 1;
        control<QAction>(w, "mnuFileExportNotes")->trigger();
    } else if (action == "import") {
        QFile file(r.path("import.csv"));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("ID,page,section,paragraph,note\r\n6,5,,More light here.,imported\r\n");
        file.close();
        r.fakes.dialogs.openName = file.fileName();
        control<QAction>(w, "mnuFileImportNotes")->trigger();
    } else if (action == "typed note, then next arrow") {
        w->txtNote()->setFocus();
        QTest::keyClicks(w->txtNote(), "typed");
        control<QToolButton>(w, "cmdNext")->click();
    } else {
        move(r, action);
    }
    return true;
}

// The window over the book with one bookmark (row 6), the note box counted, the find box
// holding find and the page beginning with row start; a query of "*light*" for UnQuery.
std::unique_ptr<MainWindowFixture> openAt(CountingNote** counted, qint64 start, const QString& find,
                                          bool inQuery)
{
    auto r = std::make_unique<MainWindowFixture>();
    r->state.gBookmarkText[0] = "six";
    r->state.gBookmarkSection[0] = " ";
    r->state.gBookmarkPage[0] = "5";
    r->state.gBookmarkID[0] = "6";
    if (!r->open(book(), installAll, MainWindowFixture::When::BeforeLoad) || !r->activate())
        return nullptr;
    // Kept by the window (it writes through the note on closing), and deleted with it.
    auto* note = new CountingNote(r->w->txtNote());
    QObject::connect(r->w.get(), &QObject::destroyed, [note] { delete note; });
    r->dat().bindNote(note);
    r->w->txtFind()->setText(find);
    if (inQuery) {
        r->state.gQueryActive = true;
        r->dat().setRecordSource(
            RecordSource::bodyQuery({{QueryTerm::Join::None, QStringLiteral("*light*")}}));
        r->dat().Refresh();
    }
    r->dat().FindFirst(Criterion::idEquals(start));
    note->shown = 0;
    *counted = note;
    return r;
}
} // namespace

class tst_Moves : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneNotificationPerMove_data();
    void oneNotificationPerMove();
    void sameBeforeTheBookIsRead_data();
    void sameBeforeTheBookIsRead();
    void cleanup() { BookTable::holdReads(false); }
};

void tst_Moves::oneNotificationPerMove_data()
{
    QTest::addColumn<qint64>("start");   // the row the page begins with before the move
    QTest::addColumn<QString>("find");   // the find box's text
    QTest::addColumn<QString>("action"); // see move()
    QTest::addColumn<qint64>("landing");
    QTest::addColumn<int>("repositioned");
    QTest::addColumn<int>("noteReads");
    // clang-format off
    QTest::newRow("next arrow") << qint64(1) << "" << "arrow next" << qint64(2) << 1 << 1;
    QTest::newRow("previous arrow") << qint64(5) << "" << "arrow previous" << qint64(4) << 1 << 1;
    QTest::newRow("first arrow") << qint64(5) << "" << "arrow first" << qint64(1) << 1 << 1;
    QTest::newRow("last arrow") << qint64(5) << "" << "arrow last" << qint64(10) << 1 << 1;
    QTest::newRow("PgDn") << qint64(1) << "" << "key PgDn" << qint64(4) << 1 << 1;
    QTest::newRow("PgUp") << qint64(7) << "" << "key PgUp" << qint64(4) << 1 << 1;
    QTest::newRow("Space") << qint64(1) << "" << "key Space" << qint64(4) << 1 << 1;
    QTest::newRow("Ctrl+Home") << qint64(7) << "" << "key Ctrl+Home" << qint64(1) << 1 << 1;
    QTest::newRow("Ctrl+End") << qint64(1) << "" << "key Ctrl+End" << qint64(8) << 1 << 1;
    QTest::newRow("scroll bar to a page") << qint64(1) << "" << "scroll 5" << qint64(5) << 1 << 1;
    QTest::newRow("scroll bar to a page without paragraphs: the next one")
        << qint64(1) << "" << "scroll 7" << qint64(8) << 1 << 1;
    QTest::newRow("scroll bar to a page with none within ten: nothing moves")
        << qint64(1) << "" << "scroll 10" << qint64(1) << 0 << 0;
    QTest::newRow("find first") << qint64(7) << "light" << "find first" << qint64(2) << 1 << 1;
    // The page shows row 2's "light" selected already: Next goes on to the one after it.
    QTest::newRow("find next") << qint64(1) << "light" << "find next" << qint64(4) << 1 << 1;
    QTest::newRow("find next on the page shown: no move")
        << qint64(4) << "light" << "find next" << qint64(4) << 0 << 0;
    QTest::newRow("find previous") << qint64(6) << "light" << "find previous" << qint64(4) << 1 << 1;
    QTest::newRow("find last") << qint64(1) << "light" << "find last" << qint64(9) << 1 << 1;
    // The failed find and the return to the row it started from; the row is not left.
    QTest::newRow("find without a match") << qint64(5) << "zebra" << "find first" << qint64(5) << 2 << 0;
    QTest::newRow("go to page") << qint64(1) << "" << "goto 5" << qint64(5) << 1 << 1;
    QTest::newRow("go to a page without paragraphs: the next one")
        << qint64(1) << "" << "goto 7" << qint64(8) << 1 << 1;
    QTest::newRow("go to a page with none within ten: nothing moves")
        << qint64(1) << "" << "goto 10" << qint64(1) << 0 << 0;
    QTest::newRow("bookmark") << qint64(1) << "" << "bookmark" << qint64(6) << 1 << 1;
    QTest::newRow("contents jump") << qint64(1) << "" << "contents 2" << qint64(8) << 1 << 1;
    QTest::newRow("Find All jump") << qint64(1) << "" << "findall chapter two" << qint64(8) << 1 << 1;
    // Three moves of the query's own, one notification each: the set opens, its last result is
    // shown behind the count message, then its first.
    QTest::newRow("query") << qint64(5) << "" << "query light" << qint64(2) << 3 << 3;
    QTest::newRow("UnQuery") << qint64(2) << "" << "unquery" << qint64(1) << 1 << 1;
    QTest::newRow("sections per page: no move") << qint64(5) << "" << "sections 4" << qint64(5) << 0 << 0;
    // clang-format on
}

void tst_Moves::oneNotificationPerMove()
{
    QFETCH(qint64, start);
    QFETCH(QString, find);
    QFETCH(QString, action);
    CountingNote* note = nullptr;
    const std::unique_ptr<MainWindowFixture> r = openAt(&note, start, find, action == "unquery");
    QVERIFY(r);
    QCOMPARE(r->currentId(), start);
    QSignalSpy repositioned(&r->dat(), &DataControl::repositioned);

    move(*r, action);

    QTEST(r->currentId(), "landing");
    QTEST(int(repositioned.count()), "repositioned");
    QTEST(note->shown, "noteReads");
    QVERIFY(r->w->pageText().startsWith(r->dat().currentRow()->body));
}

void tst_Moves::sameBeforeTheBookIsRead_data()
{
    QTest::addColumn<qint64>("place"); // where the reader stopped, so where the book opens
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("action"); // see act()
    // clang-format off
    QTest::newRow("next arrow") << qint64(1) << "" << "arrow next";
    QTest::newRow("previous arrow") << qint64(5) << "" << "arrow previous";
    QTest::newRow("last arrow") << qint64(5) << "" << "arrow last";
    QTest::newRow("PgDn past the rows read") << qint64(5) << "" << "key PgDn";
    QTest::newRow("PgDn at the end") << qint64(9) << "" << "key PgDn";
    QTest::newRow("PgUp") << qint64(7) << "" << "key PgUp";
    QTest::newRow("Ctrl+End") << qint64(1) << "" << "key Ctrl+End";
    QTest::newRow("Ctrl+Home") << qint64(7) << "" << "key Ctrl+Home";
    QTest::newRow("scroll bar to a page") << qint64(1) << "" << "scroll 8";
    QTest::newRow("scroll bar to a page without any") << qint64(1) << "" << "scroll 10";
    QTest::newRow("find next") << qint64(1) << "light" << "find next";
    QTest::newRow("find previous") << qint64(6) << "light" << "find previous";
    QTest::newRow("find last") << qint64(1) << "light" << "find last";
    QTest::newRow("find without a match") << qint64(5) << "zebra" << "find first";
    QTest::newRow("go to page") << qint64(1) << "" << "goto 8";
    QTest::newRow("bookmark") << qint64(1) << "" << "bookmark";
    QTest::newRow("contents") << qint64(1) << "" << "contents 2";
    QTest::newRow("Find All") << qint64(1) << "" << "findall chapter two";
    QTest::newRow("query and its count") << qint64(5) << "" << "query light";
    QTest::newRow("more sections per page than read") << qint64(5) << "" << "sections 6";
    QTest::newRow("headers") << qint64(5) << "" << "headers";
    QTest::newRow("All Notes") << qint64(5) << "" << "allnotes";
    QTest::newRow("notes export") << qint64(5) << "" << "export";
    QTest::newRow("notes import, with its backup") << qint64(5) << "" << "import";
    QTest::newRow("a note typed, then a move") << qint64(5) << "" << "typed note, then next arrow";
    QTest::newRow("a remembered place that is gone") << qint64(42) << "" << "arrow next";
    // clang-format on
}

// Whatever the reader asks for in the first moment after the window shows, before the rest of
// the book is read (held back here until something waits for it), gives what it gives later.
void tst_Moves::sameBeforeTheBookIsRead()
{
    QFETCH(qint64, place);
    QFETCH(QString, find);
    QFETCH(QString, action);
    QList<QStringList> seen;
    for (const bool early : {false, true}) {
        MainWindowFixture r;
        r.state.gBookmarkText[0] = "six";
        r.state.gBookmarkSection[0] = " ";
        r.state.gBookmarkPage[0] = "5";
        r.state.gBookmarkID[0] = "6";
        r.alterBook = [&r, place](const QString& book) {
            QVERIFY(saveBookPlace(r.settings, book, place));
        };
        r.waitForBook = !early;
        BookTable::holdReads(early);
        QVERIFY(r.open(
            book(),
            [](MainForm& main) {
                installAll(main);
                installNotes(main);
            },
            MainWindowFixture::When::BeforeLoad));
        QVERIFY(r.activate());
        const std::shared_ptr<BookTable> table = BookTable::openReading(r.book, nullptr);
        QVERIFY(table);
        // Nothing the first page needs waited for the book.
        QCOMPARE(table->isRead(), !early);
        QCOMPARE(r.currentId(), place == 42 ? 1 : place);
        r.w->txtFind()->setText(find);
        QVERIFY(act(r, action));
        QVERIFY(table->isRead());
        seen << outcome(r, action);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != r.w.get() && top->isVisible())
                top->close();
        }
    }
    QCOMPARE(seen[1], seen[0]);
}

QTEST_MAIN(tst_Moves)
#include "tst_moves.moc"
