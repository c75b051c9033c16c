/*
 * Appends a stray note to a plain text log. It makes the folder, builds the whole entry in memory
 * and then appends it in one write, and the step that fails gives its reason through error.
 */
#include "OrphanedNotes.h"

#include "NotesFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace velmora
{

bool appendOrphanedNote(const QString& folder, const QDateTime& when, qint64 id,
                        const QString& paragraph, const QString& note, QString* error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QCoreApplication::translate("velmora::OrphanedNotes",
                                                 "the folder %1 cannot be made")
                         .arg(folder);
        return false;
    }
    QString entry = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                    QStringLiteral("  paragraph %1: ").arg(id) + beginningOf(paragraph, 80) +
                    QLatin1Char('\n') + note;
    // Stored notes break lines with CR LF. The file is opened without QIODevice::Text, so the LF
    // breaks made here reach the disk as they are.
    entry.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!entry.endsWith(QLatin1Char('\n')))
        entry += QLatin1Char('\n');
    // With the last line already ended, this leaves a blank line between entries.
    entry += QLatin1Char('\n');
    QFile file(QDir(folder).filePath(kOrphanedNotesFile));
    const QByteArray bytes = entry.toUtf8();
    // flush() empties QFile's buffer now, so that a full disk is reported here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace velmora
