/*
 * Drives the reader's main window through its navigation controls and checks which paragraph
 * becomes current, what the page box shows and which messages appear. Two invented books feed the
 * tests: a short one with wide gaps between its pages, for moves by page number, section and
 * arrow, and a long one whose paragraphs wrap, for scrolling inside a page before turning it. A
 * test builds its own window from one of them, works a real widget by value, key or mouse, then
 * reads the result back through the fixture. Messages go to a fake that records them, so a test
 * clears that record before counting.
 */
#include "DataControlBar.h"
#include "MainWindowFixture.h"
#include "Twips.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Pages 4, 6 to 16 and 31 to 93 hold nothing; the book's last paragraph is alone on page 94.
std::vector<BookRow> gappyBook()
{
    // Rows 1 and 2 share page 3, and 3 and 4 share page 5, so a move to a page has to pick the
    // first of its rows. The gaps are measured against a look-ahead of ten pages: 17 can be
    // reached from 7 but not from 6, and 94 can't be reached from 40.
    return {row(1, 3, "One on three.", "Top"),  row(2, 3, "Two on three."),
            row(3, 5, "Three on five.", "II"),  row(4, 5, "Four on five."),
            row(5, 17, "Five on seventeen."),   row(6, 30, "Six on thirty.", "Bottom"),
            row(7, 94, "Seven on ninety-four.")};
}
// Paragraphs of many lengths, from a line to more than the page box holds at a large font.
std::vector<BookRow> longBook()
{
    std::vector<BookRow> rows;
    // The word count runs from 8 up to at most 177 and jumps about: row 1 gets 8 + 37 = 45 words,
    // row 5 gets 8 + 185 % 170 = 23. As 37 and 170 share no factor, no two of the 40 rows are
    // equally long. Each word carries its row and place, such as w5.0, so a lost or repeated line
    // can't pass for another. Pages go from 3 for row 1 to 13 for row 40.
    for (int i = 1; i <= 40; ++i) {
        QStringList words;
        for (int w = 0; w < 8 + (i * 37) % 170; ++w)
            words << QStringLiteral("w%1.%2").arg(i).arg(w);
        rows.push_back(row(i, 3 + i / 4, words.join(' ')));
    }
    return rows;
}

// The lines the page box shows whole, each named by the page's first row, its block and its
// line, with its text.
struct SeenLine {
    QString name;
    QString text;
    int block;
};
// Walks every block of the box's document and asks the layout for its wrapped lines. A block not
// laid out yet has no lines and is silently passed over, so the caller has to paint the box first.
QList<SeenLine> linesInView(QPlainTextEdit* box, qint64 pageFirst)
{
    QList<SeenLine> seen;
    const int height = box->viewport()->height();
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QTextCursor at(block);
            // textStart counts from the start of the block, while a cursor position counts from
            // the start of the document, hence the sum.
            at.setPosition(block.position() + line.textStart());
            const QRect rect = box->cursorRect(at);
            // cursorRect is in viewport coordinates, so a line scrolled off above has a negative
            // top. QRect's bottom is its last pixel row, top + height - 1, so a line that just
            // fits ends at height - 1 and the test must be strict.
            if (rect.top() >= 0 && rect.bottom() < height)
                seen.append(
                    {QStringLiteral("%1/%2/%3").arg(pageFirst).arg(block.blockNumber()).arg(i),
                     block.text().mid(line.textStart(), line.textLength()), block.blockNumber()});
        }
    }
    return seen;
}
} // namespace

// Qt Test runs the private slots in turn, and a slot with a partner ending in _data runs once for
// each row of that table. Each run makes a new fixture, so no test depends on where another left
// the window.
class tst_Navigation : public QObject
{
    Q_OBJECT
private slots:
    void scrollBarRange()
    {
        MainWindowFixture r(gappyBook());
        QScrollBar* hsbMain = control<QScrollBar>(r.w.get(), "hsbMain");
        QVERIFY(r.opened);
        // The range runs from the first page that holds a paragraph to the last one that does, not
        // from 1, and the empty pages between stay within it.
        QCOMPARE(hsbMain->minimum(), 3);
        QCOMPARE(hsbMain->maximum(), 94);
        QCOMPARE(hsbMain->singleStep(), 1);
        QCOMPARE(hsbMain->pageStep(), 5);
        QCOMPARE(hsbMain->value(), 3);
        QCOMPARE(r.currentId(), 1);
        QVERIFY(r.fakes.messages.shown.isEmpty());
    }

