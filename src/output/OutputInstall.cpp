#include "OutputInstall.h"

#include "MainForm.h"

namespace velmora {

void installOutput(MainForm& main)
{
    (void)main;
}

} // namespace velmora
