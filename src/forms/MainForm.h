#pragma once

#include <QList>
#include <QString>
#include <functional>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

namespace velmora
{

class DataControl;
class HighlightStore;
struct AppContext;
struct BookDetails;
struct ReaderState;

// A paragraph of the page box: where it begins in the box's text (line breaks as one
// character), and the printed page and section label of its row (empty when it has none).
struct ShownParagraph {
    int start = 0;
    qint64 page = 0;
    QString section;
};

// Commands that start on the main window and are carried out by another area. main.cpp lets
// each area install its handlers; an index carries the control-array element where there is one.
enum class Command {
    FilePrint,           // File > Print
    FileExport,          // File > Export to Text File
    FilePreview,         // File > Print Preview
    FileExportPdf,       // File > Export to PDF
    EditCopy,            // Edit > Copy
    EditCopyCitation,    // Edit > Copy with Citation
    ViewTempWindow,      // View > This text in new window
    ShowHeaders,         // View > Headers Index, the Headers button
    ShowContents,        // View > Contents
    ShowOptions,         // Tools > Options
    ShowNoteSearch,      // Tools > Find Your Note, after the note pane is on
    ShowGoto,            // Tools > Goto Page
    ShowFindAll,         // Tools > Find All
    ShowFeast,           // Tools > Feast Preparation Wizard
    BookMark,            // BookMark menu entry, by index (0 add, 1 edit, 3 to 11 the bookmarks)
    RefreshBookmarkMenu, // rebuild the bookmark entries (the main window's load)
    HelpOtherTitles,     // Help > the other-titles entry
    HelpKeys,            // Help > Keys
    HelpAbout,           // Help > About
    Find,                // cmdFind, by index
    Query,               // cmdQuery, by index (0 Query, 1 UnQuery)
    ShowAllNotes,        // View > All Notes
    ExportNotes,         // File > Export All Notes
    ImportNotes,         // File > Import Notes
    RestoreNotes,        // File > Restore Notes from Backup
};

// What the other areas use of the main window: its cursor, boxes and shared routines.
class MainForm
{
public:
    virtual ~MainForm() = default;
    virtual QWidget* window() = 0;
    // The settings, bookmarks and flags the windows share, and what the program provides.
    virtual ReaderState& state() = 0;
    virtual const AppContext& context() = 0;
    virtual DataControl& datMain() = 0;
    // The open book's highlights, read when first asked for.
    virtual HighlightStore& highlights() = 0;
    // The open book's page range and title.
    virtual const BookDetails& book() const = 0;
    virtual QPlainTextEdit* txtMain() = 0;
    virtual QPlainTextEdit* txtNote() = 0;
    virtual QLineEdit* txtFind() = 0;
    virtual QRadioButton* optFind(int index) = 0;

    virtual void DisplayPage() = 0;
    virtual void ApplyDisplaySettings() = 0;
    virtual void ToggleNotePane() = 0;
    // Moves the check mark of View > Sections per page to entry n (1 to 10).
    virtual void checkSectionsPerPage(int n) = 0;
    virtual QAction* mnuBookMark(int index) = 0;

    // The page box's and the note box's texts with CR LF line breaks.
    virtual QString pageText() const = 0;
    virtual QString noteText() const = 0;
    // The window's caption as the files written carry it: in English.
    virtual QString caption() const = 0;
    // The paragraphs the page box shows, in order.
    virtual QList<ShownParagraph> shownParagraphs() const = 0;

    virtual void setCommand(Command command, std::function<void(int index)> handler) = 0;
};

} // namespace velmora
