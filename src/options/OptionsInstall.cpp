/*
 * Registers the options command with a handler whose shared QPointer outlives this call and turns
 * null once the self-deleting form is gone.
 */
#include "OptionsInstall.h"

#include "FormSetup.h"
#include "MainForm.h"
#include "frmoptions.h"

#include <QPointer>
#include <memory>

namespace velmora
{

void installOptions(MainForm& main)
{
    auto open = std::make_shared<QPointer<frmoptions>>();
    main.setCommand(Command::ShowOptions, [&main, open](int) { showForm(*open, main); });
}

} // namespace velmora
