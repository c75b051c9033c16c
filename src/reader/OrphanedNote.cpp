/*
 * Rescues the text of a note that has lost its paragraph: it is copied to the clipboard, then
 * appended to a file in the backup folder, and a message names that file or the reason it could
 * not be written.
 */
#include "OrphanedNote.h"

#include "Backups.h"
#include "OrphanedNotes.h"
#include "Services.h"

#include <QCoreApplication>
#include <QDir>

namespace velmora
{

void keepOrphanedNote(const AppContext& context, const QString& book, qint64 id,
                      const QString& paragraph, const QString& note, bool tell)
{
    // Trimming serves only this test; a note with any text is kept with its outer spaces.
    if (note.trimmed().isEmpty())
        return; // a blank is no note
    const Services& services = context.services;
    // The replacement works on a copy, so the file below receives the note with its own line
    // breaks.
    if (services.clipboard)
        services.clipboard->setText(QString(note).replace(QLatin1Char('\n'), kCrLf));
    const QString folder = context.backups.backupFolder();
    const QString file = QDir(folder).filePath(kOrphanedNotesFile);
    const QDateTime now = services.clock ? services.clock->now() : QDateTime::currentDateTime();
    QString error;
    const bool kept = appendOrphanedNote(folder, now, id, paragraph, note, &error);
    // With tell false only a success is silent; a failed append is still reported.
    if (!tell && kept)
        return;
    // File and error go into one arg() call, so a percent sign with a digit in the path is not
    // taken for the place of the error.
    messages().exclamation(
        QCoreApplication::translate(
            "velmora::OrphanedNote",
            "The paragraph of your note is no longer in the book file %1: another "
            "program removed it.")
            .arg(book) +
        kCrLf + kCrLf +
        (kept ? QCoreApplication::translate("velmora::OrphanedNote",
                                            "Your note is on the clipboard and was added to %1.")
                    .arg(file)
              : QCoreApplication::translate(
                    "velmora::OrphanedNote",
                    "Your note is on the clipboard; it could not be added to %1: %2.")
                    .arg(file, error)));
}

} // namespace velmora
