// Highlights made on the page, the note marks and the note pane's title, Back and Forward.
#include "BookFixtures.h"
#include "Highlights.h"
#include "MainWindowFixture.h"
#include "PageMarks.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Three paragraphs to a page: pages 3, 3, 3 then 4, 4, 4 and 5, 5, 5.
std::vector<BookRow> rows()
{
    return {row(1, 3, QStringLiteral("Alice was beginning to get very tired")),
            row(2, 3, QStringLiteral("So she was considering"), {}, QStringLiteral("a note")),
            row(3, 3, QStringLiteral("There was nothing so very remarkable")),
            row(4, 4, QStringLiteral("Down, down, down")),
            row(5, 4, QStringLiteral("Presently she began again"), {}, QStringLiteral("n5")),
            row(6, 4, QStringLiteral("Either the well was very deep")),
            row(7, 5, QStringLiteral("The rabbit-hole went straight on")),
            row(8, 5, QStringLiteral("Curiouser and curiouser")),
            row(9, 5, QStringLiteral("The last paragraph"))};
}

// id:start:length:colour of each stored highlight.
QString stored(const HighlightStore& store)
{
    return test::spans(store.all());
}

// from-to of each range the page box draws in a highlight's colour.
QString drawn(const QPlainTextEdit* box)
{
    QStringList out;
    for (const QTextEdit::ExtraSelection& s : box->extraSelections())
        out << QStringLiteral("%1-%2").arg(s.cursor.selectionStart()).arg(s.cursor.selectionEnd());
    return out.join(QLatin1Char(' '));
}

void select(QPlainTextEdit* box, int from, int to)
{
    QTextCursor cursor(box->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
}
} // namespace

class tst_Marks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void highlightSelection_data();
    void highlightSelection();
    void removeUnderCaret();
    void damagedBookRefuses();
    void highlightColoursReadable_data();
    void highlightColoursReadable();
    void noteMarksAndTitle();
    void noteSignInTheMargin_data();
    void noteSignInTheMargin();
    void backAndForward_data();
    void backAndForward();
};

// The page holds "Alice was beginning to get very tired\n\nSo she was considering\n\n...":
// paragraph 1 at 0 (37 long), paragraph 2 at 39 (22 long), paragraph 3 at 63.
void tst_Marks::highlightSelection_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("ranges");
    QTest::newRow("inside a paragraph") << 6 << 9 << "1:6:3:pink"
                                        << "6-9";
    QTest::newRow("across two paragraphs: a piece each") << 32 << 45 << "1:32:5:pink 2:0:6:pink"
                                                         << "32-37 39-45";
    QTest::newRow("a paragraph's very ends") << 0 << 37 << "1:0:37:pink"
                                             << "0-37";
    QTest::newRow("over the blank line only: nothing") << 37 << 39 << ""
                                                       << "";
}

void tst_Marks::highlightSelection()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, rows);
    QFETCH(QString, ranges);
    MainWindowFixture r(::rows());
    select(r.w->txtMain(), from, to);
    const bool made = r.w->highlightSelection(HighlightColour::Pink);
    QCOMPARE(made, !rows.isEmpty());
    QCOMPARE(stored(r.w->highlights()), rows);
    HighlightStore again(r.book);
    QVERIFY(again.load(nullptr));
    QCOMPARE(stored(again), rows);
    QCOMPARE(drawn(r.w->txtMain()), ranges);
    QCOMPARE(r.w->lastHighlightColour(), HighlightColour::Pink);
    // The highlight key goes with the colour last used; the find selection is left alone.
    QCOMPARE(r.w->findChild<QAction*>(controlName("mnuHighlightColour", 3))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    QCOMPARE(r.w->txtMain()->textCursor().selectionStart(), from);
    QCOMPARE(r.fakes.messages.shown.size(), rows.isEmpty() ? 1 : 0);

    // Another page and back: drawn again from the book.
    r.dat().Move(3);
    QCOMPARE(drawn(r.w->txtMain()), QString());
    r.dat().MoveFirst();
    QCOMPARE(drawn(r.w->txtMain()), ranges);
}

void tst_Marks::removeUnderCaret()
{
    MainWindowFixture r(rows());
    select(r.w->txtMain(), 32, 45);
    QVERIFY(r.w->highlightSelection(HighlightColour::Green));
    select(r.w->txtMain(), 0, 4);
    QVERIFY(r.w->highlightSelection(HighlightColour::Yellow));
    // Overlapping the first piece: the older one keeps its part outside the new one.
    select(r.w->txtMain(), 30, 34);
    QVERIFY(r.w->highlightSelection(HighlightColour::Blue));
    QCOMPARE(stored(r.w->highlights()),
             QStringLiteral("1:0:4:yellow 1:30:4:blue 1:34:3:green 2:0:6:green"));
    select(r.w->txtMain(), 41, 41);
    QVERIFY(r.w->removeHighlight()); // every piece made with it goes
    QCOMPARE(stored(r.w->highlights()), QStringLiteral("1:0:4:yellow 1:30:4:blue"));
    QCOMPARE(drawn(r.w->txtMain()), QStringLiteral("0-4 30-34"));
    select(r.w->txtMain(), 20, 20);
    QVERIFY(!r.w->removeHighlight());
    QCOMPARE(r.fakes.messages.texts(),
             QStringList{QStringLiteral("There is no highlight where the cursor stands.")});
}

