#include "NotesInstall.h"

#include "FormSetup.h"
#include "MainForm.h"
#include "NotesCommands.h"
#include "frmAllNotes.h"

#include <QPointer>

namespace velmora
{

namespace
{
QPointer<frmAllNotes> g_allNotes;
} // namespace

frmAllNotes* showAllNotes(MainForm& main)
{
    return showForm(g_allNotes, main);
}

frmAllNotes* openAllNotes()
{
    return g_allNotes && g_allNotes->isVisible() ? g_allNotes.data() : nullptr;
}

void installNotes(MainForm& main)
{
    main.setCommand(Command::ShowAllNotes, [&main](int) { showAllNotes(main); });
    main.setCommand(Command::ExportNotes, [&main](int) { ExportNotes(main); });
    main.setCommand(Command::ImportNotes, [&main](int) { ImportNotes(main); });
}

} // namespace velmora
