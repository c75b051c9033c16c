#include "OptionsInstall.h"

#include "MainForm.h"

namespace velmora {

void installOptions(MainForm& main)
{
    (void)main;
}

} // namespace velmora
