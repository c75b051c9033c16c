#include "NotesCommands.h"

#include "BackgroundWork.h"
#include "BookDetails.h"
#include "DataControl.h"
#include "Highlights.h"
#include "MainForm.h"
#include "NotesFile.h"
#include "Services.h"
#include "Startup.h"
#include "WorkProgress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace velmora
{

// File > Export All Notes: the notes and highlights written to Markdown or CSV on a worker.

namespace
{
// The context of the texts of this file for their translators, shared with the other commands.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(velmora::NotesCommands)
};

// "24,608 notes written to notes.csv"
QString writtenTo(int notes, const QString& name)
{
    const QString count = QLocale(QLocale::English).toString(notes);
    return notes == 1 ? Texts::tr("1 note written to %1").arg(name)
                      : Texts::tr("%1 notes written to %2").arg(count, name);
}

// "24 notes and 3 highlights written to notes.csv"
QString writtenTo(int notes, int highlights, const QString& name)
{
    if (highlights == 0)
        return writtenTo(notes, name);
    const QLocale english(QLocale::English);
    return Texts::tr("%1 note(s) and %2 highlight(s) written to %3")
        .arg(english.toString(notes), english.toString(highlights), name);
}
} // namespace

void ExportNotes(MainForm& main)
{
    DataControl& dat = main.datMain();
    if (!dat.table())
        return;
    // The note being typed belongs in the export; a failed write has been reported.
    if (!dat.commitNote())
        return;
    const QStringList filters = {Texts::tr("Markdown (*.md)"), Texts::tr("CSV (*.csv)")};
    const Services& services = main.context().services;
    const QDate today = services.clock ? services.clock->today() : QDate::currentDate();
    // Named after the book (its title, where it has one) and the day; the type chosen in the
    // dialog adds the extension.
    const QString title = main.book().title.isEmpty() ? kTitle : main.book().title;
    const QString offered = Texts::tr("%1 notes %2").arg(title, today.toString(Qt::ISODate));
    const auto choice = services.dialogs->showSaveAsWithHint(
        main.window(), Texts::tr("Export All Notes"), filters, offered,
        Texts::tr("A spreadsheet should open a CSV file of notes with every column as text, "
                  "so that a note beginning with =, +, - or @ is shown as written and never "
                  "run as a formula."));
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
    if (FileExists(path) && !messages().question(Texts::tr("File Exists. Overwrite it?")))
        return;

    // The worker reads the notes from the file on a connection of its own, in one read.
    const std::shared_ptr<const BookTable> table = dat.table();
    const std::vector<Highlight> highlights = main.highlights().all();
    WorkProgress progress;
    WorkEnd end = WorkEnd::Failed;
    int written = 0;
    int marks = 0;
    QString error;
    runInBackground(main.window(), Texts::tr("Exporting the notes..."), progress, [&] {
        end = writeNotesFile(path, csv ? NotesFormat::Csv : NotesFormat::Markdown, *table, title,
                             today, &progress, &written, &error, highlights, &marks);
    });
    switch (end) {
    case WorkEnd::Done:
        messages().information(writtenTo(written, marks, QFileInfo(path).fileName()));
        break;
    case WorkEnd::Cancelled: // the reader knows; a file that was there is as it was
        break;
    case WorkEnd::Failed:
        messages().exclamation(Texts::tr("The notes could not be saved to %1:").arg(path) + kCrLf +
                               error + kCrLf + kCrLf +
                               Texts::tr("A file of that name that was there is unchanged."));
        break;
    }
}

} // namespace velmora
