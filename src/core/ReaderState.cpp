/*
 * Sets the two fixed Go To choices and lets section events be answered.
 */
#include "ReaderState.h"

namespace velmora
{

void BuildFixedTables(ReaderState& state)
{
    state.gIgnoreEvents = false;
    state.gGotoChoices[1] = QStringLiteral("Top");
    state.gGotoChoices[2] = QStringLiteral("Bottom");
}

} // namespace velmora
