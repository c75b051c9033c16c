#pragma once

#include "ReaderState.h"

namespace velmora
{

// The two flags by which a page jump learns whether its page had a paragraph; the page
// composition sets them, the scroll bar and Go to page read them.
extern bool gScrollMoving;
extern bool gPageFound;

// Puts the flags back to their value at program start (for tests).
void resetGlobals();

} // namespace velmora
