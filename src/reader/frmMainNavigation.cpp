// Page navigation: the scroll bar and its floating page button, the section combo and the
// sections per page.
#include "Globals.h"
#include "Services.h"
#include "Twips.h"
#include "frmMain.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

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
    cmdLocate->setText(QStringLiteral("Page  ") + QString::number(value));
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
    gScrollMoving = true;
    if (!m_datMain->recordSource().isTable()) {
        messages().information(QStringLiteral("Please press the UnQuery button to return all the "
                                              "paragraphs back before using this tool."));
        gScrollMoving = false;
        return;
    }
    m_datMain->FindFirst(Criterion::pageEquals(value));
    for (int k = 1; k <= 10 && !gPageFound; ++k)
        m_datMain->FindFirst(Criterion::pageEquals(value + k));
    gScrollMoving = false;
}

void frmMain::cmbGoto_Click(int index)
{
    if (gIgnoreEvents)
        return;
    if (gQueryActive) {
        messages().exclamation(QStringLiteral(
            "You can't use this tool in a query. Press the UnQuery button if need be."));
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
    gIgnoreEvents = true;
    checkSectionsPerPage(index);
    gDisplay.ParagraphsPerPage = index;
    ApplyDisplaySettings();
    gIgnoreEvents = false;
}

} // namespace velmora
