#pragma once

#include "BookDetails.h"
#include "DataControl.h"
#include "Highlights.h"
#include "MainForm.h"
#include "PageMarks.h"
#include "PlaceHistory.h"
#include "ReaderState.h"
#include "Services.h"
#include "Session.h"
#include "Startup.h"

#include <QMainWindow>
#include <QMap>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace velmora
{

class DataControlBar;
class NoteKeeper;
class SingleInstance;
class NoteMarks;

// The reader's main window: the page, the note pane, the four bottom frames and the menus.
// Every move of datMain ends in datMain_Reposition, which composes the page.
class frmMain : public QMainWindow, public MainForm
{
    Q_OBJECT
public:
    // The state and the context outlive the window (main.cpp owns both).
    frmMain(ReaderState& state, const AppContext& context, QWidget* parent = nullptr);
    ~frmMain() override;

    // Tests give their own places to look for the book.
    void setDatabaseCandidates(const QList<DatabaseCandidate>& candidates);
    // The load: finds and checks the book and prepares the controls. False when the program
    // must end (the reader has been told why); nothing is saved then.
    bool Form_Load();
    // Opens tblMain after the load, which shows the first page; with firstPageFirst the page
    // shows while the rest of the book is read (a start), else once the book is read.
    bool openBook(bool firstPageFirst = true);
    // Another start of the program on this book asked for this window.
    void bringToFront();
    // The book named on the command line, opened instead of the ones looked for.
    void setBookArgument(const QString& path);
    // Opens another book in this window as a start opens one, after writing the note being
    // typed; false when it was not opened (the reader has been told why, or another window of
    // the program has it and came forward), and the book open stays.
    bool openBookFile(const QString& path);
    // One program per book: this window answers later starts on its book through instance,
    // which follows the window to every book it opens.
    void keepOnePerBook(std::unique_ptr<SingleInstance> instance);
    // Runs after openBookFile opened a book (main.cpp backs the new book up).
    void setBookOpened(std::function<void(const QString& book)> hook);

    // MainForm
    QWidget* window() override { return this; }
    ReaderState& state() override { return m_state; }
    const AppContext& context() override { return m_context; }
    DataControl& datMain() override { return *m_datMain; }
    const BookDetails& book() const override { return m_book; }
    QPlainTextEdit* txtMain() override { return m_txtMain; }
    QPlainTextEdit* txtNote() override { return m_txtNote; }
    QLineEdit* txtFind() override { return m_txtFind; }
    QRadioButton* optFind(int index) override { return m_optFind[size_t(index)]; }
    void DisplayPage() override;
    void ApplyDisplaySettings() override;
    void ToggleNotePane() override;
    void checkSectionsPerPage(int n) override;
    QAction* mnuBookMark(int index) override { return m_mnuBookMark[size_t(index)]; }
    QString pageText() const override;
    QString noteText() const override;
    QString caption() const override { return m_fileCaption; }
    QList<ShownParagraph> shownParagraphs() const override { return m_shown; }
    void setCommand(Command command, std::function<void(int index)> handler) override;

    void SetPageCaption(qint64 firstPage, const QString& lastPage);
    void LayoutMainWindow();
    void datMain_Reposition(bool noMatch);
    // The rest of the book is in after the first page: its page range, and whether it is damaged.
    void datMain_WholeSetRead(const QString& error);
    // Screen pages by keyboard, through datMain like every other move.
    void nextScreenPage();
    void previousScreenPage();
    void firstScreenPage();
    void lastScreenPage();
    // Scrolls the page box a screen down or up where it hides text that way; false when not.
    bool scrollPageBox(bool down);

    // Highlights, note marks and the places visited (frmMainMarks.cpp).
    HighlightStore& highlights() override;
    // Marks the page box's selection in the colour, which becomes the default; false when
    // nothing was selected or the write failed (the reader has been told).
    bool highlightSelection(HighlightColour colour);
    // Removes the highlight under the caret; false when there is none or the write failed.
    bool removeHighlight();
    // Back and Forward through the pages left by jumps; false when there is nowhere to go.
    bool goBack();
    bool goForward();
    const PlaceHistory& history() const { return m_history; }
    HighlightColour lastHighlightColour() const { return m_lastColour; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Controls, by their names; the object name of each is its name (controlName() for an
    // array element), which is how tests and outside scripts find them.
    QGroupBox* famLumira;
    QPlainTextEdit* m_txtMain;
    QPushButton* cmdBar;
    QPlainTextEdit* m_txtNote;
    QGroupBox* famTextToLookFor;
    QLineEdit* m_txtFind;
    std::array<QRadioButton*, 2> m_optFind;
    std::array<QPushButton*, 4> cmdFind;
    QGroupBox* famMove;
    DataControlBar* datMainBar;
    QScrollBar* hsbMain;
    QGroupBox* famQuery;
    std::array<QPushButton*, 2> cmdQuery;
    QGroupBox* famGoTo;
    QComboBox* cmbGoto;
    QPushButton* cmdGoTo;
    QPushButton* cmdLocate;

    std::array<QMenu*, 6> mnuMain;
    std::array<QAction*, 5> mnuFile{};
    QAction* mnuFilePreview = nullptr;
    QAction* mnuFilePdf = nullptr;
    std::array<QAction*, 1> mnuEdit{};
    QAction* mnuEditCitation = nullptr; // Edit > Copy with Citation
    QAction* mnuFileRestore = nullptr;
    std::array<QAction*, 6> mnuView{};
    std::array<QAction*, 11> mnuPara{}; // 1 to 10
    std::array<QAction*, 5> mnuFont{};
    std::array<QAction*, 7> mnuTools{}; // 1 to 6
    std::array<QAction*, 12> m_mnuBookMark{};
    QAction* mnuContents = nullptr;        // View > Contents
    QAction* mnuFindAll = nullptr;         // Tools > Find All
    QAction* mnuFileExportNotes = nullptr; // File > Export All Notes
    QAction* mnuFileImportNotes = nullptr; // File > Import Notes
    QAction* mnuViewAllNotes = nullptr;    // View > All Notes
    QAction* mnuHelpOtherTitles = nullptr; // Help > the other-titles entry
    QAction* mnuKeys = nullptr;            // Help > Keys
    QAction* mnuHelpAbout = nullptr;       // Help > About
    QAction* mnuZoomIn = nullptr;          // View > Font Size > Zoom In
    QAction* mnuZoomOut = nullptr;         // View > Font Size > Zoom Out
    QAction* mnuZoomChosen = nullptr;      // View > Font Size > Size from Options
    QAction* mnuFileOpenBook = nullptr;    // File > Open Book
    QMenu* mnuFileRecent = nullptr;        // File > Recent Books
    std::array<QAction*, 5> mnuRecentBook{};
    QStringList m_recentBooks; // what mnuRecentBook shows

    void buildControls();
    // Its parts, each a frame of the window, then the frames' look and the reading order.
    void buildPagePane(QWidget* client);
    void buildFindFrame(QWidget* client);
    void buildMoveFrame(QWidget* client);
    void buildQueryAndGoToFrames(QWidget* client);
    void finishControls(QWidget* client);
    bool zoomByWheel(QEvent* event);
    // The menus' access keys and shortcuts take precedence over the buttons' and the boxes'.
    bool menuShortcutWins(QObject* watched, QEvent* event);
    void buildMenus();
    // Its menus, one by one.
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildSectionsMenu(QMenu* view);
    void buildFontMenu(QMenu* view);
    void buildToolsMenu();
    void buildBookMarkMenu();
    void buildHelpMenu();
    void buildHighlightMenus();
    // The note marks beside the page, the note pane's title and the page's context menu.
    void buildPageMarks();
    void buildHistoryMenus();
    // The page's highlights and note marks, drawn for the page that starts at the current row.
    void drawPageMarks();
    // The highlights as read for the page, without the refusal a write waits for.
    HighlightStore& shownHighlights();
    // A page shown after a jump records the one it replaced; paging records nothing.
    void recordJump(qint64 firstId);
    bool returnTo(qint64 id);
    void setNoteTitle();
    void txtMain_ContextMenu(const QPoint& at);
    void fillHighlightMenu(QMenu* menu);
    void reportHighlightNotSaved(const QString& reason);
    bool LocateDatabase();
    // The window's place and note pane height, kept in group Session from one run to the next.
    WindowPlace windowPlace() const;
    bool restoreWindowPlace();
    // The steps every book goes through before it opens (the user's copy of a book that cannot
    // be written, the conversion of an old one, the check); the path to open, or nothing when the
    // reader has been told why it cannot be.
    std::optional<QString> checkBook(const QString& path, bool named);
    void buildBookMenus(QMenu* file);
    void mnuFileOpenBook_Click();
    void RefreshRecentMenu();
    // The one local book file a drag carries, or nothing.
    static std::optional<QString> droppedBook(const QMimeData* data);
    bool bookDragEvent(QEvent* event);
    void placeBookRange();
    // The page and note boxes in the display's font (its installed face) and colours.
    void applyBoxLook();
    // The rest of a book opened in the window could not be read: the one before comes back.
    void backToBookBefore();
    void run(Command command, int index = 0);

    // Handlers of the window's own controls.
    void Form_Resize();
    void hsbMain_Scroll(int value);
    void hsbMain_Change(int value);
    void cmbGoto_Click(int index);
    void cmdFind_Click(int index);
    void selectFindText();
    void cmdBar_MouseMove(QMouseEvent* event);
    void cmdBar_MouseUp(QMouseEvent* event);
    void txtNote_KeepNotEmpty();
    bool Form_KeyDown(QWidget* focus, const QKeyEvent* key);
    void mnuFile_Click(int index);
    void mnuView_Click(int index);
    void mnuPara_Click(int index);
    void mnuFont_Click(int index);
    // One size of View > Font Size up (step 1) or down (-1) from the size shown; 0 goes back to
    // the size chosen in Options.
    void zoomFont(int step);
    void mnuTools_Click(int index);

    ReaderState& m_state;
    const AppContext& m_context;
    DataControl* m_datMain;
    bool m_readAfterPaint = false; // the book's first page waits to be painted
    bool m_recentPending = false;  // the book open is still to go into the recent books
    QList<ShownParagraph> m_shown;
    // The note box's writes, their failures and conflicts.
    std::unique_ptr<NoteKeeper> m_noteKeeper;
    QList<DatabaseCandidate> m_candidates;
    QString m_bookArgument;
    // The window's caption in English, as the exported page carries it.
    QString m_fileCaption;
    BookDetails m_book;
    // The book was found by the search of the usual places, not named by the reader.
    bool m_bookFoundBySearch = true;
    std::unique_ptr<SingleInstance> m_instance;
    std::function<void(const QString&)> m_bookOpened;
    // The book open before openBookFile, kept until the new one is read whole, and the answer to
    // later starts on it (it is still this window's until then).
    struct BookBefore {
        QString path;
        BookDetails details;
        bool foundBySearch = true;
        std::unique_ptr<SingleInstance> instance;
    };
    std::optional<BookBefore> m_bookBefore;
    QMap<Command, std::function<void(int)>> m_commands;
    // The page shown: its first row and how many paragraphs it holds.
    RowBookmark m_pageFirst;
    int m_pageLength = 0;
    // The first paragraph of the last page shown of the whole book (not of a query).
    std::optional<qint64> m_bookPlace;
    // True while a click of cmdFind (or Enter in txtFind, which presses it) is carried out.
    bool m_findRunning = false;
    bool m_closing = false;
    // The font size Options chose (or the settings gave), which Ctrl+0 returns to, and the one
    // last applied, to tell an Options change from a step of the font menu.
    int m_chosenFontSize = 0;
    int m_appliedFontSize = 0;
    bool m_fontStepping = false;
    int m_wheelZoom = 0; // Ctrl+wheel turned since the last step, in eighths of a degree
    bool m_destroying = false;

    // Highlights, note marks and Back and Forward.
    NoteMarks* lblNoteMarks = nullptr;
    QLabel* lblNoteTitle = nullptr;
    QMenu* mnuHighlight = nullptr; // Edit > Highlight
    std::array<QAction*, kHighlightColours> mnuHighlightColour{};
    QAction* mnuRemoveHighlight = nullptr; // Edit > Remove Highlight
    QAction* mnuBack = nullptr;            // View > Back
    QAction* mnuForward = nullptr;         // View > Forward
    std::unique_ptr<HighlightStore> m_highlights;
    HighlightColour m_lastColour = HighlightColour::Yellow;
    QList<MarkedParagraph> m_marked;
    PlaceHistory m_history;
    qint64 m_shownFirstId = -1;
    bool m_paging = false;    // a move by PgDn, the arrows or the scroll bar
    bool m_returning = false; // a move of Back or Forward
};

// "Unable to find: " and the path of a book the reader named.
QString bookNotFoundMessage(const QString& path);

} // namespace velmora
