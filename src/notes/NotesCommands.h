#pragma once

namespace velmora
{

class MainForm;

// File > Export All Notes: every note to a Markdown or CSV file the reader names. The format is
// the extension's (.md, .csv) where one is typed, the save dialog's filter's otherwise.
void ExportNotes(MainForm& main);

// File > Import Notes: notes from a CSV as the export writes it, after a backup of the book, in
// one transaction; ends with a count of what happened to the rows.
void ImportNotes(MainForm& main);

} // namespace velmora
