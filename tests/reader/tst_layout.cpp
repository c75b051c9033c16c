/*
 * Builds a real main window over a three-row book and checks where its controls end up, in twips
 * converted to pixels. The expected places are either constants or worked out from the size of the
 * central widget, the note height and the pane switch in the shared display state. Tests change
 * that state directly, through menu actions or through mouse events sent to the bar, then read the
 * geometry back. A window is built anew for each test and data row, so a changed height or font
 * does not carry over to the next.
 */
#include "MainWindowFixture.h"
#include "Twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>

using namespace velmora;
using namespace velmora::test;

namespace
{
// Twips are whole pixels only at some sizes: allow the rounding of each step.
bool near(const QRect& got, const QRect& want, int slack = 2)
{
    // The four values are checked separately, so the errors can add up: with x and width each 2
    // pixels out, the right edge may be 4 out and the rectangle still passes.
    return std::abs(got.x() - want.x()) <= slack && std::abs(got.y() - want.y()) <= slack &&
           std::abs(got.width() - want.width()) <= slack &&
           std::abs(got.height() - want.height()) <= slack;
}
// A macro, not a function, because QFAIL returns from the function it stands in: here it ends the
// test itself and reports the caller's line. Both arguments are evaluated once, into locals named
// g and e, so an argument must not use a variable with either of those names.
#define COMPARE_NEAR(got, want)                                                                    \
    do {                                                                                           \
        const QRect g = (got), e = (want);                                                         \
        if (!near(g, e))                                                                           \
            QFAIL(qPrintable(QString("%1: got %2,%3 %4x%5, want %6,%7 %8x%9")                      \
                                 .arg(#got)                                                        \
                                 .arg(g.x())                                                       \
                                 .arg(g.y())                                                       \
                                 .arg(g.width())                                                   \
                                 .arg(g.height())                                                  \
                                 .arg(e.x())                                                       \
                                 .arg(e.y())                                                       \
                                 .arg(e.width())                                                   \
                                 .arg(e.height())));                                               \
    } while (false)

// The y is in the widget's own coordinates and may be negative or beyond its height, as in a drag.
// As in Qt's own events, button is the one that caused the event and buttons are those still down
// afterwards, so a release passes LeftButton for the first and NoButton for the second.
void sendMouse(QWidget* w, QEvent::Type type, int y, Qt::MouseButtons buttons,
               Qt::MouseButton button = Qt::NoButton)
{
    const QPointF local(10, y);
    QMouseEvent event(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    // sendEvent delivers at once, without the event loop, so the handlers have run by the next
    // line and the test can check their effect straight away.
    QApplication::sendEvent(w, &event);
}

// Just the first row has a note. The tests rely on this when they expect "a note" as soon as the
// book is open.
std::vector<BookRow> book()
{
    return {row(1, 3, "First.", "Top", QString("a note")), row(2, 4, "Second."),
            row(3, 5, "Third.", "Bottom")};
}
} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test: it fills the
// table for the slot of the same name, which then runs once per row.
class tst_Layout : public QObject
{
    Q_OBJECT
private slots:
    // The places of the window's design, for the controls the layout leaves alone.
    void controlsInTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index"); // -1: no control array
        QTest::addColumn<QString>("parent");
        // In twips and relative to the parent frame, as x, y, width, height.
        QTest::addColumn<QRect>("place");
        QTest::newRow("txtFind") << "txtFind" << -1 << "famTextToLookFor"
                                 << QRect(120, 240, 2175, 285);
        QTest::newRow("optFind0") << "optFind" << 0 << "famTextToLookFor"
                                  << QRect(2280, 160, 1200, 195);
        QTest::newRow("optFind1") << "optFind" << 1 << "famTextToLookFor"
                                  << QRect(2280, 360, 1200, 195);
        // The indexes do not follow the order on screen: from the left the buttons are 1, 0, 2, 3.
        // Their left edges are 840 twips apart and each is 800 wide, which leaves gaps of 40.
        QTest::newRow("cmdFind0") << "cmdFind" << 0 << "famTextToLookFor"
                                  << QRect(960, 600, 800, 375);
        QTest::newRow("cmdFind1") << "cmdFind" << 1 << "famTextToLookFor"
                                  << QRect(120, 600, 800, 375);
        QTest::newRow("cmdFind2") << "cmdFind" << 2 << "famTextToLookFor"
                                  << QRect(1800, 600, 800, 375);
        QTest::newRow("cmdFind3") << "cmdFind" << 3 << "famTextToLookFor"
                                  << QRect(2640, 600, 800, 375);
        QTest::newRow("datMain") << "datMain" << -1 << "famMove" << QRect(120, 250, 2790, 300);
        QTest::newRow("hsbMain") << "hsbMain" << -1 << "famMove" << QRect(120, 735, 2790, 255);
        QTest::newRow("cmdQuery0") << "cmdQuery" << 0 << "famQuery" << QRect(130, 255, 855, 330);
        QTest::newRow("cmdQuery1") << "cmdQuery" << 1 << "famQuery" << QRect(135, 660, 855, 330);
        QTest::newRow("cmbGoto") << "cmbGoto" << -1 << "famGoTo" << QRect(105, 255, 990, 315);
        QTest::newRow("cmdGoTo") << "cmdGoTo" << -1 << "famGoTo" << QRect(90, 645, 975, 330);
    }
    void controlsInTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        MainWindowFixture r(book());
        QWidget* placed = control<QWidget>(r.w.get(), name, index);
        // Checked before the place, since geometry is relative to the parent: the same numbers
        // inside another frame would be a different spot in the window.
        QCOMPARE(placed->parentWidget()->objectName(), parent);
        COMPARE_NEAR(placed->geometry(),
                     twipsRect(place.x(), place.y(), place.width(), place.height()));
        QVERIFY(!placed->accessibleName().isEmpty());
    }

