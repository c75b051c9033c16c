#include "NotesCommands.h"

#include "Backups.h"
#include "DataControl.h"
#include "MainForm.h"
#include "NotesFile.h"
#include "SafeFile.h"
#include "Services.h"
#include "Startup.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace velmora
{

namespace
{
const QString kNothingChanged = QStringLiteral("Nothing was changed.");
} // namespace

void ExportNotes(MainForm& main)
{
    DataControl& dat = main.datMain();
    if (!dat.table())
        return;
    // The note being typed belongs in the export; a failed write has been reported.
    if (!dat.commitNote())
        return;
    const QStringList filters = {QStringLiteral("Markdown (*.md)"), QStringLiteral("CSV (*.csv)")};
    const auto choice = main.context().services.dialogs->showSaveAs(
        main.window(), QStringLiteral("Export All Notes"), filters, {});
    if (!choice)
        return;
    QString path = choice->path;
    const QString suffix = QFileInfo(path).suffix().toLower();
    bool csv = choice->filter == 1;
    if (suffix == QLatin1String("csv"))
        csv = true;
    else if (suffix == QLatin1String("md"))
        csv = false;
    else if (suffix.isEmpty())
        path += csv ? QStringLiteral(".csv") : QStringLiteral(".md");
    // The save dialog leaves replacing a file to the caller, as every save here does.
    if (FileExists(path) && !messages().question(QStringLiteral("File Exists. Overwrite it?")))
        return;

    const std::vector<NoteEntry> notes = collectNotes(*dat.table());
    const QByteArray bytes = csv ? notesToCsv(notes) : notesToMarkdown(notes);
    QString error;
    if (!writeFileAtomically(path, bytes, &error))
        messages().exclamation(QStringLiteral("The notes could not be saved to %1:").arg(path) +
                               kCrLf + error + kCrLf + kCrLf +
                               QStringLiteral("A file of that name that was there is unchanged."));
}

void ImportNotes(MainForm& main)
{
    DataControl& dat = main.datMain();
    const std::shared_ptr<const BookTable> table = dat.table();
    if (!table)
        return;
    const auto path = main.context().services.dialogs->showOpen(
        main.window(), QStringLiteral("Import Notes"),
        {QStringLiteral("CSV (*.csv)"), QStringLiteral("All files (*)")});
    if (!path)
        return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        messages().exclamation(
            QStringLiteral("The file %1 cannot be read: %2.").arg(*path, file.errorString()) +
            kCrLf + kNothingChanged);
        return;
    }
    QString why;
    const auto rows = parseNotesCsv(file.readAll(), &why);
    if (!rows) {
        messages().exclamation(
            QStringLiteral("The file %1 cannot be imported: %2.").arg(*path, why) + kCrLf +
            kNothingChanged);
        return;
    }
    // The note being typed is weighed against the file like any stored one.
    if (!dat.commitNote())
        return;

    ImportPlan plan = planImport(*table, *rows, ConflictChoice::Skip);
    if (!rows->empty() && plan.refused == int(rows->size())) {
        messages().exclamation(QStringLiteral("The notes in %1 are not notes of this book: no "
                                              "paragraph begins as the file says.")
                                   .arg(*path) +
                               kCrLf + kNothingChanged);
        return;
    }
    if (plan.conflicts > 0) {
        const QString paragraphs = plan.conflicts == 1
                                       ? QStringLiteral("1 paragraph")
                                       : QStringLiteral("%1 paragraphs").arg(plan.conflicts);
        const int answer = messages().choose(
            QStringLiteral("For %1 the book already holds a different note than the file. What "
                           "should happen with all of them?")
                    .arg(paragraphs) +
                kCrLf + kCrLf +
                QStringLiteral("Replace: the file's note takes the place of the book's.") + kCrLf +
                QStringLiteral("Keep both: the book's note, a blank line, the file's note.") +
                kCrLf + QStringLiteral("Skip: the book's note stays as it is."),
            {QStringLiteral("&Replace"), QStringLiteral("&Keep both"), QStringLiteral("&Skip")});
        if (answer < 0)
            return;
        const ConflictChoice choices[] = {ConflictChoice::Replace, ConflictChoice::KeepBoth,
                                          ConflictChoice::Skip};
        plan = planImport(*table, *rows, choices[std::min(answer, 2)]);
    }
    if (!plan.changes.empty()) {
        if (!makeBackup(main.context().backups, dat.DatabaseName(), &why)) {
            messages().exclamation(
                QStringLiteral("No backup of the book could be made, so no note was imported:") +
                kCrLf + why);
            return;
        }
        if (!dat.writeNotes(plan.changes, &why)) {
            messages().exclamation(QStringLiteral("The notes could not be written to the book:") +
                                   kCrLf + why + kCrLf + kNothingChanged);
            return;
        }
    }
    messages().information(QStringLiteral("Notes imported from %1:").arg(*path) + kCrLf + kCrLf +
                           QStringLiteral("Imported: %1").arg(plan.imported) + kCrLf +
                           QStringLiteral("Unchanged: %1").arg(plan.unchanged) + kCrLf +
                           QStringLiteral("Kept both: %1").arg(plan.keptBoth) + kCrLf +
                           QStringLiteral("Skipped: %1").arg(plan.skipped) + kCrLf +
                           QStringLiteral("Refused: %1").arg(plan.refused));
}

} // namespace velmora
