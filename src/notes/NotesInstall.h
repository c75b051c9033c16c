#pragma once

namespace velmora
{

class MainForm;
class frmAllNotes;
class frmRestore;

// Connects this area's commands to the main window.
void installNotes(MainForm& main);

// The notes window exists once at a time: showing an open one brings it to the front.
frmAllNotes* showAllNotes(MainForm& main);
// The open notes window, or nullptr.
frmAllNotes* openAllNotes();

// File > Restore Notes from Backup, once at a time, after the note being typed is written.
frmRestore* showRestore(MainForm& main);

} // namespace velmora
