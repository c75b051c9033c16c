#include "AboutInstall.h"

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
    main.setCommand(Command::HelpAbout, [&main, open](int) {
        if (!*open)
            *open = new frmAbout(main);
        (*open)->show();
        (*open)->raise();
        (*open)->activateWindow();
    });
    main.setCommand(Command::HelpOtherTitles,
                    [](int) { messages().information(otherBooksMessage()); });
}

} // namespace velmora
