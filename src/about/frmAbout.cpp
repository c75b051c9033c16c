/*
 * Builds a small non-modal dialog with the program's title and details, and composes the long help
 * text on making other books. The constructor creates the controls and then calls Form_Load, which
 * centres the form and sets the title. The button, Esc and a loss of activation all end in
 * close(), which also deletes the dialog.
 */
#include "frmAbout.h"

#include "ActivationWatcher.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "Services.h"
#include "Twips.h"
#include "Version.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace velmora
{

frmAbout::frmAbout(MainForm& main) : QDialog(main.window())
{
    setupForm(this, QStringLiteral("frmAbout"), tr("About..."), FormBorder::FixedDialogCloseBox,
              4830, 3855);
    // Closing frees the dialog, so a pointer kept elsewhere has to be a QPointer or it would
    // dangle.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    placeTwips(lblTitle, 420, 0, 4080, 840);
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(15.75);
    lblTitle->setFont(font);
    QPalette blue = lblTitle->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblTitle->setPalette(blue);

    // Below the title, in the system font: selectable, so that the address can be copied.
    lblDetails = new QLabel(this);
    lblDetails->setObjectName(QStringLiteral("lblDetails"));
    placeTwips(lblDetails, 420, 960, 4080, 2280);
    lblDetails->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblDetails->setWordWrap(true);
    lblDetails->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The three values go into one arg() call, which fills %1 to %3 in a single pass, so a percent
    // sign inside a value is not taken for a place marker.
    lblDetails->setText(tr("Version %1\n\nFree software under the GNU General Public "
                           "License, version 3 or later (%2)\n\n%3")
                            .arg(QStringLiteral(VELMORA_VERSION), QStringLiteral(VELMORA_LICENSE),
                                 QStringLiteral(VELMORA_HOMEPAGE)));

    cmdClose = new QPushButton(tr("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAccessibleName(tr("Close"));
    placeTwips(cmdClose, 3675, 3360, 1095, 375);
    connect(cmdClose, &QPushButton::clicked, this, &frmAbout::cmdClose_Click);

    // Owned by the window, it closes it when another window of ours takes the activation.
    new ActivationWatcher(this, [this] { Form_Deactivate(); });

    // Comes last because Form_Load writes to lblTitle, which has no value until the constructor
    // sets it.
    Form_Load();
}

void frmAbout::Form_Load()
{
    CenterForm(this);
    lblTitle->setText(tr("%1: Study Tool").arg(kTitle));
}

void frmAbout::cmdClose_Click()
{
    close();
}

void frmAbout::Form_Deactivate()
{
    close();
}

// Esc presses Close.
void frmAbout::reject()
{
    // A hidden dialog has nothing to close. A visible one goes through cmdClose_Click rather than
    // QDialog::reject, so Esc takes the same path as the button.
    if (isVisible())
        cmdClose_Click();
}

void frmAbout::closeEvent(QCloseEvent* event)
{
    // QDialog's own handler would call reject(), which here calls close() again while the first
    // close is still running; the dialog would stay visible and the event be refused. Accepting it
    // directly lets the close finish.
    event->accept();
}

QString otherBooksMessage()
{
    // Each paragraph is a separate translation entry, with the breaks between them added outside.
    // A free function has no tr() of its own, so the context is spelled out and has to match that
    // of frmAbout.
    return QCoreApplication::translate("velmora::frmAbout",
                                       "Velmora reads any book made with its import tool.") +
           kCrLf + kCrLf +
           QCoreApplication::translate(
               "velmora::frmAbout", "Save the text as a plain-text file, with a blank line between "
                                    "paragraphs, and make a book of it in a file of its own:") +
           kCrLf + kCrLf +
           QCoreApplication::translate("velmora::frmAbout",
                                       "velmora-import --output mybook.velmora mybook.txt") +
           kCrLf + kCrLf +
           QCoreApplication::translate(
               "velmora::frmAbout",
               "Chapter headings such as \"CHAPTER IV. ...\", \"BOOK I\" or \"ACT II\" "
               "start the sections; --heading REGEX names other heading lines, and "
               "--title \"...\" gives the book its title.") +
           kCrLf + kCrLf +
           QCoreApplication::translate(
               "velmora::frmAbout", "Open it with File > Open Book..., or start Velmora with it: "
                                    "velmora mybook.velmora. File > Recent Books opens it again.") +
           kCrLf + kCrLf +
           QCoreApplication::translate(
               "velmora::frmAbout",
               "Started without a book, Velmora opens the velmor.mdb it finds first, "
               "looking in ~/.local/share/velmor first; to make your book that one "
               "(where there is none yet), run:") +
           kCrLf + kCrLf +
           QCoreApplication::translate(
               "velmora::frmAbout",
               "velmora-import --output ~/.local/share/velmor/velmor.mdb mybook.txt");
}

} // namespace velmora