    void pageMove_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<qint64>("id");
        QTest::newRow("page with paragraphs") << 5 << qint64(3);
        QTest::newRow("empty page: the next that has one") << 4 << qint64(3);
        // From 7 the tenth page ahead is 17, which holds row 5. From 6 the tenth is 16, still
        // empty, so the next case expects row 1 to stay.
        QTest::newRow("tenth page ahead is the last tried") << 7 << qint64(5);
        QTest::newRow("look-ahead ends on nothing: stays") << 6 << qint64(1);
        QTest::newRow("look-ahead past the book's pages: stays") << 40 << qint64(1);
        QTest::newRow("the last page, where the last paragraph starts") << 94 << qint64(7);
    }
    void pageMove()
    {
        QFETCH(int, value);
        QFETCH(qint64, id);
        MainWindowFixture r(gappyBook());
        QVERIFY(r.opened);
        // Taken before the move, so that the cases that stay put can show that neither the caption
        // nor the page text changed.
        const QString caption = r.w->caption();
        const QString page = r.w->pageText();
        control<QScrollBar>(r.w.get(), "hsbMain")->setValue(value);
        QCOMPARE(r.currentId(), id);
        QVERIFY(r.fakes.messages.shown.isEmpty());
        QVERIFY(!control<QPushButton>(r.w.get(), "cmdLocate")->isVisible());
        // Row 1 is the starting row, and only the cases that find no page expect it. In the others
        // the page must begin with the row moved to.
        if (id == 1) {
            QCOMPARE(r.w->caption(), caption);
            QCOMPARE(r.w->pageText(), page);
        } else {
            QVERIFY(r.w->pageText().startsWith(r.w->datMain().currentRow()->body));
        }
    }

    void rightArrowAtTheEndRunsNoSearch()
    {
        MainWindowFixture r(gappyBook());
        QScrollBar* hsbMain = control<QScrollBar>(r.w.get(), "hsbMain");
        hsbMain->setValue(94);
        // The spy starts after the jump to 94, so it counts only what the arrow causes. At the
        // maximum triggerAction still emits actionTriggered though the value can't grow, and a
        // search hung on that signal would be counted here.
        QSignalSpy moves(&r.w->datMain(), &DataControl::repositioned);
        hsbMain->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(moves.count(), 0);
        QCOMPARE(hsbMain->value(), 94);
    }

    void draggingShowsFloatingButton()
    {
        MainWindowFixture r(gappyBook());
        frmMain& w = *r.w;
        QPushButton* cmdLocate = control<QPushButton>(&w, "cmdLocate");
        QScrollBar* bar = control<QScrollBar>(&w, "hsbMain");
        bar->setSliderDown(true);
        bar->setSliderPosition(12);
        QVERIFY(cmdLocate->isVisible());
        QCOMPARE(cmdLocate->text(), QString("Page  12"));
        const QRect frame = control<QGroupBox>(&w, "famMove")->geometry();
        QCOMPARE(cmdLocate->size(), twipsRect(0, 0, 1380, 330).size());
        // The button shifts with the page's share of the last page, 94, scaled by 1.15 of its own
        // width: at 12 that is about 0.147 of the width, and at 40 about 0.489, which is why the
        // later check can ask for more than 0.4.
        QCOMPARE(cmdLocate->x(), frame.x() + int(cmdLocate->width() * (1.15 * 12 / 94)));
        QCOMPARE(cmdLocate->y(), frame.y() + bar->y() - cmdLocate->height() + twips(20));
        QCOMPARE(r.currentId(), 1); // nothing moves during the drag
        bar->setSliderPosition(40);
        QCOMPARE(cmdLocate->text(), QString("Page  40"));
        QVERIFY(cmdLocate->x() > frame.x() + int(cmdLocate->width() * 0.4));
        bar->setSliderPosition(12);
        bar->setSliderDown(false); // released on 12: nothing there, 17 is the next page held
        QVERIFY(!cmdLocate->isVisible());
        QCOMPARE(r.currentId(), 5);
    }

    void releaseWhereItStartedHidesButton()
    {
        MainWindowFixture r(gappyBook());
        QScrollBar* bar = control<QScrollBar>(r.w.get(), "hsbMain");
        bar->setSliderDown(true);
        bar->setSliderPosition(20);
        // Back on page 3, where the drag began, there is no new page to go to. The button must
        // therefore go away on the release itself and not as part of a move.
        bar->setSliderPosition(3);
        bar->setSliderDown(false);
        QVERIFY(!control<QPushButton>(r.w.get(), "cmdLocate")->isVisible());
        QCOMPARE(r.currentId(), 1);
    }

    void pageMoveInQueryShowsUnQueryMessage()
    {
        MainWindowFixture r(gappyBook());
        DataControl& dat = r.w->datMain();
        dat.setRecordSource(RecordSource::bodyQuery({{QueryTerm::Join::None, "*five*"}}));
        QVERIFY(dat.Refresh());
        QCOMPARE(r.currentId(), 3);
        r.fakes.messages.clear();
        // The bar signals a change only when its value differs, so two different pages are used.
        // Clearing the record after each makes the count of 1 mean one message per move.
        for (int value : {17, 30}) {
            control<QScrollBar>(r.w.get(), "hsbMain")->setValue(value);
            QCOMPARE(r.fakes.messages.shown.size(), 1);
            QCOMPARE(r.fakes.messages.shown[0].text,
                     QString("Please press the UnQuery button to return all the paragraphs back "
                             "before using this tool."));
            QCOMPARE(r.fakes.messages.shown[0].icon, Messages::Icon::Information);
            QCOMPARE(r.currentId(), 3);
            r.fakes.messages.clear();
        }
    }

    // The fake message box returns at once, so a press that is never released stands for the
    // release a real message box takes away from the bar.
    void troughPressWithMessageStepsOnce()
    {
        MainWindowFixture r(gappyBook());
        DataControl& dat = r.w->datMain();
        dat.setRecordSource(RecordSource::bodyQuery({{QueryTerm::Join::None, "*five*"}}));
        QVERIFY(dat.Refresh());
        QVERIFY(r.activate());
        r.fakes.messages.clear();
        QScrollBar* bar = control<QScrollBar>(r.w.get(), "hsbMain");
        QCOMPARE(bar->value(), 5); // the page of the query's first paragraph
        // Two bar heights in from the right end, halfway down: meant to land on the groove between
        // the slider, which is near the left at page 5 of 94, and the right arrow. A press there
        // adds one page step, 5 + 5 = 10.
        const QPoint trough(bar->width() - bar->height() * 2, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, trough);
        QCOMPARE(bar->value(), 10);
        // Were the press still repeating, the 300 ms after the first repeat would bring about six
        // more steps, each moving the value past 10.
        QTest::qWait(800); // past the bar's first repeat (500 ms) and several more (50 ms)
        QCOMPARE(r.fakes.messages.shown.size(), 1);
        QCOMPARE(bar->value(), 10);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, trough);
    }

    void sectionCombo()
    {
        MainWindowFixture r(gappyBook());
        QComboBox* combo = control<QComboBox>(r.w.get(), "cmbGoto");
        // The book has three section titles, but "II" on page 5 is not offered, so one key press
        // goes from row 1 straight to row 6.
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QString("Top"));
        QCOMPARE(combo->itemText(1), QString("Bottom"));
        QVERIFY(combo->isEnabled() && !combo->isEditable());
        QVERIFY(r.activate());
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), QString("Bottom"));
        QCOMPARE(r.currentId(), 6);
        QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(r.currentId(), 1);
        QVERIFY(r.fakes.messages.shown.isEmpty());

        // Only the flag is set and no query is run, so the refusal is shown to hang on the flag
        // alone. The current row must stay at 1 though the key has changed the combo.
        r.state.gQueryActive = true;
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(r.currentId(), 1);
        QCOMPARE(r.fakes.messages.texts(),
                 QStringList{"You can't use this tool in a query. Press the UnQuery button if "
                             "need be."});
        QCOMPARE(r.fakes.messages.shown[0].icon, Messages::Icon::Exclamation);
    }

    void dataControlArrows()
    {
        MainWindowFixture r(gappyBook());
        DataControlBar* bar = control<DataControlBar>(r.w.get(), "datMain");
        QCOMPARE(bar->caption(), QString("Click to move around"));
        QCOMPARE(bar->parentWidget(), control<QGroupBox>(r.w.get(), "famMove"));
        struct Step {
            QToolButton* arrow;
            qint64 id;
        };
        QToolButton* cmdFirst = control<QToolButton>(bar, "cmdFirst");
        QToolButton* cmdPrevious = control<QToolButton>(bar, "cmdPrevious");
        QToolButton* cmdNext = control<QToolButton>(bar, "cmdNext");
        QToolButton* cmdLast = control<QToolButton>(bar, "cmdLast");
        // The walk tries both ends: previous on row 1 stays at 1, and next on row 7 stays at 7.
        // This book's short rows leave nothing to scroll, so each click acts on the record at
        // once.
        const Step steps[] = {{cmdPrevious, 1}, {cmdNext, 2},     {cmdNext, 3}, {cmdLast, 7},
                              {cmdNext, 7},     {cmdPrevious, 6}, {cmdFirst, 1}};
        for (const Step& step : steps) {
            QTest::mouseClick(step.arrow, Qt::LeftButton);
            QCOMPARE(r.currentId(), step.id);
            // The page begins with the row the arrow moved to.
            QVERIFY(r.w->pageText().startsWith(r.w->datMain().currentRow()->body));
        }
        QVERIFY(r.fakes.messages.shown.isEmpty());
        // The caption fits between the arrows.
        const QLabel* label = bar->findChild<QLabel*>();
        QVERIFY(label);
        QVERIFY(label->fontMetrics().horizontalAdvance(bar->caption()) <=
                label->contentsRect().width());
    }

    // PgDn shows what the box hides before it turns the page: read to the end by PgDn, every
    // line of the book is seen, in order, and none is seen again after it has gone by.
    void pageDownReadsEveryLineOnce_data()
    {
        QTest::addColumn<int>("fontMenu");
        QTest::addColumn<int>("perPage");
        QTest::newRow("largest font, six a page") << 4 << 6;
        QTest::newRow("extra large, ten a page") << 3 << 10;
        QTest::newRow("small font, three a page") << 0 << 3;
    }
    void pageDownReadsEveryLineOnce()
    {
        QFETCH(int, fontMenu);
        QFETCH(int, perPage);
        MainWindowFixture r(longBook());
        r.w->resize(800, 600);
        QVERIFY(r.activate());
        control<QAction>(r.w.get(), "mnuPara", perPage)->trigger();
        control<QAction>(r.w.get(), "mnuFont", fontMenu)->trigger();
        auto* box = control<QPlainTextEdit>(r.w.get(), "txtMain");
        QStringList order; // line names, first seen first
        QMap<QString, QString> text;
        QSet<QString> previousView;
        int scrolls = 0;
        // The limit keeps a book that never reaches its end from hanging the test. Reading
        // normally stops at the break, when a press changes neither the page nor the scroll value.
        for (int presses = 0; presses < 2000; ++presses) {
            // What the reader sees is painted first, which lays the lines out.
            box->viewport()->repaint();
            // Block numbers start again from 0 on each page, so the id of the page's first row is
            // what keeps line names apart from one page to the next.
            const QList<SeenLine> view = linesInView(box, r.currentId());
            QVERIFY(!view.isEmpty());
            QSet<QString> thisView;
            for (const SeenLine& line : view) {
                // Noted before the check below, so a line that stays in view over several presses
                // counts as in the previous view each time.
                thisView << line.name;
                if (text.contains(line.name)) {
                    // Seen again only while it stays in view from the screen before.
                    QVERIFY2(previousView.contains(line.name), qPrintable(line.name));
                    continue;
                }
                order << line.name;
                text[line.name] = line.text;
            }
            previousView = thisView;
            const QString before = r.page();
            const int value = box->verticalScrollBar()->value();
            box->setFocus();
            QTest::keyClick(box, Qt::Key_PageDown);
            if (r.page() == before) {
                if (box->verticalScrollBar()->value() == value)
                    break; // the end of the book
                ++scrolls;
            } else {
                // A page turned shows from its top.
                QCOMPARE(box->verticalScrollBar()->value(), 0);
            }
        }
        // With the small font and three paragraphs a page, a page may fit the box whole, so
        // scrolling is demanded only of the larger fonts.
        if (fontMenu > 0)
            QVERIFY(scrolls > 0);
        // The text seen, paragraph by paragraph, is the book.
        QStringList paragraphs;
        QString current;
        QString currentBlock;
        for (const QString& name : order) {
            // Drops the line number: "1/2/0" and "1/2/1" both give "1/2" and are joined into one
            // paragraph. A wrapped line keeps its trailing space, so no separator is needed. The
            // blank blocks between paragraphs leave current empty and add nothing.
            const QString block = name.section('/', 0, 1);
            if (block != currentBlock && !current.isEmpty()) {
                paragraphs << current;
                current.clear();
            }
            currentBlock = block;
            current += text[name];
        }
        // The loop stores a paragraph only when the next block begins, so the last one has to be
        // added here.
        if (!current.isEmpty())
            paragraphs << current;
        QStringList book;
        for (const BookRow& row : longBook())
            book << row.body;
        QCOMPARE(paragraphs, book);
    }

    // PgUp and the two arrows scroll the box first too, the way they go.
    void scrollBeforeTurning()
    {
        MainWindowFixture r(longBook());
        r.w->resize(800, 600);
        QVERIFY(r.activate());
        control<QAction>(r.w.get(), "mnuPara", 6)->trigger();
        control<QAction>(r.w.get(), "mnuFont", 4)->trigger();
        auto* box = control<QPlainTextEdit>(r.w.get(), "txtMain");
        QScrollBar* bar = box->verticalScrollBar();
        QToolButton* next = control<QToolButton>(r.w.get(), "cmdNext");
        QToolButton* previous = control<QToolButton>(r.w.get(), "cmdPrevious");
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(r.currentId(), 1);
        // One step is a page step less one, so the last line read stays in view as the first of
        // the next screen: with a page step of 10, the box moves 9 lines.
        QCOMPARE(bar->value(), bar->pageStep() - 1);
        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(r.currentId(), 1);
        QCOMPARE(bar->value(), 0);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_PageDown);
        QTest::keyClick(box, Qt::Key_Space);
        const int down = bar->value();
        QVERIFY(down > 0);
        QTest::keyClick(box, Qt::Key_Space, Qt::ShiftModifier);
        // Two steps down may have been cut short by the end of the range, so the way back is
        // reckoned from where the bar really stopped, and it can't go below 0.
        QCOMPARE(bar->value(), std::max(0, down - (bar->pageStep() - 1)));
        while (bar->value() < bar->maximum())
            QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(r.currentId(), 1);
        // An arrow moves on by one paragraph even with six on the page, so row 2 comes next and
        // not row 7. Only row 1 lies before it, so PgUp then goes back to the start of the book.
        QTest::mouseClick(next, Qt::LeftButton); // all read: one paragraph on
        QCOMPARE(r.currentId(), 2);
        QTest::keyClick(box, Qt::Key_PageUp); // at the top: back a page, shown from its top
        QCOMPARE(r.currentId(), 1);
        QCOMPARE(bar->value(), 0);
        QVERIFY(r.fakes.messages.shown.isEmpty());
    }

    // Reading on scrolls the page box through the whole of its range and turns the page only at
    // its end, whatever lines the font and the width make of the page: the blank lines after the
    // last paragraph are no part of the range, as reading on never waits for them.
    void turnsOnlyAtTheEndOfTheRange_data()
    {
        QTest::addColumn<int>("fontMenu");
        QTest::addColumn<int>("width");
        // Four fonts by four widths give 16 cases, each wrapping the same paragraphs into a
        // different number of lines.
        for (int font : {1, 2, 3, 4}) {
            for (int width : {640, 710, 800, 930})
                QTest::addRow("font %d, %d wide", font, width) << font << width;
        }
    }
    void turnsOnlyAtTheEndOfTheRange()
    {
        QFETCH(int, fontMenu);
        QFETCH(int, width);
        MainWindowFixture r(longBook());
        r.w->resize(width, 600);
        QVERIFY(r.activate());
        control<QAction>(r.w.get(), "mnuPara", 6)->trigger();
        control<QAction>(r.w.get(), "mnuFont", fontMenu)->trigger();
        QScrollBar* bar = control<QPlainTextEdit>(r.w.get(), "txtMain")->verticalScrollBar();
        QToolButton* next = control<QToolButton>(r.w.get(), "cmdNext");
        for (int page = 0; page < 5; ++page) {
            const int id = r.currentId();
            // While there is range left, a click may only scroll, so the row must not change. A
            // page that fits the box has a maximum equal to its value, skips this loop and turns
            // at the first click.
            while (bar->value() < bar->maximum()) {
                QTest::mouseClick(next, Qt::LeftButton);
                QCOMPARE(r.currentId(), id);
            }
            QTest::mouseClick(next, Qt::LeftButton);
            QVERIFY(r.currentId() != id);
            QCOMPARE(bar->value(), 0);
        }
    }

    void sectionsPerPage()
    {
        MainWindowFixture r(gappyBook());
        frmMain& w = *r.w;
        QVERIFY(control<QAction>(&w, "mnuPara", 3)->isChecked());
        control<QAction>(&w, "mnuPara", 4)->trigger();
        QCOMPARE(r.state.gDisplay.ParagraphsPerPage, 4);
        QVERIFY(!r.state.gIgnoreEvents);
        // Exactly one of the ten choices may be checked, so the 3 that was checked at the start
        // must have been cleared.
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(control<QAction>(&w, "mnuPara", i)->isChecked(), i == 4);
        // Each paragraph is followed by a blank line, the last one too. Going from 3 to 4 a page
        // adds row 4 at the end while row 1 stays first and current.
        QCOMPARE(w.pageText(), QString("One on three.\r\n\r\nTwo on three.\r\n\r\nThree on five."
                                       "\r\n\r\nFour on five.\r\n\r\n"));
        QCOMPARE(r.currentId(), 1);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class it refers to.
QTEST_MAIN(tst_Navigation)
#include "tst_navigation.moc"
