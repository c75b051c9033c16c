#include "FeastInstall.h"

#include "MainForm.h"

namespace velmora {

void installFeast(MainForm& main)
{
    (void)main;
}

} // namespace velmora
