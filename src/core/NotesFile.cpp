#include "NotesFile.h"

#include "HighlightImport.h"
#include "NotesCsv.h"
#include "NotesRecords.h"

#include <QBuffer>
#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <unordered_set>

namespace velmora
{

namespace
{
const QString kEllipsis = QStringLiteral("\u2026");
// How much of a paragraph the CSV carries to recognise it by.
constexpr int kCsvParagraph = 60;
constexpr int kQuoteLength = 80;

QString oneLine(const QString& text)
{
    return text.simplified();
}

QString withLf(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString withCrLf(const QString& text)
{
    return withLf(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// The first n characters, never splitting a character outside the basic plane.
QString leftChars(const QString& text, int n)
{
    if (text.size() <= n)
        return text;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

QString csvField(const QString& text)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (QChar c : text)
        quote = quote || special.contains(c);
    if (!quote)
        return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// The paragraph's beginning the CSV carries: at most kCsvParagraph characters, ending at a word
// (a single word longer than that is cut). No ellipsis, as the import matches it as it is.
QString paragraphBeginning(const QString& body)
{
    const QString line = oneLine(body);
    QString cut = leftChars(line, kCsvParagraph);
    if (cut.size() == line.size() || cut.endsWith(QLatin1Char(' ')) ||
        line.at(cut.size()) == QLatin1Char(' '))
        return cut;
    const qsizetype space = cut.lastIndexOf(QLatin1Char(' '));
    if (space > 0)
        cut.truncate(space);
    return cut;
}

// The words a highlight entry covers.
QString wordsOf(const NoteEntry& entry)
{
    return entry.body.mid(entry.highlight->start, entry.highlight->length);
}

// Notes compare without regard to line-break style and trailing blanks.
QString comparable(const QString& note)
{
    QString text = withLf(note);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}
} // namespace

std::vector<NoteEntry> collectNotes(const BookTable& table)
{
    NoteStream notes(table, {});
    return collectNotes(table, notes, size_t(-1));
}

std::vector<NoteEntry> collectNotes(const BookTable& table, NoteStream& notes, size_t count)
{
    std::vector<NoteEntry> out;
    for (size_t read = 0; read < count && notes.next(); ++read) {
        if (!holdsNoteText(notes.utf8()))
            continue;
        const int i = notes.index();
        out.push_back({i, table.id(i), table.page(i), table.roman(i).value_or(QString()).trimmed(),
                       table.body(i), *notes.note()});
    }
    return out;
}

QString beginningOf(const QString& text, int length)
{
    QString line = oneLine(text);
    if (line.size() <= length)
        return line;
    QString cut = leftChars(line, length);
    // Cut at the last word break when that keeps most of the text.
    const qsizetype space = cut.lastIndexOf(QLatin1Char(' '));
    if (space > length * 2 / 3)
        cut.truncate(space);
    return cut + kEllipsis;
}

namespace
{
// Markdown joins the lines of a paragraph and drops blank lines between them: a backslash at
// the end of a line breaks it there, and stands for a blank line on one of its own.
QString markdownLines(const QString& note)
{
    const QStringList lines = comparable(note).split(QLatin1Char('\n'));
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += lines[i];
        if (i + 1 < lines.size())
            out += QStringLiteral("\\\n");
    }
    return out;
}
} // namespace

QString markdownHead(const QString& bookTitle, const QDate& date)
{
    QString out = QStringLiteral("# Notes on ") + bookTitle;
    if (date.isValid())
        out += QStringLiteral(", ") + date.toString(Qt::ISODate);
    out += QLatin1Char('\n');
    return out;
}

// The notes after the head; section is the one the notes before ended in.
QString markdownNotes(const std::vector<NoteEntry>& notes, std::optional<QString>& section)
{
    QString out;
    for (const NoteEntry& entry : notes) {
        if (!section || *section != entry.section) {
            section = entry.section;
            out += QStringLiteral("\n## ") +
                   (entry.section.isEmpty() ? QStringLiteral("(no section)") : entry.section) +
                   QLatin1Char('\n');
        }
        if (entry.highlight) {
            out += QStringLiteral("\n**Page %1**\n\n").arg(entry.page) +
                   highlightMarkdown(*entry.highlight, wordsOf(entry));
            continue;
        }
        out += QStringLiteral("\n**Page %1**\n\n> ").arg(entry.page) +
               beginningOf(entry.body, kQuoteLength) + QStringLiteral("\n\n") +
               markdownLines(entry.note.trimmed()) + QLatin1Char('\n');
    }
    return out;
}

QString notesCsvHead()
{
    return QStringLiteral("ID,page,section,paragraph,note\r\n");
}

// The records of the entries; with kinds, in the columns of highlightCsvHeader().
QString csvRecords(const std::vector<NoteEntry>& notes, bool kinds)
{
    QString out;
    for (const NoteEntry& entry : notes) {
        if (entry.highlight) {
            out +=
                QString::fromUtf8(highlightCsvRow(*entry.highlight, entry.page, entry.section,
                                                  paragraphBeginning(entry.body), wordsOf(entry)));
            continue;
        }
        if (kinds)
            out += QStringLiteral("note,");
        out += QString::number(entry.id) + QLatin1Char(',') + QString::number(entry.page) +
               QLatin1Char(',') + csvField(entry.section) + QLatin1Char(',') +
               csvField(paragraphBeginning(entry.body)) + QLatin1Char(',') +
               csvField(withCrLf(entry.note)) +
               (kinds ? QStringLiteral(",,,,,\r\n") : QStringLiteral("\r\n"));
    }
    return out;
}

QByteArray notesToMarkdown(const std::vector<NoteEntry>& notes, const QString& bookTitle,
                           const QDate& date)
{
    std::optional<QString> section;
    return (markdownHead(bookTitle, date) + markdownNotes(notes, section)).toUtf8();
}

QByteArray notesToCsv(const std::vector<NoteEntry>& notes)
{
    if (anyHighlight(notes))
        return highlightCsvHeader() + csvRecords(notes, true).toUtf8();
    return (notesCsvHead() + csvRecords(notes, false)).toUtf8();
}

std::optional<std::vector<CsvNote>> parseNotesCsv(const QByteArray& bytes, QString* error)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return parseNotesCsv(buffer, error);
}

namespace
{
// Where a notes CSV keeps what the import reads, found by the names in its header.
struct NotesColumns {
    int id = -1;
    int paragraph = -1;
    int note = -1;
    qsizetype count = 0;    // fields of the header, which every record must have
    HighlightColumns marks; // where a file of notes and highlights has the rest
};

int columnNamed(const QStringList& header, const char* name)
{
    for (qsizetype c = 0; c < header.size(); ++c) {
        if (header[c].trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return int(c);
    }
    return -1;
}

// Nothing for a header that does not name every column the import reads.
std::optional<NotesColumns> notesColumns(const QStringList& header)
{
    NotesColumns columns;
    columns.id = columnNamed(header, "ID");
    columns.paragraph = columnNamed(header, "paragraph");
    columns.note = columnNamed(header, "note");
    columns.count = header.size();
    columns.marks = highlightColumns(header);
    if (columns.id < 0 || columns.paragraph < 0 || columns.note < 0)
        return std::nullopt;
    return columns;
}

// Adds the data record, the file's record number, to rows. What is wrong with it, or an empty
// text.
QString takeNoteRecord(const QStringList& record, int number, const NotesColumns& columns,
                       std::vector<CsvNote>& rows)
{
    if (record.size() == 1 && record.first().isEmpty())
        return {}; // a blank line
    if (record.size() != columns.count)
        return QCoreApplication::translate("velmora::NotesFile",
                                           "record %1 has %2 fields, the header %3")
            .arg(number)
            .arg(record.size())
            .arg(columns.count);
    bool ok = false;
    const qint64 id = record[columns.id].trimmed().toLongLong(&ok);
    if (!ok)
        return QCoreApplication::translate("velmora::NotesFile",
                                           "record %1 has no number as its ID: %2")
            .arg(number)
            .arg(record[columns.id]);
    CsvNote row{id, record[columns.paragraph], record[columns.note]};
    if (QString why = readKind(record, number, columns.marks, row); !why.isEmpty())
        return why;
    rows.push_back(std::move(row));
    return {};
}
} // namespace

std::optional<std::vector<CsvNote>> parseNotesCsv(QIODevice& device, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<std::vector<CsvNote>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    CsvRecordReader reader(device);
    std::optional<NotesColumns> columns;
    std::vector<CsvNote> rows;
    int recordNumber = 0;
    QStringList record;
    while (reader.next(record)) {
        ++recordNumber;
        if (!columns) {
            columns = notesColumns(record);
            if (!columns)
                return fail(QCoreApplication::translate(
                    "velmora::NotesFile", "it is no notes file: its first line does not name the "
                                          "columns ID, paragraph and note"));
            continue;
        }
        if (const QString why = takeNoteRecord(record, recordNumber, *columns, rows);
            !why.isEmpty())
            return fail(why);
    }
    if (!reader.error().isEmpty())
        return fail(reader.error());
    if (!columns)
        return fail(QCoreApplication::translate("velmora::NotesFile", "it is empty"));
    return rows;
}

ImportPlan planImport(const BookTable& table, const std::vector<CsvNote>& rows,
                      ConflictChoice choice)
{
    NoteStream notes(table, {});
    return planImport(table, notes, rows, choice);
}

namespace
{
// The file's note for a row weighed against the book's (nullopt for none): the note to write,
// or nullopt when the row stays as it is.
std::optional<QString> weighNote(ImportPlan& plan, const QString& incoming,
                                 const std::optional<QString>& current, ConflictChoice choice)
{
    if (isBlankNote(incoming) ||
        (hasNote(current) && comparable(*current) == comparable(incoming))) {
        ++plan.unchanged;
        return std::nullopt;
    }
    if (!hasNote(current)) {
        ++plan.imported;
        return incoming;
    }
    ++plan.conflicts;
    switch (choice) {
    case ConflictChoice::Replace:
        ++plan.imported;
        return incoming;
    case ConflictChoice::KeepBoth:
        // A second import of the same file must not add the note once more.
        if (withLf(*current).contains(comparable(incoming))) {
            ++plan.unchanged;
            return std::nullopt;
        }
        ++plan.keptBoth;
        return comparable(*current).replace(QLatin1Char('\n'), QStringLiteral("\r\n")) +
               QStringLiteral("\r\n\r\n") + incoming;
    case ConflictChoice::Skip:
        ++plan.skipped;
        return std::nullopt;
    }
    return std::nullopt;
}
} // namespace

ImportPlan planImport(const BookTable& table, NoteStream& notes, const std::vector<CsvNote>& rows,
                      ConflictChoice choice)
{
    ImportPlan plan;
    // The rows that may be imported, by table row, to be weighed in one pass over the notes.
    std::map<int, QString> incoming;
    std::unordered_set<qint64> seen;
    // Highlights are weighed by planHighlightImport; rows of a kind unknown here are refused.
    plan.refused = otherRows(rows);
    for (const CsvNote& row : noteRows(rows)) {
        // A second row for the same paragraph would be weighed against the first one's note.
        if (!seen.insert(row.id).second) {
            ++plan.repeated;
            continue;
        }
        if (row.note.size() > kMaxNoteLength) {
            ++plan.tooLong;
            continue;
        }
        const int index = table.indexOfId(row.id);
        const QString paragraph = oneLine(row.paragraph);
        // An empty paragraph column would let a file of another book through.
        const QString body = index < 0 ? QString() : oneLine(table.body(index));
        if (index < 0 || (paragraph.isEmpty() && !body.isEmpty()) || !body.startsWith(paragraph)) {
            ++plan.refused;
            continue;
        }
        incoming.emplace(index, withCrLf(row.note));
    }
    bool read = !incoming.empty() && notes.next();
    for (const auto& [index, note] : incoming) {
        while (read && notes.index() < index)
            read = notes.next();
        const std::optional<QString> current =
            read && notes.index() == index ? notes.note() : std::nullopt;
        // Each written only while the book still holds the note it was weighed against.
        if (std::optional<QString> written = weighNote(plan, note, current, choice))
            plan.changes.push_back({index, std::move(written), true, current});
    }
    return plan;
}

} // namespace velmora
