#pragma once

namespace velmora
{

class MainForm;

// Connects this area's commands to the main window.
void installAbout(MainForm& main);

} // namespace velmora
