#include "AboutInstall.h"

#include "MainForm.h"

namespace velmora {

void installAbout(MainForm& main)
{
    (void)main;
}

} // namespace velmora
