#include "AboutInstall.h"

#include "FormSetup.h"
#include "MainForm.h"
#include "Services.h"
#include "frmAbout.h"

#include <QPointer>
#include <memory>

namespace velmora
{

void installAbout(MainForm& main)
{
    auto open = std::make_shared<QPointer<frmAbout>>();
    main.setCommand(Command::HelpAbout, [&main, open](int) { showForm(*open, main); });
    main.setCommand(Command::HelpOtherTitles,
                    [](int) { messages().information(otherBooksMessage()); });
}

} // namespace velmora
