#pragma once

class QWidget;

namespace velmora
{

// The editing keys belong to the text box that has the focus, before any shortcut of its window:
// with a selection there, Ctrl+C copies it and Ctrl+X cuts it (without one, the keys go on to
// the menus: Edit > Copy, File > Exit); in a multi-line box where Tab moves the focus on,
// Ctrl+Tab types the tab. Installs one filter for the whole program; calling again does nothing.
void installEditingKeys();

// Whether the box can be typed into and holds selected text (a line, a multi-line box, or the
// line of an editable combo or spin box).
bool hasEditableSelection(const QWidget* box);

} // namespace velmora
