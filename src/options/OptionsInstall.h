#pragma once

namespace velmora
{

class MainForm;

// Connects this area's commands to the main window.
void installOptions(MainForm& main);

} // namespace velmora
