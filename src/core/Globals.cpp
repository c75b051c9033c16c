/*
 * Holds two program-wide flags, false at start and after resetGlobals().
 */
#include "Globals.h"

namespace velmora
{

bool gScrollMoving = false;
bool gPageFound = false;

void resetGlobals()
{
    gScrollMoving = gPageFound = false;
}

} // namespace velmora
