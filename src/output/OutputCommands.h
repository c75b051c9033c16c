#pragma once

#include <QString>

namespace velmora
{

class MainForm;

// File > Print: the print dialog, then the page with its closing line through PrintText.
void FilePrint(MainForm& main);
// The text File > Print hands to PrintText.
QString printedPageText(MainForm& main);

// File > Print Preview: the sheets File > Print would print.
void FilePreview(MainForm& main);
// File > Export to PDF: the same sheets as a PDF file.
void ExportPagePdf(MainForm& main);

// The name a citation and a print give the book: its own title, or "Velmora" when it has none.
QString citedTitle(MainForm& main);
// Where a text stands, as a print closes: "Velmora p.30", or "Velmora, IV, p.30" in a section
// (the book's title in place of Velmora when it has one).
QString citation(qint64 page, const QString& section, const QString& title);
// The citation of the page box's paragraph that holds this position of its text.
QString citationAt(MainForm& main, int position);
// The path, with ".suffix" added unless it already ends so (in any case).
QString withSuffix(const QString& path, const QString& suffix);

// File > Export to Text File.
void ExportPage(MainForm& main);
// The one record the export writes (without its quotes).
QString exportedPageText(MainForm& main);

// Edit > Copy: the page box's selection to the clipboard.
void EditCopy(MainForm& main);
// Edit > Copy with Citation: the selection and a line naming where it begins.
void EditCopyCitation(MainForm& main);

} // namespace velmora
