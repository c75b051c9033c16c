// The menu tree and where each entry goes.
#include "Accessibility.h"
#include "FormSetup.h"
#include "ReaderState.h"
#include "frmMain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace velmora
{

namespace
{
// Every entry is an element of its menu's control array.
QAction* entry(QMenu* menu, const char* array, int index, const QString& caption,
               const QKeySequence& shortcut = {})
{
    // A caption of "-" makes a separator, which is still named below and keeps its place in the
    // array, so the entries after it hold their numbers.
    QAction* action =
        caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    // A negative index names an entry that is not part of a control array.
    action->setObjectName(index < 0 ? QString::fromLatin1(array)
                                    : controlName(QLatin1String(array), index));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // The menu shortcuts work wherever the focus is in this window.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}
} // namespace

void frmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setAccessibleName(tr("Menu bar"));
    // The captions are only marked for translation here; tr translates them in the loop.
    const char* tops[] = {QT_TR_NOOP("&File"),  QT_TR_NOOP("&Edit"),     QT_TR_NOOP("&View"),
                          QT_TR_NOOP("&Tools"), QT_TR_NOOP("&BookMark"), QT_TR_NOOP("&Help")};
    for (int i = 0; i < 6; ++i) {
        mnuMain[size_t(i)] = bar->addMenu(tr(tops[i]));
        mnuMain[size_t(i)]->setObjectName(controlName(QStringLiteral("mnuMain"), i));
    }

    // The order matters: buildToolsMenu and buildHistoryMenus insert before entries that
    // buildViewMenu makes, and buildHighlightMenus adds to the Edit menu after its copy entries.
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    buildToolsMenu();
    buildBookMarkMenu();
    buildHelpMenu();
    buildHighlightMenus();
    buildHistoryMenus();
    // Comes last so that entries from all the builders get a status tip. Those without text, such
    // as separators and the empty bookmark places, are passed over.
    for (QAction* action : findChildren<QAction*>()) {
        if (!action->text().isEmpty())
            action->setStatusTip(plainCaption(action->text()));
    }
}

void frmMain::buildFileMenu()
{
    QMenu* file = mnuMain[0];
    buildBookMenus(file);
    const QString fileCaptions[] = {tr("&Print"), QStringLiteral("-"), tr("&Export to Text File"),
                                    QStringLiteral("-"), tr("E&xit")};
    const QKeySequence fileKeys[] = {
        Qt::CTRL | Qt::Key_P, {}, Qt::CTRL | Qt::Key_T, {}, Qt::CTRL | Qt::Key_X};
    for (int i = 0; i < 5; ++i) {
        mnuFile[size_t(i)] = entry(file, "mnuFile", i, fileCaptions[i], fileKeys[i]);
        // The separators at 1 and 3 are connected too, but mnuFile_Click does nothing for them.
        connect(mnuFile[size_t(i)], &QAction::triggered, this, [this, i] { mnuFile_Click(i); });
    }
    // The notes' own entries sit with the other export, outside the indexed array.
    mnuFileExportNotes = entry(file, "mnuFileExportNotes", -1, tr("Export All &Notes..."));
    mnuFileImportNotes = entry(file, "mnuFileImportNotes", -1, tr("&Import Notes..."));
    // entry has put these at the end of the menu. Inserting an action that is already there moves
    // it, so they land after the text export and before the separator above Exit.
    file->insertActions(mnuFile[3], {mnuFileExportNotes, mnuFileImportNotes});
    connect(mnuFileExportNotes, &QAction::triggered, this, [this] { run(Command::ExportNotes); });
    connect(mnuFileImportNotes, &QAction::triggered, this, [this] { run(Command::ImportNotes); });
    mnuFileRestore = entry(file, "mnuFileRestore", -1, tr("&Restore Notes from Backup..."));
    file->insertAction(mnuFile[3], mnuFileRestore);
    connect(mnuFileRestore, &QAction::triggered, this, [this] { run(Command::RestoreNotes); });

    // Beside Print, as the reader looks for them there.
    mnuFilePreview = file->addAction(tr("Print Pre&view..."));
    mnuFilePreview->setObjectName(QStringLiteral("mnuFilePreview"));
    mnuFilePdf = file->addAction(tr("Export to P&DF..."));
    mnuFilePdf->setObjectName(QStringLiteral("mnuFilePdf"));
    for (QAction* action : {mnuFilePreview, mnuFilePdf}) {
        file->removeAction(action);
        // Each goes directly before the first separator, so the order becomes Print, Print
        // Preview, Export to PDF.
        file->insertAction(mnuFile[1], action);
    }
    connect(mnuFilePreview, &QAction::triggered, this, [this] { run(Command::FilePreview); });
    connect(mnuFilePdf, &QAction::triggered, this, [this] { run(Command::FileExportPdf); });
}

void frmMain::buildEditMenu()
{
    mnuEdit[0] = entry(mnuMain[1], "mnuEdit", 0, tr("&Copy"), Qt::CTRL | Qt::Key_C);
    connect(mnuEdit[0], &QAction::triggered, this, [this] { run(Command::EditCopy, 0); });
    mnuEditCitation = entry(mnuMain[1], "mnuEditCitation", -1, tr("Copy with Ci&tation"),
                            Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    connect(mnuEditCitation, &QAction::triggered, this, [this] { run(Command::EditCopyCitation); });
}

void frmMain::buildViewMenu()
{
    QMenu* view = mnuMain[2];
    mnuView[0] = entry(view, "mnuView", 0, tr("&This text in new window..."), Qt::CTRL | Qt::Key_N);
    mnuView[1] = entry(view, "mnuView", 1, tr("&Headers Index..."), Qt::CTRL | Qt::Key_H);
    mnuView[2] = entry(view, "mnuView", 2, tr("&Note Window"));
    mnuView[2]->setCheckable(true);
    // Ticked to begin with; ToggleNotePane later sets the tick from ViewNote. mnuTools_Click reads
    // this tick to learn whether the pane is open.
    mnuView[2]->setChecked(true);
    mnuView[3] = entry(view, "mnuView", 3, QStringLiteral("-"));
    // Place 3 is a separator, and 4 and 5 are submenus whose own entries are connected where they
    // are built.
    for (int i : {0, 1, 2})
        connect(mnuView[size_t(i)], &QAction::triggered, this, [this, i] { mnuView_Click(i); });
    buildSectionsMenu(view);
    buildFontMenu(view);
}

void frmMain::buildSectionsMenu(QMenu* view)
{
    QMenu* para = view->addMenu(tr("&Sections per page"));
    // The action that opens the submenu stands in the array as element 4, so code can reach it by
    // index like a plain entry.
    mnuView[4] = para->menuAction();
    mnuView[4]->setObjectName(controlName(QStringLiteral("mnuView"), 4));
    // The index is the number of sections itself, so counting starts at 1 and element 0 is not
    // filled here.
    for (int i = 1; i <= 10; ++i) {
        // Three sections go with Shift+F3 and nine with Shift+F9. Ten takes Shift+F11, which
        // leaves Shift+F10, a usual key for the context menu, alone.
        const QKeySequence key(Qt::SHIFT | Qt::Key(i <= 9 ? Qt::Key_F1 + (i - 1) : Qt::Key_F11));
        mnuPara[size_t(i)] = entry(para, "mnuPara", i, QString::number(i), key);
        mnuPara[size_t(i)]->setCheckable(true);
        connect(mnuPara[size_t(i)], &QAction::triggered, this, [this, i] { mnuPara_Click(i); });
    }
}

void frmMain::buildFontMenu(QMenu* view)
{
    QMenu* font = view->addMenu(tr("&Font Size"));
    mnuView[5] = font->menuAction();
    mnuView[5]->setObjectName(controlName(QStringLiteral("mnuView"), 5));
    // Each caption's place is the index that mnuFont_Click looks up in kFontSizes, so both lists
    // must keep the same order and length: Small is 10 and Large is 17.
    const QString fontCaptions[] = {tr("&Small"), tr("&Medium"), tr("&Large"), tr("&Extra Large"),
                                    tr("&Really too large")};
    for (int i = 0; i < 5; ++i) {
        mnuFont[size_t(i)] = entry(font, "mnuFont", i, fontCaptions[i]);
        mnuFont[size_t(i)]->setCheckable(true);
        connect(mnuFont[size_t(i)], &QAction::triggered, this, [this, i] { mnuFont_Click(i); });
    }
    // The zoom keys step through the five sizes above.
    font->addSeparator();
    mnuZoomIn = entry(font, "mnuZoomIn", -1, tr("Zoom &In"));
    // On many keyboards plus is typed with Shift on the equals key, so the second shortcut lets
    // Ctrl with that key zoom in without Shift.
    mnuZoomIn->setShortcuts({Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal});
    mnuZoomOut = entry(font, "mnuZoomOut", -1, tr("Zoom &Out"), Qt::CTRL | Qt::Key_Minus);
    mnuZoomChosen =
        entry(font, "mnuZoomChosen", -1, tr("Size from O&ptions"), Qt::CTRL | Qt::Key_0);
    connect(mnuZoomIn, &QAction::triggered, this, [this] { zoomFont(1); });
    connect(mnuZoomOut, &QAction::triggered, this, [this] { zoomFont(-1); });
    // A step of 0 asks zoomFont for the size kept in m_chosenFontSize instead of a neighbouring
    // one.
    connect(mnuZoomChosen, &QAction::triggered, this, [this] { zoomFont(0); });
}

void frmMain::buildToolsMenu()
{
    QMenu* tools = mnuMain[3];
    // The numbering starts at 1. The empty first element only keeps captions and keys in line with
    // their indexes, and the loop skips it.
    const QString toolCaptions[] = {{},
                                    tr("&Options..."),
                                    QStringLiteral("-"),
                                    tr("&Find Your Note..."),
                                    tr("&Goto Page..."),
                                    QStringLiteral("-"),
                                    tr("&Feast Preparation Wizard...")};
    const QKeySequence toolKeys[] = {
        {}, Qt::CTRL | Qt::Key_O, {}, Qt::CTRL | Qt::Key_Y, Qt::Key_F5, {}, {}};
    for (int i = 1; i <= 6; ++i) {
        mnuTools[size_t(i)] = entry(tools, "mnuTools", i, toolCaptions[i], toolKeys[i]);
        connect(mnuTools[size_t(i)], &QAction::triggered, this, [this, i] { mnuTools_Click(i); });
    }

    // Entries outside the indexed arrays, each put after the entry it belongs with.
    QMenu* view = mnuMain[2];
    mnuContents = entry(view, "mnuContents", -1, tr("&Contents..."), Qt::Key_F6);
    // Moved from the end of the View menu to just before Note Window, which puts it after Headers
    // Index. The notes entry is then inserted before the same place and so follows Contents.
    view->insertAction(mnuView[2], mnuContents);
    connect(mnuContents, &QAction::triggered, this, [this] { run(Command::ShowContents); });
    // "&Highlights" would share its key with "&Headers Index...", so the entry keeps the A.
    mnuViewAllNotes = entry(view, "mnuViewAllNotes", -1, tr("&All Notes and Highlights..."),
                            Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    view->insertAction(mnuView[2], mnuViewAllNotes);
    connect(mnuViewAllNotes, &QAction::triggered, this, [this] { run(Command::ShowAllNotes); });
    mnuFindAll =
        entry(tools, "mnuFindAll", -1, tr("Find &All..."), Qt::CTRL | Qt::SHIFT | Qt::Key_F);
    // Goto Page is element 4, so Find All lands between it and Find Your Note.
    tools->insertAction(mnuTools[4], mnuFindAll);
    connect(mnuFindAll, &QAction::triggered, this, [this] { run(Command::ShowFindAll); });
}

void frmMain::buildBookMarkMenu()
{
    QMenu* bookmarks = mnuMain[4];
    m_mnuBookMark[0] =
        entry(bookmarks, "mnuBookMark", 0, tr("&Add Bookmark"), Qt::CTRL | Qt::Key_A);
    m_mnuBookMark[1] = entry(bookmarks, "mnuBookMark", 1, tr("&Edit/Remove BookMarks"));
    m_mnuBookMark[2] = entry(bookmarks, "mnuBookMark", 2, QStringLiteral("-"));
    // Nine places for bookmarks, made in advance without text and hidden. They are connected below
    // like the others, so showing one later needs only a caption and setVisible.
    for (int i = 3; i <= 11; ++i) {
        m_mnuBookMark[size_t(i)] = entry(bookmarks, "mnuBookMark", i, {});
        m_mnuBookMark[size_t(i)]->setVisible(false);
    }
    for (int i = 0; i <= 11; ++i) {
        if (i != 2)
            connect(m_mnuBookMark[size_t(i)], &QAction::triggered, this,
                    [this, i] { run(Command::BookMark, i); });
    }
}

void frmMain::buildHelpMenu()
{
    QMenu* help = mnuMain[5];
    // The Help menu is no control array: its entries go by what they do.
    mnuHelpOtherTitles = entry(help, "mnuHelpOtherTitles", -1, tr("&Other Books..."));
    mnuKeys = entry(help, "mnuKeys", -1, tr("&Keys..."));
    help->addSeparator();
    mnuHelpAbout = entry(help, "mnuHelpAbout", -1, tr("&About..."));
    connect(mnuHelpOtherTitles, &QAction::triggered, this,
            [this] { run(Command::HelpOtherTitles); });
    connect(mnuKeys, &QAction::triggered, this, [this] { run(Command::HelpKeys); });
    connect(mnuHelpAbout, &QAction::triggered, this, [this] { run(Command::HelpAbout); });
}

void frmMain::mnuFile_Click(int index)
{
    // The numbers are places in fileCaptions; moving a caption there means changing the cases
    // here. Entries outside the array have their own connections and do not come this way.
    switch (index) {
    case 0:
        run(Command::FilePrint);
        break;
    case 2:
        run(Command::FileExport);
        break;
    case 4:
        // Leaving goes through the window's ordinary close, the same way as its close button, so a
        // close handler has its say.
        close();
        break;
    default:
        break;
    }
}

void frmMain::mnuView_Click(int index)
{
    // Only 0 to 2 are connected to this method. The entries inserted between them, such as
    // Contents, do not shift these numbers, which belong to the array and not to the place in the
    // menu.
    switch (index) {
    case 0:
        run(Command::ViewTempWindow);
        break;
    case 1:
        run(Command::ShowHeaders);
        break;
    case 2:
        ToggleNotePane();
        break;
    default:
        break;
    }
}

void frmMain::mnuTools_Click(int index)
{
    switch (index) {
    case 1:
        run(Command::ShowOptions);
        break;
    case 3:
        // The search for a note needs the note pane in view, so a hidden pane is opened first. The
        // test matters because ToggleNotePane would close one that is already open.
        if (!mnuView[2]->isChecked())
            ToggleNotePane();
        run(Command::ShowNoteSearch);
        break;
    case 4:
        run(Command::ShowGoto);
        break;
    case 6:
        run(Command::ShowFeast);
        break;
    // The separators at 2 and 5 are connected by the loop in buildToolsMenu and end here.
    default:
        break;
    }
}

} // namespace velmora
