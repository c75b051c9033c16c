#include "FeastInstall.h"

#include "MainForm.h"
#include "frmFeast.h"

#include <QPointer>
#include <memory>

namespace velmora
{

void installFeast(MainForm& main)
{
    // One wizard at a time: a second press only brings the open one to the front.
    auto open = std::make_shared<QPointer<frmFeast>>();
    main.setCommand(Command::ShowFeast, [&main, open](int) {
        if (*open) {
            (*open)->showNormal();
            (*open)->raise();
            (*open)->activateWindow();
            return;
        }
        *open = new frmFeast(main);
        (*open)->Form_Load();
        (*open)->activateWindow();
    });
}

} // namespace velmora
