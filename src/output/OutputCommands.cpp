#include "OutputCommands.h"

#include "DataControl.h"
#include "MainForm.h"
#include "PrintText.h"
#include "Services.h"
#include "Startup.h"
#include "TextBox.h"
#include "TextFile.h"

namespace velmora
{

QString printedPageText(MainForm& main)
{
    const BookRow* row = main.datMain().currentRow();
    const qint64 page = row ? row->page : 0;
    return main.pageText() + kCrLf + kCrLf + kTitle + QStringLiteral(" p.") + QString::number(page);
}

void FilePrint(MainForm& main)
{
    // Cancel and a printer failure both end here without a word.
    const std::optional<int> copies = services().dialogs->showPrinter(main.window());
    if (!copies)
        return;
    PrintText(printedPageText(main), *copies);
}

QString exportedPageText(MainForm& main)
{
    QString text = main.caption() + kCrLf + kCrLf + main.pageText() + kCrLf;
    const QString note = main.noteText();
    // The box keeps a lone blank when there is no note; that is not worth a line.
    if (note.size() > 1)
        text += QStringLiteral("Your Note:") + kCrLf + note;
    return text;
}

void ExportPage(MainForm& main)
{
    const std::optional<QString> path =
        services().dialogs->showSave(main.window(), QStringLiteral("Save current page as text"));
    if (!path)
        return;
    if (FileExists(*path) && !messages().question(QStringLiteral("File Exists. Overwrite it?")))
        return;
    QString error;
    bool utf8 = false;
    if (!writeQuotedRecords(*path, {exportedPageText(main)}, &error, &utf8)) {
        // Said aloud: a silent failure could not be told from a saved page.
        messages().exclamation(QStringLiteral("The page could not be saved to %1:").arg(*path) +
                               kCrLf + error);
    } else if (utf8) {
        messages().information(utf8Notice(*path));
    }
}

void EditCopy(MainForm& main)
{
    const QString selection = selectedText(main.txtMain());
    if (selection.size() > 1)
        services().clipboard->setText(selection);
    else
        messages().information(QStringLiteral("Please highlight some text first"));
}

} // namespace velmora
