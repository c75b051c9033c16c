#pragma once

#include <QString>

namespace velmora
{

class MainForm;

// File > Print: the print dialog, then the page with its closing line through PrintText.
void FilePrint(MainForm& main);
// The text File > Print hands to PrintText.
QString printedPageText(MainForm& main);

// File > Export to Text File.
void ExportPage(MainForm& main);
// The one record the export writes (without its quotes).
QString exportedPageText(MainForm& main);

// Edit > Copy: the page box's selection to the clipboard.
void EditCopy(MainForm& main);

} // namespace velmora
