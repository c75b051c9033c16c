#pragma once

namespace velmora
{

class MainForm;
class frmQuery;
class frmHeaders;
class frmNoteSearch;
class frmGoto;
class frmContents;
class frmFindAll;

// Connects this area's commands to the main window.
void installSearch(MainForm& main);

// Each search window exists once at a time: showing an open one brings it to the front
// without loading it again.
frmQuery* showQuery(MainForm& main);
frmHeaders* showHeaders(MainForm& main);
frmNoteSearch* showNoteSearch(MainForm& main);
frmGoto* showGoto(MainForm& main);
frmContents* showContents(MainForm& main);
frmFindAll* showFindAll(MainForm& main);

// The open window of each kind, or nullptr.
frmQuery* openQuery();
frmHeaders* openHeaders();
frmNoteSearch* openNoteSearch();
frmGoto* openGoto();
frmContents* openContents();
frmFindAll* openFindAll();

} // namespace velmora