void tst_Marks::damagedBookRefuses()
{
    MainWindowFixture r;
    r.alterBook = [](const QString& book) { QVERIFY(addUnusedPage(book)); };
    QVERIFY(r.open(rows()));
    r.fakes.messages.clear();
    select(r.w->txtMain(), 0, 5);
    QVERIFY(!r.w->highlightSelection(HighlightColour::Yellow));
    QCOMPARE(r.fakes.messages.shown.size(), 1);
    const QString text = r.fakes.messages.shown[0].text;
    QVERIFY2(
        text.startsWith(QStringLiteral("Your highlight could not be saved in the book file %1:\r\n")
                            .arg(r.book)) &&
            text.contains(QStringLiteral("damaged")),
        qPrintable(text));
    QVERIFY(!HighlightStore::hasTable(r.book));
    QCOMPARE(drawn(r.w->txtMain()), QString());
}

// Text and highlight differ enough in lightness to read, and the highlight shows on the page.
void tst_Marks::highlightColoursReadable_data()
{
    QTest::addColumn<quint32>("fore");
    QTest::addColumn<quint32>("back");
    QTest::newRow("white on blue (the default)") << 0xFFFFFFu << 0xFF0000u;
    QTest::newRow("black on white") << 0x000000u << 0xFFFFFFu;
    QTest::newRow("white on black") << 0xFFFFFFu << 0x000000u;
    QTest::newRow("black on pale yellow") << 0x000000u << 0xCCFFFFu;
}

void tst_Marks::highlightColoursReadable()
{
    QFETCH(quint32, fore);
    QFETCH(quint32, back);
    for (int c = 0; c < kHighlightColours; ++c) {
        const QColor h = pageHighlight(HighlightColour(c), fore, back);
        QVERIFY2(std::abs(h.lightnessF() - fromBgr(fore).lightnessF()) > 0.4,
                 qPrintable(colourName(HighlightColour(c))));
        QVERIFY2(std::abs(h.lightnessF() - fromBgr(back).lightnessF()) > 0.1 ||
                     std::abs(h.hslHueF() - fromBgr(back).hslHueF()) > 0.1,
                 qPrintable(colourName(HighlightColour(c))));
    }
}

void tst_Marks::noteMarksAndTitle()
{
    MainWindowFixture r(rows());
    auto* marks = r.w->findChild<NoteMarks*>(QStringLiteral("lblNoteMarks"));
    auto* title = r.w->findChild<QLabel*>(QStringLiteral("lblNoteTitle"));
    QVERIFY(marks && title);
    QCOMPARE(marks->marked(), QList<int>{2});
    QCOMPARE(marks->accessibleDescription(), QStringLiteral("Notes on paragraph 2 of this page"));
    QCOMPARE(title->accessibleName(),
             QStringLiteral("Note on the paragraph beginning 'Alice was…', p.3"));
    QCOMPARE(r.w->txtNote()->accessibleDescription(), title->accessibleName());
    r.dat().Move(3);
    QCOMPARE(marks->marked(), QList<int>{2});
    QCOMPARE(title->accessibleName(),
             QStringLiteral("Note on the paragraph beginning 'Down, down,…', p.4"));
    // A note written on the page's first paragraph marks it at once.
    QTest::keyClicks(r.w->txtNote(), QStringLiteral("mine"));
    QVERIFY(r.dat().commitNote());
    QCOMPARE(marks->marked(), (QList<int>{1, 2}));
}

void tst_Marks::noteSignInTheMargin_data()
{
    QTest::addColumn<int>("font"); // View > Font Size entry
    QTest::newRow("small") << 0;
    QTest::newRow("really too large") << 4;
}

