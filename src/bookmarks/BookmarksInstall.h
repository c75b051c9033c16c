#pragma once

namespace velmora
{

class MainForm;

// Connects this area's commands to the main window.
void installBookmarks(MainForm& main);

} // namespace velmora
