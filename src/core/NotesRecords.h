#pragma once

#include "NotesFile.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace velmora
{

// The pieces the notes files are made of, shared by the whole-list writers and the export that
// writes a stretch at a time.
QString markdownHead(const QString& bookTitle, const QDate& date);
// The notes after the head; section is the one the notes before ended in.
QString markdownNotes(const std::vector<NoteEntry>& notes, std::optional<QString>& section);
QString notesCsvHead();
// The records of the entries; with kinds, in the columns of highlightCsvHeader().
QString csvRecords(const std::vector<NoteEntry>& notes, bool kinds);

} // namespace velmora
