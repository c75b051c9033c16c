// Page navigation: the scroll bar and its floating page button, the section combo, the
// sections per page and the screen pages by keyboard.
#include "ReaderState.h"
#include "Services.h"
#include "Twips.h"
#include "frmMain.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

namespace velmora
{

void frmMain::hsbMain_Scroll(int value)
{
    if (!cmdLocate->isVisible())
        cmdLocate->setVisible(true);
    const QRect frame = famMove->geometry();
    const int left = frame.x() + int(cmdLocate->width() * (1.15 * value / hsbMain->maximum()));
    const int top = frame.y() + hsbMain->y() - cmdLocate->height() + twips(20);
    cmdLocate->move(left, top);
    cmdLocate->raise();
    cmdLocate->setText(tr("Page  %1").arg(value));
}

void frmMain::hsbMain_Change(int value)
{
    cmdLocate->setVisible(false);
    // A message box opened from a click in the trough or on an arrow takes the mouse release,
    // and the bar would go on stepping (one message after another) while the box is open.
    // Disabling the bar for a moment stops its repeat.
    if (!m_datMain->recordSource().isTable() || m_txtNote->document()->isModified()) {
        hsbMain->setEnabled(false);
        hsbMain->setEnabled(true);
    }
    if (!m_datMain->recordSource().isTable()) {
        messages().information(tr("Please press the UnQuery button to return all the "
                                  "paragraphs back before using this tool."));
        return;
    }
    // A page without a paragraph within the look-ahead moves nothing and says nothing.
    const QScopedValueRollback paging(m_paging, true);
    m_datMain->findPage(value);
}

void frmMain::cmbGoto_Click(int index)
{
    if (m_state.gIgnoreEvents)
        return;
    if (m_state.gQueryActive) {
        messages().exclamation(
            tr("You can't use this tool in a query. Press the UnQuery button if need be."));
        return;
    }
    m_datMain->FindFirst(Criterion::romanEquals(cmbGoto->itemText(index).trimmed()));
}

void frmMain::checkSectionsPerPage(int n)
{
    for (int i = 1; i <= 10; ++i)
        mnuPara[size_t(i)]->setChecked(i == n);
}

void frmMain::mnuPara_Click(int index)
{
    m_state.gIgnoreEvents = true;
    checkSectionsPerPage(index);
    m_state.gDisplay.ParagraphsPerPage = index;
    ApplyDisplaySettings();
    m_state.gIgnoreEvents = false;
}

namespace
{
// Boxes that use the paging keys themselves: those that can be typed into, lists and combos.
bool usesPagingKeys(const QWidget* focus)
{
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(focus))
        return !plain->isReadOnly();
    if (auto* rich = qobject_cast<const QTextEdit*>(focus))
        return !rich->isReadOnly();
    return qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QComboBox*>(focus) ||
           qobject_cast<const QAbstractItemView*>(focus) ||
           qobject_cast<const QAbstractSpinBox*>(focus);
}
} // namespace

bool frmMain::Form_KeyDown(QWidget* focus, const QKeyEvent* key)
{
    if (usesPagingKeys(focus))
        return false;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && key->key() == Qt::Key_PageDown) {
        nextScreenPage();
        return true;
    }
    if (modifiers == Qt::NoModifier && key->key() == Qt::Key_PageUp) {
        previousScreenPage();
        return true;
    }
    // A horizontal QScrollBar inverts its arrow keys (Right steps back); here they step as the
    // bar's own arrow buttons do.
    if (focus == hsbMain && modifiers == Qt::NoModifier &&
        (key->key() == Qt::Key_Right || key->key() == Qt::Key_Left)) {
        hsbMain->triggerAction(key->key() == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                           : QAbstractSlider::SliderSingleStepSub);
        return true;
    }
    // The page box has no use of its own for these; elsewhere Space presses the focused button.
    if (focus != m_txtMain)
        return false;
    if (key->key() == Qt::Key_Space &&
        (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        if (modifiers == Qt::NoModifier)
            nextScreenPage();
        else
            previousScreenPage();
        return true;
    }
    if (modifiers == Qt::ControlModifier && key->key() == Qt::Key_Home) {
        firstScreenPage();
        return true;
    }
    if (modifiers == Qt::ControlModifier && key->key() == Qt::Key_End) {
        lastScreenPage();
        return true;
    }
    return false;
}

namespace
{
// Whether the page box shows the last line of its text whole (the blank lines after the last
// paragraph need not show).
bool lastLineInView(const QPlainTextEdit* box)
{
    const QScrollBar* bar = box->verticalScrollBar();
    if (bar->value() >= bar->maximum())
        return true;
    QTextBlock block = box->document()->lastBlock();
    while (block.isValid() && block.text().isEmpty() && block.previous().isValid())
        block = block.previous();
    QTextCursor end(block);
    end.movePosition(QTextCursor::EndOfBlock);
    return box->cursorRect(end).bottom() < box->viewport()->height();
}
} // namespace

// Reading on shows what the page box hides before it turns the page: it scrolls by its height
// less one line, so that the last line read stays in sight. True when it scrolled.
bool frmMain::scrollPageBox(bool down)
{
    QScrollBar* bar = m_txtMain->verticalScrollBar();
    if (down ? lastLineInView(m_txtMain) : bar->value() <= bar->minimum())
        return false;
    const int step = std::max(1, bar->pageStep() - 1);
    bar->setValue(bar->value() + (down ? step : -step));
    return true;
}

// The next screen page begins with the paragraph after the last one shown, the previous one ends
// with the paragraph before the first one shown. At either end nothing moves and nothing is said,
// as with the data control's arrows there.
void frmMain::nextScreenPage()
{
    const QScopedValueRollback paging(m_paging, true);
    if (scrollPageBox(true))
        return;
    DataControl& dat = *m_datMain;
    if (!dat.hasCurrentRow())
        return;
    // The page shown begins with the current row, unless something moved the cursor unseen.
    const int shown =
        dat.Bookmark() == m_pageFirst ? m_pageLength : m_state.gDisplay.ParagraphsPerPage;
    if (dat.position() + shown >= dat.RecordCount())
        return;
    dat.Move(shown);
}

void frmMain::previousScreenPage()
{
    const QScopedValueRollback paging(m_paging, true);
    if (scrollPageBox(false))
        return;
    DataControl& dat = *m_datMain;
    if (!dat.hasCurrentRow() || dat.position() == 0)
        return;
    dat.Move(-std::min(dat.position(), m_state.gDisplay.ParagraphsPerPage));
}

void frmMain::firstScreenPage()
{
    const QScopedValueRollback paging(m_paging, true);
    if (m_datMain->hasCurrentRow())
        m_datMain->MoveFirst();
}

// The last screen page is the one that ends with the last paragraph of the record set.
void frmMain::lastScreenPage()
{
    const QScopedValueRollback paging(m_paging, true);
    DataControl& dat = *m_datMain;
    if (!dat.hasCurrentRow())
        return;
    const int first = std::max(0, dat.RecordCount() - m_state.gDisplay.ParagraphsPerPage);
    dat.Move(first - dat.position());
}

} // namespace velmora
