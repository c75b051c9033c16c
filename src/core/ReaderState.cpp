#include "ReaderState.h"

#include "Globals.h"

namespace velmora
{

void BuildFixedTables(ReaderState& state)
{
    state.gIgnoreEvents = false;
    gScrollMoving = false;
    state.gGotoChoices[1] = QStringLiteral("Top");
    state.gGotoChoices[2] = QStringLiteral("Bottom");
}

} // namespace velmora
