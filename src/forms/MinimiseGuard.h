#pragma once

class QWidget;

namespace velmora
{

// Keeps a window whose frame has no minimise button from being minimised, whatever the window
// manager draws: the button hint goes and a minimising state change is undone.
void refuseMinimise(QWidget* window);

} // namespace velmora
