/*
 * Gives the main window handlers for the notes commands and shows two windows through pointers
 * kept here, which turn null when their window is destroyed.
 */
#include "NotesInstall.h"

#include "DataControl.h"
#include "FormSetup.h"
#include "MainForm.h"
#include "NotesCommands.h"
#include "frmAllNotes.h"
#include "frmRestore.h"

#include <QPointer>

namespace velmora
{

namespace
{
QPointer<frmAllNotes> g_allNotes;
QPointer<frmRestore> g_restore;
} // namespace

frmAllNotes* showAllNotes(MainForm& main)
{
    return showForm(g_allNotes, main);
}

frmAllNotes* openAllNotes()
{
    // A window that exists but is hidden counts as not open.
    return g_allNotes && g_allNotes->isVisible() ? g_allNotes.data() : nullptr;
}

frmRestore* showRestore(MainForm& main)
{
    // The list shows the notes as stored, the one being typed included.
    main.datMain().commitNote();
    return showForm(g_restore, main);
}

void installNotes(MainForm& main)
{
    // The handlers hold main by reference, so it must outlive them.
    main.setCommand(Command::ShowAllNotes, [&main](int) { showAllNotes(main); });
    main.setCommand(Command::ExportNotes, [&main](int) { ExportNotes(main); });
    main.setCommand(Command::ImportNotes, [&main](int) { ImportNotes(main); });
    main.setCommand(Command::RestoreNotes, [&main](int) { showRestore(main); });
}

} // namespace velmora
