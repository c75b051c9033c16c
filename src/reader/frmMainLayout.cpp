// Window layout, the note pane and its splitter, the font sizes.
#include "ReaderState.h"
#include "Twips.h"
#include "frmMain.h"

#include <QAction>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <iterator>

namespace velmora
{

namespace
{
// Positions and sizes in twips, the unit of the layout arithmetic and of the stored NoteHeight.
// box and setBox convert at the widget, so figures such as 50 or 150 further down are not pixels.
struct TwipsBox {
    int left, top, width, height;
};
TwipsBox box(const QWidget* w)
{
    const QRect r = w->geometry();
    return {toTwips(r.x()), toTwips(r.y()), toTwips(r.width()), toTwips(r.height())};
}
// A size the toolkit cannot take (negative in a tiny window) is skipped.
void setBox(QWidget* w, const TwipsBox& b)
{
    // Each dimension falls back alone: with width 3000 and height -200, the new position and width
    // are applied and the old height stays.
    const TwipsBox old = box(w);
    w->setGeometry(twips(b.left), twips(b.top), twips(b.width < 0 ? old.width : b.width),
                   twips(b.height < 0 ? old.height : b.height));
}
} // namespace

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // LayoutMainWindow does nothing while the window is minimized, so the layout is made up for
    // when the state changes back.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        Form_Resize();
}

void frmMain::Form_Resize()
{
    // The 1000-twip minimum is the window's minimum size.
    LayoutMainWindow();
}

void frmMain::LayoutMainWindow()
{
    if (isMinimized())
        return;
    const int H = toTwips(centralWidget()->height());
    const int W = toTwips(centralWidget()->width());

    // With H 6000 and a frame height of 900 the bottom row starts at 5050, while famLumira ends at
    // 5000, which leaves 50 twips between them.
    const int bottomTop = H - box(famTextToLookFor).height - 50;
    for (QGroupBox* f : {famTextToLookFor, famMove, famQuery, famGoTo}) {
        TwipsBox b = box(f);
        b.top = bottomTop;
        setBox(f, b);
    }
    setBox(famLumira, {0, 0, W, H - box(famTextToLookFor).height - 100});
    // Read back rather than reused, because setBox may have kept the old size and pixels round the
    // twips.
    const TwipsBox frame = box(famLumira);
    const int mainTop = 150;
    const int mainWidth = frame.width - 100;
    const int barHeight = box(cmdBar).height;
    if (m_state.gDisplay.ViewNote) {
        const int noteHeight = m_state.gDisplay.NoteHeight;
        setBox(m_txtNote, {50, box(m_txtNote).top, mainWidth, noteHeight});
        // One and a half margins are 150 above and 75 below. A frame of 6000 with a note of 1500
        // and a bar of 300 leaves 3975 for the text.
        const int mainHeight = int(frame.height - 1.5 * mainTop - noteHeight - barHeight);
        setBox(m_txtMain, {50, mainTop, mainWidth, mainHeight});
        // Chained in pixels, so that rounding leaves no gap between the boxes and the bar.
        const QRect page = m_txtMain->geometry();
        const int barTop = page.y() + page.height();
        m_txtNote->move(page.x(), barTop + cmdBar->height());
        cmdBar->setGeometry(page.x(), barTop, page.width(), cmdBar->height());
        m_txtNote->show();
        cmdBar->show();
    } else {
        TwipsBox note = box(m_txtNote);
        note.height = m_state.gDisplay.NoteHeight;
        setBox(m_txtNote, note);
        setBox(m_txtMain, {50, mainTop, mainWidth, int(frame.height - 1.5 * mainTop)});
        note.left = -20000;
        setBox(m_txtNote, note);
        TwipsBox bar = box(cmdBar);
        bar.left = -20000;
        setBox(cmdBar, bar);
        // Out of sight is not far enough on a wide window: the boxes are wider than that.
        m_txtNote->hide();
        cmdBar->hide();
    }
}

void frmMain::cmdBar_MouseMove(QMouseEvent* event)
{
    cmdBar->setCursor(Qt::SizeVerCursor);
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // The bar passes over both boxes during the drag, so they go beneath it.
    m_txtMain->lower();
    m_txtNote->lower();
    cmdBar->raise();
    TwipsBox bar = box(cmdBar);
    // The pointer is measured from the bar's own top, so a negative y moves the bar up. The boxes
    // themselves wait for Form_Resize in cmdBar_MouseUp, which also brings the height within its
    // limits.
    bar.top += toTwips(int(event->position().y()));
    setBox(cmdBar, bar);
    m_state.gDisplay.NoteHeight = box(famLumira).height - box(m_txtMain).top - bar.top;
}

void frmMain::cmdBar_MouseUp(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (m_state.gDisplay.NoteHeight < 500)
            m_state.gDisplay.NoteHeight = 500;
        // In a frame of 6000 the note may be 500 to 5500 high. Below 1000 this upper limit wins,
        // as it is tested last.
        const int most = box(famLumira).height - 500;
        if (m_state.gDisplay.NoteHeight > most)
            m_state.gDisplay.NoteHeight = most;
        cmdBar->unsetCursor(); // the next move over the bar shows the sizing pointer again
        Form_Resize();
    }
    m_txtNote->setFocus();
}

void frmMain::txtNote_KeepNotEmpty()
{
    // The bound box writes this blank to the row when the cursor leaves it.
    if (m_txtNote->toPlainText().isEmpty()) {
        m_txtNote->setPlainText(QStringLiteral(" "));
        // Text set from code does not count as an edit, so the change is marked by hand.
        m_txtNote->document()->setModified(true);
    }
}

void frmMain::ToggleNotePane()
{
    m_state.gDisplay.ViewNote = !m_state.gDisplay.ViewNote;
    // Set from the state, since a click has already flipped the tick but a call from
    // mnuTools_Click has not.
    mnuView[2]->setChecked(m_state.gDisplay.ViewNote);
    Form_Resize();
}

namespace
{
// Ascending, which zoomFont relies on, and in the order of the captions in buildFontMenu.
constexpr int kFontSizes[] = {10, 14, 17, 24, 30};
}

void frmMain::mnuFont_Click(int index)
{
    for (QAction* action : mnuFont)
        action->setChecked(false);
    m_state.gDisplay.FontSize = kFontSizes[index];
    mnuFont[size_t(index)]->setChecked(true);
    m_fontStepping = true;
    ApplyDisplaySettings();
    m_fontStepping = false;
}

void frmMain::zoomFont(int step)
{
    const int current = m_state.gDisplay.FontSize;
    int index = -1;
    if (step == 0) {
        m_state.gDisplay.FontSize = m_chosenFontSize > 0 ? m_chosenFontSize : current;
        // The chosen size need not be one of the five; a 12 would be applied with no entry ticked.
        for (size_t i = 0; i < mnuFont.size(); ++i)
            mnuFont[i]->setChecked(kFontSizes[i] == m_state.gDisplay.FontSize);
        m_fontStepping = true;
        ApplyDisplaySettings();
        m_fontStepping = false;
        return;
    }
    // Going up stops at the first larger size, going down keeps the last smaller one: from 17
    // these are 24 and 14. At either end index stays -1 and nothing changes.
    for (int i = 0; i < int(std::size(kFontSizes)); ++i) {
        if (step > 0 && kFontSizes[i] > current) {
            index = i;
            break;
        }
        if (step < 0 && kFontSizes[i] < current)
            index = i;
    }
    if (index >= 0)
        mnuFont_Click(index);
}

} // namespace velmora
