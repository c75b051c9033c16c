/*
 * Shows the page text of the main window in a dialog of its own, where parts of it can be selected
 * and copied. The constructor builds the controls and ends in Form_Load, which fills the box once,
 * in the display font of that moment. The buttons and the Enter key meet in cmdTemp_Click, which
 * tells them apart by index. showTempWindow remembers the open window and deletes it before it
 * makes the next.
 */
#include "frmTempWindow.h"

#include "Accessibility.h"
#include "FormSetup.h"
#include "LongRunWrap.h"
#include "MainForm.h"
#include "ReaderState.h"
#include "Services.h"
#include "TextBox.h"
#include "Twips.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace velmora
{

frmTempWindow::frmTempWindow(MainForm& main, QWidget* parent) : QDialog(parent), m_main(main)
{
    setupForm(this, QStringLiteral("frmTempWindow"), tr("Temporary Window"),
              FormBorder::FixedDialog, 7905, 5100);

    txtTempWindow = new QPlainTextEdit(this);
    txtTempWindow->setObjectName(QStringLiteral("txtTempWindow"));
    setAccessibleCaption(txtTempWindow, tr("Page text"));
    txtTempWindow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    wrapLongRunsAnywhere(txtTempWindow);
    // Tab moves on to the buttons; Ctrl+Tab types a tab (EditingKeys).
    txtTempWindow->setTabChangesFocus(true);
    placeTwips(txtTempWindow, 0, 0, 7815, 4575);
    txtTempWindow->installEventFilter(this);

    // Listed from left to right, so Tab passes the buttons in that order; the index, not the place
    // in the list, picks the slot in cmdTemp and the case in cmdTemp_Click.
    const struct {
        int index;
        const char* caption;
        int left;
    } buttons[] = {{1, QT_TR_NOOP("&Copy"), 4320},
                   {2, QT_TR_NOOP("Select &All"), 5520},
                   {0, QT_TR_NOOP("Cl&ose"), 6720}};
    for (const auto& b : buttons) {
        auto* button = makeButton(this, controlName(QStringLiteral("cmdTemp"), b.index),
                                  tr(b.caption), b.left, 4680, 1095, 375);
        // Copied for the lambda, because b is gone by the time the button is clicked.
        const int index = b.index;
        connect(button, &QPushButton::clicked, this, [this, index] { cmdTemp_Click(index); });
        cmdTemp[size_t(index)] = button;
    }
    cmdTemp[1]->setDefault(true);
    Form_Load();
}

void frmTempWindow::Form_Load()
{
    FillTempWindow();
}

void frmTempWindow::FillTempWindow()
{
    // setupForm gave this dialog a fixed size, so CenterForm moves it without resizing it.
    CenterForm(this);
    // The display font, not its colours: the box keeps the default ones.
    QFont font(installedFace(m_main.state().gDisplay.FontName));
    font.setBold(m_main.state().gDisplay.FontBold);
    font.setPointSize(m_main.state().gDisplay.FontSize);
    font.setItalic(m_main.state().gDisplay.FontItalic);
    txtTempWindow->setFont(font);
    setPlainTextWrapped(txtTempWindow, m_main.txtMain()->toPlainText());
}

void frmTempWindow::cmdTemp_Click(int index)
{
    switch (index) {
    case 0:
        close();
        break;
    case 1: {
        const QString selection = selectedText(txtTempWindow);
        if (selection.size() > 1)
            m_main.context().services.clipboard->setText(selection);
        else
            messages().information(tr("Please highlight some test first"));
        break;
    }
    case 2:
        // Focus goes to the box first, so that the selection is active and the keyboard acts on
        // it.
        txtTempWindow->setFocus();
        selectText(txtTempWindow, 0, int(txtTempWindow->toPlainText().size()));
        break;
    default:
        break;
    }
}

bool frmTempWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Enter is the Copy button's, also while the text box has the focus; Esc goes to reject().
    if (watched == txtTempWindow && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            cmdTemp_Click(1);
            // Stops the key here; passed on, it would put a line break in place of the selection.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

frmTempWindow* showTempWindow(MainForm& main)
{
    // Turns null by itself when closing deletes the window, so a window already gone is not
    // deleted twice.
    static QPointer<frmTempWindow> open;
    if (open)
        delete open.data();
    auto* window = new frmTempWindow(main, main.window());
    window->setAttribute(Qt::WA_DeleteOnClose);
    open = window;
    window->show();
    return window;
}

} // namespace velmora
