/*
 * Connects three help commands: two open a form each, and the third shows a text message.
 */
#include "AboutInstall.h"

#include "FormSetup.h"
#include "MainForm.h"
#include "Services.h"
#include "frmAbout.h"
#include "frmKeys.h"

#include <QPointer>
#include <memory>

namespace velmora
{

void installAbout(MainForm& main)
{
    // The lambda shares ownership of the pointer, so it outlives this function; QPointer turns
    // null once the form is deleted.
    auto open = std::make_shared<QPointer<frmAbout>>();
    main.setCommand(Command::HelpAbout, [&main, open](int) { showForm(*open, main); });
    auto keys = std::make_shared<QPointer<frmKeys>>();
    main.setCommand(Command::HelpKeys, [&main, keys](int) { showForm(*keys, main); });
    main.setCommand(Command::HelpOtherTitles,
                    [](int) { messages().information(otherBooksMessage()); });
}

} // namespace velmora
