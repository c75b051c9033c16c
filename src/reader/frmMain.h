#pragma once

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
#include <memory>
#include <optional>

class QComboBox;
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
    // Opens tblMain after the load, which shows the first page.
    bool openBook();
    // Another start of the program on this book asked for this window.
    void bringToFront();

    // MainForm
    QWidget* window() override { return this; }
    ReaderState& state() override { return m_state; }
    const AppContext& context() override { return m_context; }
    DataControl& datMain() override { return *m_datMain; }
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
    QString caption() const override { return windowTitle(); }
    QList<ShownParagraph> shownParagraphs() const override { return m_shown; }
    void setCommand(Command command, std::function<void(int index)> handler) override;

    void SetPageCaption(qint64 firstPage, const QString& lastPage);
    void LayoutMainWindow();
    void datMain_Reposition(bool noMatch);
    // Screen pages by keyboard, through datMain like every other move.
    void nextScreenPage();
    void previousScreenPage();
    void firstScreenPage();
    void lastScreenPage();
    // Scrolls the page box a screen down or up where it hides text that way; false when not.
    bool scrollPageBox(bool down);

    // Highlights, note marks and the places visited (frmMainMarks.cpp).
    HighlightStore& highlights();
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

    void buildControls();
    void buildMenus();
    void buildHighlightMenus();
    // The note marks beside the page, the note pane's title and the page's context menu.
    void buildPageMarks();
    void buildHistoryMenus();
    // The page's highlights and note marks, drawn for the page that starts at firstPos.
    void drawPageMarks(int firstPos);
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
    QList<ShownParagraph> m_shown;
    // The note box's writes, their failures and conflicts.
    std::unique_ptr<NoteKeeper> m_noteKeeper;
    QList<DatabaseCandidate> m_candidates;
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

} // namespace velmora
