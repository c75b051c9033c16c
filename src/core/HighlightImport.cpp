/*
 * Turns the highlight rows of a notes file into a plan of the highlights the book should hold, and
 * merges highlights with notes into one ordered list. readKind() sorts a record into note,
 * highlight or other and fills the row; planHighlightImport() then checks each highlight row
 * against the table and has weighRow() settle it against the stored ones. The plan is only
 * returned: nothing here writes to the book.
 */
#include "HighlightImport.h"

#include "BookTable.h"
#include "NotesFile.h"

#include <QCoreApplication>
#include <algorithm>
#include <map>

namespace velmora
{

namespace
{
// Gives the first column of that name, ignoring case and outer blanks, or -1, which callers take
// as a column the file does not have.
int columnNamed(const QStringList& header, const char* name)
{
    for (qsizetype c = 0; c < header.size(); ++c) {
        if (header[c].trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return int(c);
    }
    return -1;
}

bool isKind(const QString& text, const char* kind)
{
    return text.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0;
}

QString withLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Ranges are half-open, so highlights that merely touch do not overlap: 0 to 5 and 5 to 8 are
// apart.
bool overlap(const Highlight& a, const Highlight& b)
{
    return a.start < b.end() && b.start < a.end();
}

// Whether the row names a place of the table's paragraph that holds the words it says.
bool fits(const BookTable& table, const CsvNote& row)
{
    const int index = table.indexOfId(row.id);
    if (index < 0)
        return false;
    const QString body = table.body(index);
    const QString paragraph = row.paragraph.simplified();
    const Highlight& h = row.highlight;
    // The row's paragraph need only be the beginning of the body, with runs of white space counted
    // as one blank. An empty one would be the beginning of every body, so it is refused unless the
    // body is empty too. The range is checked here before mid() below relies on it.
    if ((paragraph.isEmpty() && !body.isEmpty()) || !body.simplified().startsWith(paragraph) ||
        h.start < 0 || h.length <= 0 || h.end() > body.size())
        return false;
    return row.words.isEmpty() || withLf(body.mid(h.start, h.length)) == withLf(row.words);
}

// The parts of the piece that none of the highlights covers.
std::vector<Highlight> uncovered(const Highlight& piece, const std::vector<Highlight>& others)
{
    // Each highlight cuts the parts left by those before it. A piece from 0 to 20 against others
    // at 5 to 8 and 12 to 15 leaves 0 to 5, 8 to 12 and 15 to 20; a piece wholly covered leaves
    // nothing.
    std::vector<Highlight> parts = {piece};
    for (const Highlight& other : others) {
        std::vector<Highlight> left;
        for (const Highlight& part : parts) {
            if (!overlap(part, other)) {
                left.push_back(part);
                continue;
            }
            if (part.start < other.start)
                left.push_back(
                    {0, part.id, part.start, other.start - part.start, part.colour, part.made});
            if (part.end() > other.end())
                left.push_back(
                    {0, part.id, other.end(), part.end() - other.end(), part.colour, part.made});
        }
        parts = std::move(left);
    }
    return parts;
}
} // namespace

std::vector<NoteEntry> highlightEntries(const BookTable& table,
                                        const std::vector<Highlight>& highlights)
{
    std::vector<NoteEntry> out;
    for (const Highlight& h : highlights) {
        const int i = table.indexOfId(h.id);
        // A highlight whose paragraph is not in the table is left out.
        if (i >= 0)
            out.push_back({i, h.id, table.page(i), table.roman(i).value_or(QString()).trimmed(),
                           table.body(i), QString(), h});
    }
    // Book order, then place in the paragraph; interleave() needs its marks ascending by index.
    // Every entry was given a highlight above, so the comparison may dereference it.
    std::sort(out.begin(), out.end(), [](const NoteEntry& a, const NoteEntry& b) {
        return a.index != b.index ? a.index < b.index : a.highlight->start < b.highlight->start;
    });
    return out;
}

bool anyHighlight(const std::vector<NoteEntry>& entries)
{
    return std::any_of(entries.begin(), entries.end(),
                       [](const NoteEntry& e) { return e.highlight.has_value(); });
}

// The notes with the highlights from `next` on that lie before the row `below` put among them,
// each after its paragraph's note.
std::vector<NoteEntry> interleave(const std::vector<NoteEntry>& notes,
                                  const std::vector<NoteEntry>& marks, size_t& next, int below)
{
    // Both lists must ascend by index. The strict comparison holds a paragraph's marks back until
    // its note is out. With notes at 3 and 7, marks at 3, 5, 7 and 9 and below 8, the result is
    // note 3, marks 3 and 5, note 7, mark 7; next then stands on mark 9 for the following call.
    std::vector<NoteEntry> out;
    for (const NoteEntry& note : notes) {
        for (; next < marks.size() && marks[next].index < note.index; ++next)
            out.push_back(marks[next]);
        out.push_back(note);
    }
    for (; next < marks.size() && marks[next].index < below; ++next)
        out.push_back(marks[next]);
    return out;
}

// The result refers into rows, which must outlive it and not be resized meanwhile.
std::vector<std::reference_wrapper<const CsvNote>> noteRows(const std::vector<CsvNote>& rows)
{
    std::vector<std::reference_wrapper<const CsvNote>> out;
    for (const CsvNote& row : rows) {
        if (row.kind == CsvKind::Note)
            out.emplace_back(row);
    }
    return out;
}

int otherRows(const std::vector<CsvNote>& rows)
{
    return int(std::count_if(rows.begin(), rows.end(),
                             [](const CsvNote& row) { return row.kind == CsvKind::Other; }));
}

namespace
{
// Weighs one highlight of the file against the book's of its paragraph, laying what it brings
// over mine, the paragraph's highlights as the import leaves them.
void weighRow(const Highlight& piece, const std::vector<Highlight>& book,
              std::vector<Highlight>& mine, ConflictChoice choice, HighlightPlan& plan)
{
    // A single highlight of the same colour must cover the piece; two that cover it only together
    // do not count. The test looks at the book's highlights and not at mine, so rows of the file
    // are never weighed against each other.
    const bool held = std::any_of(book.begin(), book.end(), [&](const Highlight& h) {
        return h.colour == piece.colour && h.start <= piece.start && h.end() >= piece.end();
    });
    if (held) {
        ++plan.unchanged;
        return;
    }
    const bool conflict = std::any_of(book.begin(), book.end(),
                                      [&](const Highlight& h) { return overlap(h, piece); });
    plan.conflicts += conflict ? 1 : 0;
    if (!conflict || choice == ConflictChoice::Replace) {
        mine = layOver(mine, piece);
        ++plan.imported;
    } else if (choice == ConflictChoice::KeepBoth) {
        // The book's highlights stay whole and the piece fills only the gaps between them. Without
        // a gap nothing is added, and the row counts as unchanged although it is a conflict.
        const std::vector<Highlight> parts = uncovered(piece, book);
        for (const Highlight& part : parts)
            mine = layOver(mine, part);
        ++(parts.empty() ? plan.unchanged : plan.keptBoth);
    } else {
        ++plan.skipped;
    }
}
} // namespace

HighlightColumns highlightColumns(const QStringList& header)
{
    return {columnNamed(header, "kind"),   columnNamed(header, "start"),
            columnNamed(header, "length"), columnNamed(header, "colour"),
            columnNamed(header, "words"),  columnNamed(header, "made")};
}

// Returns an error text, or an empty one when the record can be used or passed over. The row's id
// must be set before the call, as the highlight copies it, and record must reach every column
// found in the header.
QString readKind(const QStringList& record, int number, const HighlightColumns& columns,
                 CsvNote& row)
{
    if (columns.kind < 0)
        return {};
    const QString kind = record[columns.kind].trimmed();
    if (kind.isEmpty() || isKind(kind, "note"))
        return {};
    // Set before the checks, so that an unknown kind or colour leaves the row as Other without an
    // error.
    row.kind = CsvKind::Other;
    if (!isKind(kind, "highlight"))
        return {};
    if (columns.start < 0 || columns.length < 0 || columns.colour < 0)
        return QCoreApplication::translate("velmora::NotesFile",
                                           "record %1 is a highlight, but the first line names "
                                           "no columns start, length and colour")
            .arg(number);
    bool startOk = false;
    bool lengthOk = false;
    const int start = record[columns.start].trimmed().toInt(&startOk);
    const int length = record[columns.length].trimmed().toInt(&lengthOk);
    if (!startOk || !lengthOk)
        return QCoreApplication::translate("velmora::NotesFile",
                                           "record %1 has no numbers as its start and length")
            .arg(number);
    const std::optional<HighlightColour> colour = colourFromName(record[columns.colour]);
    if (!colour)
        return {};
    row.kind = CsvKind::Highlight;
    const QDateTime made =
        columns.made < 0 ? QDateTime()
                         : QDateTime::fromString(record[columns.made].trimmed(), Qt::ISODateWithMs);
    row.highlight = {0, row.id, start, length, *colour, made};
    row.words = columns.words < 0 ? QString() : record[columns.words];
    return {};
}

HighlightPlan planHighlightImport(const BookTable& table, const std::vector<Highlight>& stored,
                                  const std::vector<CsvNote>& rows, ConflictChoice choice)
{
    HighlightPlan plan;
    // Conflicts are judged by before, which keeps the stored state, while after gathers the
    // outcome. Two overlapping rows of the file thus both go in, the later laid over the earlier.
    std::map<qint64, std::vector<Highlight>> before; // the book's, by paragraph
    QDateTime latest;
    for (const Highlight& h : stored) {
        before[h.id].push_back(h);
        if (!latest.isValid() || h.made > latest)
            latest = h.made;
    }
    std::map<qint64, std::vector<Highlight>> after = before;
    // A file without times gives each row one of its own, so that Remove takes one at a time.
    QDateTime next = (latest.isValid() ? latest : QDateTime::currentDateTime()).addSecs(1);
    for (const CsvNote& row : rows) {
        if (row.kind != CsvKind::Highlight)
            continue;
        ++plan.rows;
        if (!fits(table, row)) {
            ++plan.refused;
            continue;
        }
        Highlight piece = row.highlight;
        if (!piece.made.isValid()) {
            piece.made = next;
            next = next.addMSecs(1);
        }
        weighRow(piece, before[row.id], after[row.id], choice, plan);
    }
    // The plan lists the whole outcome by ascending paragraph id, including stored highlights that
    // no row touched.
    for (const auto& [id, highlights] : after)
        plan.highlights.insert(plan.highlights.end(), highlights.begin(), highlights.end());
    return plan;
}

} // namespace velmora
