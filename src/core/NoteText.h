#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <string_view>

namespace velmora
{

// A note that is empty or holds only blanks (spaces, tabs, line breaks and the other white
// space) is no note: the note box writes a single blank into an empty note, and neither the
// backups nor the lists and exports may take that for something the reader wrote.
bool isBlankNote(QStringView note);
bool hasNote(const std::optional<QString>& note);
// The same for a note in UTF-8: true when it holds more than blanks.
bool holdsNoteText(std::string_view utf8);

// The same test in SQL, over a column or expression: true where it holds a note.
QString sqlHasNote(const QString& column);
// The column's note, or '' where it is blank or Null: notes compared this way differ only when
// one of them holds something the other does not.
QString sqlNoteOrEmpty(const QString& column);

} // namespace velmora
