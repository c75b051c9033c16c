#include "OptionsInstall.h"

#include "MainForm.h"
#include "frmoptions.h"

#include <QPointer>
#include <memory>

namespace velmora
{

void installOptions(MainForm& main)
{
    auto open = std::make_shared<QPointer<frmoptions>>();
    main.setCommand(Command::ShowOptions, [&main, open](int) {
        if (!*open)
            *open = new frmoptions(main);
        (*open)->show();
        (*open)->raise();
        (*open)->activateWindow();
    });
}

} // namespace velmora