// The mark is a sign in a margin of its own beside the text: drawn beside the first line of each
// paragraph with a note and nowhere else, told to a screen reader, and the text never moves for it.
void tst_Marks::noteSignInTheMargin()
{
    QFETCH(int, font);
    MainWindowFixture r(rows());
    r.w->resize(800, 600);
    QVERIFY(r.activate());
    control<QAction>(r.w.get(), "mnuFont", font)->trigger();
    auto* box = r.w->txtMain();
    auto* marks = r.w->findChild<NoteMarks*>(QStringLiteral("lblNoteMarks"));
    QVERIFY(marks);
    const QRect text = box->viewport()->geometry();
    QCOMPARE(marks->parentWidget(), box);
    QCOMPARE(marks->geometry(), QRect(text.left() - NoteMarks::marginWidth(), text.top(),
                                      NoteMarks::marginWidth(), text.height()));
    QVERIFY(marks->geometry().left() >= box->frameWidth());

    // Ink in the margin's band of each paragraph's first line only where it has a note.
    auto inked = [&](int paragraph) {
        const QImage image = marks->grab().toImage();
        QTextCursor at(box->document());
        at.setPosition(r.w->shownParagraphs().at(paragraph).start);
        const QRect line = box->cursorRect(at);
        const QColor page = box->palette().color(QPalette::Base);
        int ink = 0;
        for (int y = std::max(0, line.top()); y <= std::min(image.height() - 1, line.bottom());
             ++y) {
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixelColor(x, y) != page ? 1 : 0;
        }
        return ink;
    };
    QVERIFY(inked(1) > 4);
    QCOMPARE(inked(0), 0);
    QCOMPARE(inked(2), 0);

    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(marks);
    QVERIFY(told);
    QCOMPARE(told->text(QAccessible::Name), QStringLiteral("Note marks"));
    QCOMPARE(told->text(QAccessible::Description),
             QStringLiteral("Notes on paragraph 2 of this page"));
    QVERIFY(told->parent() && told->parent()->object() == box);

    // A note written on the first paragraph marks it, and the text stays where it was.
    QTest::keyClicks(r.w->txtNote(), QStringLiteral("mine"));
    QVERIFY(r.dat().commitNote());
    QVERIFY(inked(0) > 4);
    QCOMPARE(box->viewport()->geometry(), text);
    QCOMPARE(told->text(QAccessible::Description),
             QStringLiteral("Notes on paragraph 1, 2 of this page"));
}

// A script of moves: "id7" a jump to a paragraph (as a bookmark, Contents or a find does),
// "pg" a PgDn, "q" a query that yields rows 4 to 6, "u" UnQuery, "b" Back, "f" Forward; after each,
// the page's first paragraph.
void tst_Marks::backAndForward_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("firsts");
    QTest::addColumn<int>("messages");
    QTest::newRow("back and forward over jumps") << "id7 id4 b b f f"
                                                 << "7 4 7 1 7 4" << 0;
    QTest::newRow("paging is no place of its own") << "pg pg b f"
                                                   << "4 7 - -" << 0;
    QTest::newRow("a jump after paging returns to the page paged to, no further") << "pg id9 b b"
                                                                                  << "4 9 4 -" << 0;
    QTest::newRow("back after UnQuery returns to the page within the query") << "id7 q u b"
                                                                             << "7 4 1 4" << 0;
    QTest::newRow("a place outside the query leaves it, with a message") << "id7 q b"
                                                                         << "7 4 7" << 1;
}

void tst_Marks::backAndForward()
{
    QFETCH(QString, script);
    QFETCH(QString, firsts);
    QFETCH(int, messages);
    MainWindowFixture r(rows());
    auto unQuery = [&r] {
        r.state.gQueryActive = false;
        r.dat().setRecordSource(RecordSource::table());
        r.dat().Refresh();
    };
    r.w->setCommand(Command::Query, [&](int index) {
        if (index == 1)
            unQuery();
    });
    QStringList out;
    for (const QString& step : script.split(QLatin1Char(' '))) {
        bool moved = true;
        if (step.startsWith(QLatin1String("id"))) {
            r.dat().FindFirst(Criterion::idEquals(step.mid(2).toLongLong()));
        } else if (step == QLatin1String("pg")) {
            r.w->nextScreenPage();
        } else if (step == QLatin1String("q")) {
            r.state.gQueryActive = true;
            using J = QueryTerm::Join;
            r.dat().setRecordSource(RecordSource::bodyQuery({{J::None, QStringLiteral("*Down*")},
                                                             {J::Or, QStringLiteral("*Presently*")},
                                                             {J::Or, QStringLiteral("*Either*")}}));
            r.dat().Refresh();
        } else if (step == QLatin1String("u")) {
            unQuery();
        } else {
            moved = step == QLatin1String("b") ? r.w->goBack() : r.w->goForward();
        }
        out << (moved ? QString::number(r.currentId()) : QStringLiteral("-"));
    }
    QCOMPARE(out.join(QLatin1Char(' ')), firsts);
    QCOMPARE(r.fakes.messages.shown.size(), messages);
    QVERIFY(!r.state.gQueryActive);
}

QTEST_MAIN(tst_Marks)
#include "tst_marks.moc"
