#pragma once
// The highlights in the notes files: where the exports put them among the notes, how a notes CSV
// of two kinds is read, and what an import of its highlights would leave in the book.

#include "Highlights.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace velmora
{

class BookTable;
struct CsvNote;
struct NoteEntry;
enum class ConflictChoice;

// The highlights of the table's paragraphs as entries of an export, in book order (a highlight
// of a paragraph the book lacks is left out).
std::vector<NoteEntry> highlightEntries(const BookTable& table,
                                        const std::vector<Highlight>& highlights);
// Whether any of the entries is a highlight.
bool anyHighlight(const std::vector<NoteEntry>& entries);
// The notes with the highlights from `next` on that lie before the row `below` put among them,
// each after its paragraph's note; next ends past the last one put.
std::vector<NoteEntry> interleave(const std::vector<NoteEntry>& notes,
                                  const std::vector<NoteEntry>& marks, size_t& next, int below);
// The rows of a notes CSV that are notes, and the number of those of a kind this program does
// not know.
std::vector<std::reference_wrapper<const CsvNote>> noteRows(const std::vector<CsvNote>& rows);
int otherRows(const std::vector<CsvNote>& rows);

// Where a notes CSV of two kinds (a kind column) keeps what the highlights need, by the names in
// its header; -1 where it has no such column.
struct HighlightColumns {
    int kind = -1;
    int start = -1;
    int length = -1;
    int colour = -1;
    int words = -1;
    int made = -1;
};
HighlightColumns highlightColumns(const QStringList& header);
// Reads the record's kind into row and, for a highlight, its place, colour, words and time made.
// What is wrong with the record, or an empty text. A kind or colour the program does not know
// makes the row Other, which the import refuses.
QString readKind(const QStringList& record, int number, const HighlightColumns& columns,
                 CsvNote& row);

// What importing the highlight rows of a file would leave in the book.
struct HighlightPlan {
    std::vector<Highlight> highlights; // every highlight of the book afterwards
    int imported = 0;
    int unchanged = 0;
    int keptBoth = 0;
    int skipped = 0;
    int refused = 0;   // no such ID, the paragraph does not begin as the row says, or its words
                       // are not the paragraph's at that place
    int conflicts = 0; // rows that overlap a different highlight of the book
    int rows = 0;      // highlight rows of the file

    bool changes() const { return imported + keptBoth > 0; }
};

// Weighs the highlight rows against the book's highlights as stored. A row the book holds
// already (or inside one of the same colour) is unchanged; one that overlaps none is imported;
// one that overlaps a different one is a conflict: Replace lays it over the book's, Keep both
// adds the parts of it that the book's leave free, Skip leaves it out. Writes nothing.
HighlightPlan planHighlightImport(const BookTable& table, const std::vector<Highlight>& stored,
                                  const std::vector<CsvNote>& rows, ConflictChoice choice);

} // namespace velmora
