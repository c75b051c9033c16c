#include "BookmarksInstall.h"

#include "MainForm.h"

namespace velmora {

void installBookmarks(MainForm& main)
{
    (void)main;
}

} // namespace velmora
