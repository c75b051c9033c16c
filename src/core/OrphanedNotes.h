#pragma once

#include <QDateTime>
#include <QString>

namespace velmora
{

// Notes whose paragraph another program removed from the book while they were being typed are
// kept in this file of the backups folder, newest last.
inline const QString kOrphanedNotesFile = QStringLiteral("orphaned-notes.txt");

// Adds one such note to folder/orphaned-notes.txt (UTF-8, LF), with the time, the paragraph's ID
// and its beginning; the folder is made when missing. False with the reason when it could not be
// written.
bool appendOrphanedNote(const QString& folder, const QDateTime& when, qint64 id,
                        const QString& paragraph, const QString& note, QString* error);

} // namespace velmora
