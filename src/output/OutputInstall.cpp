/*
 * Ties the output commands to the main form; every handler captures the form by reference, so the
 * form has to outlive the handlers it holds.
 */
#include "OutputInstall.h"

#include "MainForm.h"
#include "OutputCommands.h"
#include "frmTempWindow.h"

namespace velmora
{

void installOutput(MainForm& main)
{
    main.setCommand(Command::FilePrint, [&main](int) { FilePrint(main); });
    main.setCommand(Command::FileExport, [&main](int) { ExportPage(main); });
    main.setCommand(Command::EditCopy, [&main](int index) {
        // Index 0 alone copies; the command called with another index does nothing.
        if (index == 0)
            EditCopy(main);
    });
    main.setCommand(Command::FilePreview, [&main](int) { FilePreview(main); });
    main.setCommand(Command::FileExportPdf, [&main](int) { ExportPagePdf(main); });
    main.setCommand(Command::EditCopyCitation, [&main](int) { EditCopyCitation(main); });
    main.setCommand(Command::ViewTempWindow, [&main](int) { showTempWindow(main); });
}

} // namespace velmora
