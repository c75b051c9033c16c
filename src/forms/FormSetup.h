#pragma once

#include <QPointer>
#include <QString>
#include <utility>

class QPushButton;
class QWidget;

namespace velmora
{

class MainForm;

// How a window's frame looks to the window manager.
enum class FormBorder {
    // Fixed dialog frame with a title only: no close box, no minimise or maximise button.
    FixedDialog,
    // Fixed dialog frame with a close box but no minimise or maximise button.
    FixedDialogCloseBox,
    // An ordinary sizable window with minimise, maximise and close buttons.
    Sizable,
};

// Gives a top-level window its object name, caption and frame, and its client size in twips:
// fixed for the dialog borders, the first size for a sizable one. The window keeps its parent,
// so a dialog owned by the main window stays out of the task bar. A fixed window cannot be
// minimised; a sizable one is minimised on its own, never with its owner.
void setupForm(QWidget* form, const QString& name, const QString& caption, FormBorder border,
               int widthTwips, int heightTwips);

// The face to show for family: itself when it is installed, else the first installed of its
// metric twins (the Liberation faces, and Arial, stand in for the classic faces), else family.
// Naming a face that is there spares the font database a search of every font for a stand-in,
// which for a missing face finds the same twin.
QString installedFace(const QString& family);
// Whether face is an installed family (as QFontDatabase::hasFamily, without its alias lookup).
bool isInstalled(const QString& face);
// The face of the windows' 8-point dialog font, "MS Sans Serif" or its twin.
QString dialogFace();

// The object name of element index of the control array name: "cmdFind_2". A control that is
// no array element has its own name, the same as its member.
QString controlName(const QString& name, int index);

// A push button placed in twips, named, with its caption (access key mark removed) as its
// accessible name. In a dialog, Enter presses the button that has the focus, and the window's
// default button when the focus is elsewhere.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, int left,
                        int top, int width, int height);

// Centres a top-level window on the screen.
void CenterForm(QWidget* window);

// Brings the open window of its kind to the front, or loads and shows a new one when none is
// open. The windows delete themselves on closing; one closed but not yet deleted is not open.
// Whatever follows main is handed to a new window's constructor.
template <typename Form, typename... Links>
Form* showForm(QPointer<Form>& slot, MainForm& main, Links&&... links)
{
    if (!slot || !slot->isVisible())
        slot = new Form(main, std::forward<Links>(links)...);
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot.data();
}

} // namespace velmora
