#pragma once

#include "BookTable.h"
#include "Highlights.h"
#include "NoteText.h"
#include "WorkProgress.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class QIODevice;
#include <optional>
#include <vector>

namespace velmora
{

// The longest note kept: longer ones freeze any text box that shows them, so the note box and
// the import refuse them.
inline constexpr qsizetype kMaxNoteLength = qsizetype(1) << 20;
// The largest notes file an import reads.
inline constexpr qint64 kMaxNotesFileSize = qint64(64) << 20;

// A paragraph's note as the notes window and the exports show it.
struct NoteEntry {
    int index = 0; // row of the table
    qint64 id = 0;
    qint64 page = 0;
    QString section; // roman, trimmed
    QString body;
    QString note; // as stored, CR LF line breaks
    // Set for one of the paragraph's highlights, which the exports write beside the notes.
    std::optional<Highlight> highlight = std::nullopt;
};

// Every paragraph with a note, in book order, read on the table's connection.
std::vector<NoteEntry> collectNotes(const BookTable& table);
// The same for the next `count` notes of a stream (blank notes are read but not returned); fewer
// only at its end.
std::vector<NoteEntry> collectNotes(const BookTable& table, NoteStream& notes, size_t count);

// The text on one line (runs of blanks and line breaks as one blank), cut after at most `length`
// characters at a word where one is near, with "…" when something was cut.
QString beginningOf(const QString& text, int length);

// Markdown: a heading naming the book and the date, a heading per section, then for each note
// its page, the paragraph's beginning as a quote and the note, each of its lines a line of its
// own (blank ones too). UTF-8, LF line breaks.
QByteArray notesToMarkdown(const std::vector<NoteEntry>& notes, const QString& bookTitle,
                           const QDate& date);
// CSV (RFC 4180): UTF-8, CR LF, a header row, then ID, page, section, paragraph, note. Entries
// that are highlights make it a file of two kinds: a kind column first, and the highlights'
// start, length, colour, words and time made after the note.
QByteArray notesToCsv(const std::vector<NoteEntry>& notes);

enum class NotesFormat { Markdown, Csv };
enum class WorkEnd { Done, Cancelled, Failed };
// Writes the book's notes to path in the format, a stretch at a time, through one SafeFile: a
// file of that name is replaced only when the whole new one is written, and left as it was on a
// failure or when progress is cancelled. The number of notes goes to written. Safe on any
// thread, as the notes are read from the file on a connection of its own (as one snapshot) and
// the bodies never change. The highlights, where there are any, go each after the note of its
// paragraph (the CSV then has a kind column); their number goes to highlightsWritten.
WorkEnd writeNotesFile(const QString& path, NotesFormat format, const BookTable& table,
                       const QString& bookTitle, const QDate& date, WorkProgress* progress,
                       int* written, QString* error, const std::vector<Highlight>& highlights = {},
                       int* highlightsWritten = nullptr);

// What a row of a notes CSV holds: a file without a kind column holds notes alone.
enum class CsvKind { Note, Highlight, Other };

// One data row of a notes CSV.
struct CsvNote {
    qint64 id = 0;
    QString paragraph; // the beginning the paragraph must have
    QString note;
    CsvKind kind = CsvKind::Note;
    Highlight highlight = {}; // of a highlight: its paragraph, place, colour and time made
    QString words = {};       // of a highlight: the words it covers, as the paragraph has them
};

// Reads a notes CSV as notesToCsv writes it (columns found by their names in the header, LF
// line breaks and a byte-order mark accepted); a kind the program does not know reads as Other.
// Nothing, and the reason, for a damaged or foreign file.
std::optional<std::vector<CsvNote>> parseNotesCsv(const QByteArray& bytes, QString* error);
// The same, read from a device a record at a time.
std::optional<std::vector<CsvNote>> parseNotesCsv(QIODevice& device, QString* error);

// What an import does where the book already holds a different note.
enum class ConflictChoice { Replace, KeepBoth, Skip };

struct ImportPlan {
    std::vector<NoteChange> changes; // ascending row, one per row
    int imported = 0;
    int unchanged = 0;
    int keptBoth = 0;
    int skipped = 0;
    int refused = 0;   // no such ID, the paragraph does not begin as the row says, or no note
    int conflicts = 0; // rows where the book held a different note
    int repeated = 0;  // rows whose ID an earlier row of the file had: only the first is read
    int tooLong = 0;   // notes longer than kMaxNoteLength
};

// What importing these rows into the table would change, weighed against the notes the file
// holds (read on the table's connection); writes nothing.
ImportPlan planImport(const BookTable& table, const std::vector<CsvNote>& rows,
                      ConflictChoice choice);
// The same against the notes of a stream from the first row, so that it can run on another
// thread; the stream is read only as far as the last row of the file that the plan needs.
ImportPlan planImport(const BookTable& table, NoteStream& notes, const std::vector<CsvNote>& rows,
                      ConflictChoice choice);

} // namespace velmora
