/*
 * Connects the main window's search commands to the search tools and keeps track of their windows.
 * installSearch gives the main window a handler for each command; the window commands end in a
 * show function, which passes showForm the pointer kept here for that window. The open functions
 * read the same pointers but create nothing, so their callers must expect null.
 */
#include "SearchInstall.h"

#include "DataControl.h"
#include "FindInText.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "ReaderState.h"
#include "frmContents.h"
#include "frmFindAll.h"
#include "frmGoto.h"
#include "frmHeaders.h"
#include "frmNoteSearch.h"
#include "frmQuery.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace velmora
{

namespace
{
// A QPointer turns null by itself when its window is deleted, so these never dangle.
QPointer<frmQuery> g_query;
QPointer<frmHeaders> g_headers;
QPointer<frmNoteSearch> g_noteSearch;
QPointer<frmGoto> g_goto;
QPointer<frmContents> g_contents;
QPointer<frmFindAll> g_findAll;

// A window on its way out (closed, not yet deleted) no longer counts as open.
template <typename T> T* live(const QPointer<T>& window)
{
    // A minimized window still counts as visible in Qt, a hidden one does not.
    return window && window->isVisible() ? window.data() : nullptr;
}

void UnQuery(MainForm& main)
{
    // Cleared ahead of the refresh because SetPageCaption reads it: a page composed with it still
    // set would be captioned "p.12" instead of "pp.12-14".
    main.state().gQueryActive = false;
    main.datMain().setRecordSource(RecordSource::table());
    main.datMain().Refresh();
}
} // namespace

frmQuery* showQuery(MainForm& main)
{
    // Both links hold main by reference, so it must outlive them.
    return showForm(
        g_query, main,
        QueryLinks{[&main] { return showHeaders(main); }, [&main] { showQuery(main); }});
}
frmHeaders* showHeaders(MainForm& main)
{
    return showForm(g_headers, main);
}
frmNoteSearch* showNoteSearch(MainForm& main)
{
    return showForm(g_noteSearch, main);
}
frmGoto* showGoto(MainForm& main)
{
    return showForm(g_goto, main);
}

frmContents* showContents(MainForm& main)
{
    return showForm(g_contents, main);
}
frmFindAll* showFindAll(MainForm& main)
{
    return showForm(g_findAll, main);
}

frmQuery* openQuery()
{
    return live(g_query);
}
frmHeaders* openHeaders()
{
    return live(g_headers);
}
frmNoteSearch* openNoteSearch()
{
    return live(g_noteSearch);
}
frmGoto* openGoto()
{
    return live(g_goto);
}
frmContents* openContents()
{
    return live(g_contents);
}
frmFindAll* openFindAll()
{
    return live(g_findAll);
}

void installSearch(MainForm& main)
{
    // Owned by the main window, while the Find handler keeps only a plain pointer. Each FindInText
    // filters the find box's keys, so a second installSearch would make one Enter start two finds.
    auto* find = new FindInText(main, main.window());
    main.setCommand(Command::Find, [find](int index) { find->cmdFind_Click(index); });
    // Index 0 opens the query window; any other index brings back the whole book.
    main.setCommand(Command::Query, [&main](int index) {
        if (index == 0)
            showQuery(main);
        else
            UnQuery(main);
    });
    main.setCommand(Command::ShowHeaders, [&main](int) { showHeaders(main); });
    main.setCommand(Command::ShowNoteSearch, [&main](int) { showNoteSearch(main); });
    main.setCommand(Command::ShowGoto, [&main](int) { showGoto(main); });
    main.setCommand(Command::ShowContents, [&main](int) { showContents(main); });
    main.setCommand(Command::ShowFindAll, [&main](int) { showFindAll(main); });
}

} // namespace velmora
