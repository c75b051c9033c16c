#pragma once

namespace velmora
{

class MainForm;

// Connects this area's commands to the main window.
void installFeast(MainForm& main);

} // namespace velmora