    void captions()
    {
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        QCOMPARE(control<QGroupBox>(&w, "famLumira")->title(), QString());
        QCOMPARE(control<QGroupBox>(&w, "famTextToLookFor")->title(), QString("Text to look for"));
        QCOMPARE(control<QGroupBox>(&w, "famMove")->title(), QString("Moving between pages"));
        QCOMPARE(control<QGroupBox>(&w, "famQuery")->title(), QString("Query"));
        QCOMPARE(control<QGroupBox>(&w, "famGoTo")->title(), QString("To Section..."));
        QCOMPARE(control<QPushButton>(&w, "cmdBar")->text(), QString("Enter note here"));
        QCOMPARE(control<QRadioButton>(&w, "optFind", 0)->text(), QString("Whole Word"));
        QVERIFY(control<QRadioButton>(&w, "optFind", 1)->isChecked());
        QCOMPARE(control<QPushButton>(&w, "cmdLocate")->text(), QString("LOCATE"));
        QVERIFY(!control<QPushButton>(&w, "cmdLocate")->isVisible());
        // The radio captions are not cut: indicator, spacing and text fit the button.
        for (int i = 0; i < 2; ++i) {
            QRadioButton* opt = control<QRadioButton>(&w, "optFind", i);
            // The width is asked of the style and font in use, because it differs between
            // platforms and a fixed number would hold for one of them alone.
            const int needed = opt->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                               opt->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) +
                               opt->fontMetrics().horizontalAdvance(opt->text());
            QVERIFY2(needed <= opt->width(), qPrintable(QString::number(needed)));
            // QRect::right() is x + width - 1, the last column covered, so a strict "less than"
            // the frame's width means the whole button lies inside the frame.
            QVERIFY(opt->geometry().right() < control<QGroupBox>(&w, "famTextToLookFor")->width());
        }
    }

    void noteBoxGreetsUntilTheBookOpens()
    {
        // The start is spelt out step by step here, so that the note box can be read between
        // Form_Load and openBook, when the greeting stands in it.
        MainWindowFixture r;
        makeBook(r.book, book());
        r.w = std::make_unique<frmMain>(r.state, r.context);
        r.w->setDatabaseCandidates({{r.book, r.book}});
        QVERIFY(r.w->Form_Load());
        QCOMPARE(r.w->noteText(), QString("Enter Your Note Here\r\n"));
        r.w->show();
        QVERIFY(r.w->openBook());
        QCOMPARE(r.w->noteText(), QString("a note"));
        // Filling the box from the book must not count as an edit, or the note would look changed
        // by the reader straight after opening.
        QVERIFY(!control<QPlainTextEdit>(r.w.get(), "txtNote")->document()->isModified());
    }

    void layout_data()
    {
        QTest::addColumn<bool>("viewNote");
        QTest::addColumn<int>("noteHeight");
        QTest::newRow("pane on, opening height") << true << 700;
        QTest::newRow("pane on, tall note") << true << 2000;
        QTest::newRow("pane off") << false << 700;
    }
    void layout()
    {
        QFETCH(bool, viewNote);
        QFETCH(int, noteHeight);
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        QPlainTextEdit* txtMain = control<QPlainTextEdit>(&w, "txtMain");
        QPlainTextEdit* txtNote = control<QPlainTextEdit>(&w, "txtNote");
        QPushButton* cmdBar = control<QPushButton>(&w, "cmdBar");
        // Guards the first data row, which is named for the opening height and gives it as 700.
        QCOMPARE(r.state.gDisplay.NoteHeight, 700);
        w.resize(760, 560);
        r.state.gDisplay.ViewNote = viewNote;
        r.state.gDisplay.NoteHeight = noteHeight;
        // The state was written directly, not through the menu or the bar, so the test asks for
        // the layout itself.
        w.LayoutMainWindow();

        // Measured on the central widget, not the window, so a menu bar takes no part in the sums.
        // For H = 8000 the bottom row starts at 6855 and the frame above it is F = 6805 high,
        // which leaves 50 between them and 50 below the row.
        const int H = toTwips(w.centralWidget()->height());
        const int W = toTwips(w.centralWidget()->width());
        const int bottomTop = H - 1095 - 50;
        // The four bottom frames keep fixed left edges and widths; just their top follows the
        // window's height. W plays no part in them.
        COMPARE_NEAR(control<QGroupBox>(&w, "famTextToLookFor")->geometry(),
                     twipsRect(0, bottomTop, 3510, 1095));
        COMPARE_NEAR(control<QGroupBox>(&w, "famMove")->geometry(),
                     twipsRect(3570, bottomTop, 3045, 1095));
        COMPARE_NEAR(control<QGroupBox>(&w, "famQuery")->geometry(),
                     twipsRect(6720, bottomTop, 1110, 1095));
        COMPARE_NEAR(control<QGroupBox>(&w, "famGoTo")->geometry(),
                     twipsRect(7920, bottomTop, 1215, 1095));
        const int F = H - 1095 - 100;
        COMPARE_NEAR(control<QGroupBox>(&w, "famLumira")->geometry(), twipsRect(0, 0, W, F));
        if (viewNote) {
            // The 225 is the 150 above the page box and 75 left below the note box. With F = 6805
            // and a note of 700 the page box is 5685 high, the bar starts at 5835 and the note box
            // runs from 6030 to 6730.
            const int mainHeight = F - 225 - noteHeight - 195;
            COMPARE_NEAR(txtMain->geometry(), twipsRect(50, 150, W - 100, mainHeight));
            COMPARE_NEAR(cmdBar->geometry(), twipsRect(50, 150 + mainHeight, W - 100, 195));
            COMPARE_NEAR(txtNote->geometry(),
                         twipsRect(50, 150 + mainHeight + 195, W - 100, noteHeight));
            // No gap and no overlap between page box, bar and note box.
            QCOMPARE(cmdBar->y(), txtMain->geometry().bottom() + 1);
            // Exact, unlike the comparisons above: rounding each edge from twips by itself could
            // leave a gap or overlap of one pixel. QRect::bottom() is the last row covered, hence
            // the + 1.
            QCOMPARE(txtNote->y(), cmdBar->geometry().bottom() + 1);
        } else {
            // With the pane off the page box takes over the height of both bar and note box: 6580
            // for F = 6805.
            COMPARE_NEAR(txtMain->geometry(), twipsRect(50, 150, W - 100, F - 225));
            QCOMPARE(txtNote->x(), twips(-20000));
            QCOMPARE(cmdBar->x(), twips(-20000));
            // The box is hidden and moved far to the left, but it still has the height held in the
            // state.
            QCOMPARE(txtNote->height(), twips(noteHeight));
            QVERIFY(!txtNote->isVisible() && !cmdBar->isVisible());
        }
    }

    void togglingThePane()
    {
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        QPlainTextEdit* txtMain = control<QPlainTextEdit>(&w, "txtMain");
        QPlainTextEdit* txtNote = control<QPlainTextEdit>(&w, "txtNote");
        QVERIFY(control<QAction>(&w, "mnuView", 2)->isChecked());
        const int pageHeight = txtMain->height();
        control<QAction>(&w, "mnuView", 2)->trigger();
        QVERIFY(!r.state.gDisplay.ViewNote);
        QVERIFY(!control<QAction>(&w, "mnuView", 2)->isChecked());
        // The page box gains the opening note height of 700 and the bar's 195. The slack is there
        // because the two are rounded to pixels separately.
        QVERIFY(std::abs(txtMain->height() - (pageHeight + twips(700) + twips(195))) <= 2);
        QVERIFY(!txtNote->isVisible() && !control<QPushButton>(&w, "cmdBar")->isVisible());
        control<QAction>(&w, "mnuView", 2)->trigger();
        QVERIFY(r.state.gDisplay.ViewNote);
        QVERIFY(control<QAction>(&w, "mnuView", 2)->isChecked());
        // No slack this time: switching off and on again must give back the same pixel height, or
        // repeated toggling would make the page box drift.
        QCOMPARE(txtMain->height(), pageHeight);
        QVERIFY(txtNote->x() > 0 && txtNote->isVisible() &&
                control<QPushButton>(&w, "cmdBar")->isVisible());
    }

    void minimumSize()
    {
        MainWindowFixture r(book());
        // Asks for less than the minimum in both directions; each side must stop at 1000 twips.
        r.w->resize(twips(600), twips(600));
        QCOMPARE(r.w->width(), twips(1000));
        QCOMPARE(r.w->height(), twips(1000));
    }

    void minimisedWindowIsLeftAlone()
    {
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        QPlainTextEdit* txtNote = control<QPlainTextEdit>(&w, "txtNote");
        const QRect note = txtNote->geometry();
        w.setWindowState(Qt::WindowMinimized);
        QVERIFY(w.isMinimized());
        r.state.gDisplay.ViewNote = false;
        // The pane is switched off in the state, yet the call must move nothing while the window
        // is minimised.
        w.LayoutMainWindow();
        QCOMPARE(txtNote->geometry(), note);
        w.setWindowState(Qt::WindowNoState);
        // No layout call comes before this check: restoring the window must by itself apply the
        // change made while it was minimised.
        QCOMPARE(txtNote->x(), twips(-20000));
    }

    void splitterDragAndClamp_data()
    {
        QTest::addColumn<int>("releaseTwips"); // the bar's top when released, in the frame
        QTest::addColumn<QString>("expect");
        // The -1 and -2 are placeholders, not places. The real targets depend on the frame's
        // height, which is known only once the window exists, so the test works them out from the
        // "expect" column. The 0 of the last row is used as it stands.
        QTest::newRow("free height") << -1 << "free";
        QTest::newRow("very low: 500 at least") << -2 << "500";
        QTest::newRow("very top: frame less 500") << 0 << "top";
    }
    void splitterDragAndClamp()
    {
        QFETCH(int, releaseTwips);
        QFETCH(QString, expect);
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        QPlainTextEdit* txtMain = control<QPlainTextEdit>(&w, "txtMain");
        QPlainTextEdit* txtNote = control<QPlainTextEdit>(&w, "txtNote");
        QPushButton* cmdBar = control<QPushButton>(&w, "cmdBar");
        QVERIFY(r.activate());
        // Puts the focus elsewhere first, so that the check at the end shows that the release
        // brought it to the note box.
        control<QLineEdit>(&w, "txtFind")->setFocus();
        QCOMPARE(cmdBar->cursor().shape(), Qt::SizeVerCursor);
        const int F = toTwips(control<QGroupBox>(&w, "famLumira")->height());
        const int barTop = toTwips(cmdBar->y());
        // A target top for the bar, in twips within the frame.
        int target = releaseTwips;
        if (expect == "free")
            target = barTop - 600;
        else if (expect == "500")
            target = F - 150 - 200;
        const QRect page = txtMain->geometry();
        const QRect note = txtNote->geometry();

        sendMouse(cmdBar, QEvent::MouseButtonPress, 5, Qt::LeftButton, Qt::LeftButton);
        // The y is relative to the bar where it stood before the move, so it equals the distance
        // the bar has to travel, negative for upwards. The 5 pixels at which the bar was pressed
        // are not taken off.
        sendMouse(cmdBar, QEvent::MouseMove, twips(target - barTop), Qt::LeftButton);
        // Only the bar moves during the drag, drawn over the boxes.
        QVERIFY(std::abs(toTwips(cmdBar->y()) - target) <= 30);
        QCOMPARE(txtMain->geometry(), page);
        QCOMPARE(txtNote->geometry(), note);
        // Among sibling widgets the last child is drawn on top, so this shows that the bar was
        // raised above both boxes.
        QCOMPARE(control<QGroupBox>(&w, "famLumira")->children().last(), cmdBar);
        const int dragged = r.state.gDisplay.NoteHeight;
        // The height follows from the bar's new top, not from the old height plus the distance. In
        // the "free" row the bar goes from F - 970 to F - 1570, giving about 1420. No limit
        // applies yet: the "500" row stands near 200 here and the "top" row near F - 150.
        QVERIFY(std::abs(dragged - (F - 150 - target)) <= 30);

        // The limits come in on release: about 200 is raised to 500, and F - 150 is cut to F -
        // 500. A height between them must stay exactly as the last move left it, whatever y the
        // release carries.
        sendMouse(cmdBar, QEvent::MouseButtonRelease, twips(target - barTop) + 5, Qt::NoButton,
                  Qt::LeftButton);
        if (expect == "free")
            QCOMPARE(r.state.gDisplay.NoteHeight, dragged);
        else if (expect == "500")
            QCOMPARE(r.state.gDisplay.NoteHeight, 500);
        else
            QCOMPARE(r.state.gDisplay.NoteHeight, F - 500);
        // Laid out again at the new height; the note box has the focus.
        QVERIFY(std::abs(txtNote->height() - twips(r.state.gDisplay.NoteHeight)) <= 1);
        QCOMPARE(cmdBar->y(), txtMain->geometry().bottom() + 1);
        QVERIFY(txtNote->hasFocus());
    }

    void moveWithoutButtonOnlySetsPointer()
    {
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        QPushButton* cmdBar = control<QPushButton>(&w, "cmdBar");
        const int height = r.state.gDisplay.NoteHeight;
        const QRect bar = cmdBar->geometry();
        // No press came before and no button is down, so this is plain hovering: the bar and the
        // stored height must stay as they are.
        sendMouse(cmdBar, QEvent::MouseMove, 3, Qt::NoButton);
        QCOMPARE(cmdBar->cursor().shape(), Qt::SizeVerCursor);
        QCOMPARE(cmdBar->geometry(), bar);
        QCOMPARE(r.state.gDisplay.NoteHeight, height);
    }

    void emptyNoteGetsOneBlank_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("mouse moves over it") << true;
        QTest::newRow("it loses the focus") << false;
    }
    // An emptied note becomes a single blank, either when the mouse passes over the box or when
    // the focus leaves it. Straight after the deletion the text is still empty.
    void emptyNoteGetsOneBlank()
    {
        QFETCH(bool, byMouse);
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        QPlainTextEdit* txtNote = control<QPlainTextEdit>(&w, "txtNote");
        QVERIFY(r.activate());
        QCOMPARE(w.noteText(), QString("a note"));
        txtNote->setFocus();
        txtNote->selectAll();
        QTest::keyClick(txtNote, Qt::Key_Delete);
        QCOMPARE(w.noteText(), QString());
        if (byMouse)
            sendMouse(txtNote->viewport(), QEvent::MouseMove, 5, Qt::NoButton);
        else
            control<QLineEdit>(&w, "txtFind")->setFocus();
        QCOMPARE(w.noteText(), QString(" "));
        // The blank is the row's note once the cursor leaves it.
        w.datMain().MoveNext();
        // Leaving the row and coming back makes the check read what the row holds, not what the
        // box happens to show.
        w.datMain().MoveFirst();
        QCOMPARE(w.datMain().Fields("note").toString(), QString(" "));
        // A note with text is left alone.
        sendMouse(txtNote->viewport(), QEvent::MouseMove, 6, Qt::NoButton);
        // The blank counts as text, so a second mouse move must not add another one.
        QCOMPARE(w.noteText(), QString(" "));
    }

    void fontSizes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("size");
        QTest::newRow("small") << 0 << "&Small" << 10;
        QTest::newRow("medium") << 1 << "&Medium" << 14;
        QTest::newRow("large") << 2 << "&Large" << 17;
        QTest::newRow("extra large") << 3 << "&Extra Large" << 24;
        QTest::newRow("really too large") << 4 << "&Really too large" << 30;
    }
    void fontSizes()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(int, size);
        MainWindowFixture r(book());
        frmMain& w = *r.w;
        for (int i = 0; i < 5; ++i)
            QVERIFY(!control<QAction>(&w, "mnuFont", i)->isChecked());
        // Starts from another size, so that the checks below also show the earlier tick being
        // cleared. In the "large" row the same entry is triggered twice and must stay ticked, not
        // toggle off.
        control<QAction>(&w, "mnuFont", 2)->trigger();
        QCOMPARE(control<QAction>(&w, "mnuFont", index)->text(), caption);
        control<QAction>(&w, "mnuFont", index)->trigger();
        QCOMPARE(r.state.gDisplay.FontSize, size);
        QCOMPARE(control<QPlainTextEdit>(&w, "txtMain")->font().pointSize(), size);
        QCOMPARE(control<QPlainTextEdit>(&w, "txtNote")->font().pointSize(), size);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(control<QAction>(&w, "mnuFont", i)->isChecked(), i == index);
        // A larger font must not change which paragraphs the page holds: all three are still
        // there, even at 30 points.
        QCOMPARE(w.pageText(), QString("First.\r\n\r\nSecond.\r\n\r\nThird.\r\n\r\n"));
    }
};

// Supplies a main() that creates the QApplication the widgets need. The moc output is included
// below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(tst_Layout)
#include "tst_layout.moc"
