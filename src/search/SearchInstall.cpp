#include "SearchInstall.h"

#include "MainForm.h"

namespace velmora {

void installSearch(MainForm& main)
{
    (void)main;
}

} // namespace velmora
