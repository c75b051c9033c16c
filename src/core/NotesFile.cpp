#include "NotesFile.h"

#include "SafeFile.h"

#include <QBuffer>
#include <QStringDecoder>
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
    size_t from = 0;
    return collectNotes(table, table.notesSnapshot(), from, size_t(-1));
}

std::vector<NoteEntry> collectNotes(const BookTable& table, const NotesSnapshot& notes,
                                    size_t& from, size_t count)
{
    std::vector<NoteEntry> out;
    const size_t left = notes.rows.size() - std::min(from, notes.rows.size());
    const size_t end = from + std::min(count, left);
    for (; from < end; ++from) {
        const auto& [i, utf8] = notes.rows[from];
        QString note = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        if (hasNote(note))
            out.push_back({i, table.id(i), table.page(i),
                           table.roman(i).value_or(QString()).trimmed(), table.body(i),
                           std::move(note)});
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

namespace
{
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
        out += QStringLiteral("\n**Page %1**\n\n> ").arg(entry.page) +
               beginningOf(entry.body, kQuoteLength) + QStringLiteral("\n\n") +
               markdownLines(entry.note.trimmed()) + QLatin1Char('\n');
    }
    return out;
}

const QString kCsvHead = QStringLiteral("ID,page,section,paragraph,note\r\n");

QString csvRecords(const std::vector<NoteEntry>& notes)
{
    QString out;
    for (const NoteEntry& entry : notes) {
        out += QString::number(entry.id) + QLatin1Char(',') + QString::number(entry.page) +
               QLatin1Char(',') + csvField(entry.section) + QLatin1Char(',') +
               csvField(paragraphBeginning(entry.body)) + QLatin1Char(',') +
               csvField(withCrLf(entry.note)) + QStringLiteral("\r\n");
    }
    return out;
}
} // namespace

QByteArray notesToMarkdown(const std::vector<NoteEntry>& notes, const QString& bookTitle,
                           const QDate& date)
{
    std::optional<QString> section;
    return (markdownHead(bookTitle, date) + markdownNotes(notes, section)).toUtf8();
}

QByteArray notesToCsv(const std::vector<NoteEntry>& notes)
{
    return (kCsvHead + csvRecords(notes)).toUtf8();
}

WorkEnd writeNotesFile(const QString& path, NotesFormat format, const BookTable& table,
                       const NotesSnapshot& notes, const QString& bookTitle, const QDate& date,
                       WorkProgress* progress, int* written, QString* error)
{
    // A stretch of notes is made and written at a time, so that the whole file is never held.
    constexpr size_t kStretch = 2000;
    const bool csv = format == NotesFormat::Csv;
    if (progress)
        progress->total.store(int(notes.rows.size()), std::memory_order_relaxed);
    SafeFile file(path);
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        file.cancel();
        return WorkEnd::Failed;
    };
    if (!file.open())
        return fail(file.error());
    if (!file.write((csv ? kCsvHead : markdownHead(bookTitle, date)).toUtf8()))
        return fail(file.error());
    std::optional<QString> section;
    int count = 0;
    for (size_t from = 0; from < notes.rows.size();) {
        if (progress && progress->isCancelled()) {
            file.cancel();
            return WorkEnd::Cancelled;
        }
        const std::vector<NoteEntry> entries = collectNotes(table, notes, from, kStretch);
        count += int(entries.size());
        const QString text = csv ? csvRecords(entries) : markdownNotes(entries, section);
        if (!file.write(text.toUtf8()))
            return fail(file.error());
        if (progress)
            progress->done.store(int(from), std::memory_order_relaxed);
    }
    // Past this point the new file takes the old one's place.
    if (progress && progress->isCancelled()) {
        file.cancel();
        return WorkEnd::Cancelled;
    }
    if (!file.commit())
        return fail(file.error());
    if (written)
        *written = count;
    return WorkEnd::Done;
}

namespace
{
// Reads the quoted field whose opening quote is at i onto field; i ends past the closing quote
// and line counts the line breaks inside. What is wrong with it, or an empty text (line is then
// the line the field opened on).
QString readQuoted(const QString& text, qsizetype& i, QString& field, int& line)
{
    const qsizetype n = text.size();
    const int opened = line;
    ++i;
    while (true) {
        if (i >= n) {
            line = opened;
            return QStringLiteral("a quoted field is not closed");
        }
        const QChar q = text.at(i);
        if (q == QLatin1Char('"')) {
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                field += QLatin1Char('"');
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        if (q == QLatin1Char('\n'))
            ++line;
        field += q;
        ++i;
    }
    if (i < n && text.at(i) != QLatin1Char(',') && text.at(i) != QLatin1Char('\r') &&
        text.at(i) != QLatin1Char('\n'))
        return QStringLiteral("text follows a closing quote");
    return {};
}

// RFC 4180 records; LF alone also ends a record. Nothing on a malformed quote.
std::optional<QList<QStringList>> splitCsv(const QString& text, QString* error)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return std::nullopt;
    };
    bool atFieldStart = true;
    while (i < n) {
        const QChar c = text.at(i);
        if (atFieldStart && c == QLatin1Char('"')) {
            if (const QString why = readQuoted(text, i, field, line); !why.isEmpty())
                return fail(why);
            atFieldStart = false;
            continue;
        }
        if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
            atFieldStart = true;
            ++i;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++i;
            record << field;
            records << record;
            record.clear();
            field.clear();
            atFieldStart = true;
            ++line;
        } else if (c == QLatin1Char('"')) {
            return fail(QStringLiteral("a quote stands inside an unquoted field"));
        } else {
            field += c;
            atFieldStart = false;
            ++i;
        }
    }
    if (!atFieldStart || !record.isEmpty()) {
        record << field;
        records << record;
    }
    return records;
}
} // namespace

std::optional<std::vector<CsvNote>> parseNotesCsv(const QByteArray& bytes, QString* error)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return parseNotesCsv(buffer, error);
}

std::optional<std::vector<CsvNote>> parseNotesCsv(QIODevice& device, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<std::vector<CsvNote>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QStringDecoder decoder(QStringDecoder::Utf8);
    std::optional<QStringList> header;
    int idColumn = -1, paragraphColumn = -1, noteColumn = -1;
    std::vector<CsvNote> rows;
    int recordNumber = 0;
    // Lines are gathered until their quotes pair up: then they hold whole records, which are
    // split and taken one by one, so that the file is never held whole.
    QString pending;
    int pendingLine = 1; // the line of the file that pending begins on
    int linesPending = 0;
    qsizetype quotes = 0;
    bool first = true;
    auto take = [&](const QString& text) -> std::optional<QString> {
        QString why;
        const auto records = splitCsv(text, &why);
        if (!records) {
            // The splitter counts lines from 1 within text.
            const qsizetype colon = why.indexOf(QLatin1Char(':'));
            const int line = why.mid(5, colon - 5).toInt();
            return QStringLiteral("line %1%2").arg(line + pendingLine - 1).arg(why.mid(colon));
        }
        for (const QStringList& record : *records) {
            ++recordNumber;
            if (!header) {
                header = record;
                auto column = [&record](const char* name) {
                    for (qsizetype c = 0; c < record.size(); ++c) {
                        if (record[c].trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) ==
                            0)
                            return int(c);
                    }
                    return -1;
                };
                idColumn = column("ID");
                paragraphColumn = column("paragraph");
                noteColumn = column("note");
                if (idColumn < 0 || paragraphColumn < 0 || noteColumn < 0)
                    return QStringLiteral("it is no notes file: its first line does not name the "
                                          "columns ID, paragraph and note");
                continue;
            }
            if (record.size() == 1 && record.first().isEmpty())
                continue; // a blank line
            if (record.size() != header->size())
                return QStringLiteral("record %1 has %2 fields, the header %3")
                    .arg(recordNumber)
                    .arg(record.size())
                    .arg(header->size());
            bool ok = false;
            const qint64 id = record[idColumn].trimmed().toLongLong(&ok);
            if (!ok)
                return QStringLiteral("record %1 has no number as its ID: %2")
                    .arg(recordNumber)
                    .arg(record[idColumn]);
            rows.push_back({id, record[paragraphColumn], record[noteColumn]});
        }
        return std::nullopt;
    };
    while (!device.atEnd()) {
        const QByteArray bytes = device.readLine(qint64(1) << 20);
        if (bytes.isEmpty())
            break;
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return fail(QStringLiteral("it is not UTF-8 text"));
        if (first && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        first = false;
        quotes += text.count(QLatin1Char('"'));
        pending += text;
        if (bytes.endsWith('\n'))
            ++linesPending;
        if (quotes % 2 != 0 || !bytes.endsWith('\n'))
            continue;
        if (const auto why = take(pending))
            return fail(*why);
        pending.clear();
        pendingLine += linesPending;
        linesPending = 0;
        quotes = 0;
    }
    if (!pending.isEmpty()) {
        if (const auto why = take(pending))
            return fail(*why);
    }
    if (!header)
        return fail(QStringLiteral("it is empty"));
    return rows;
}

ImportPlan planImport(const BookTable& table, const std::vector<CsvNote>& rows,
                      ConflictChoice choice)
{
    return planImport(table, table.notesSnapshot(), rows, choice);
}

ImportPlan planImport(const BookTable& table, const NotesSnapshot& notes,
                      const std::vector<CsvNote>& rows, ConflictChoice choice)
{
    ImportPlan plan;
    std::map<int, QString> pending;
    std::unordered_set<qint64> seen;
    for (const CsvNote& row : rows) {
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
        const QString incoming = withCrLf(row.note);
        const std::optional<QString> current = notes.note(index);
        if (isBlankNote(incoming) ||
            (hasNote(current) && comparable(*current) == comparable(incoming))) {
            ++plan.unchanged;
            continue;
        }
        if (!hasNote(current)) {
            pending[index] = incoming;
            ++plan.imported;
            continue;
        }
        ++plan.conflicts;
        switch (choice) {
        case ConflictChoice::Replace:
            pending[index] = incoming;
            ++plan.imported;
            break;
        case ConflictChoice::KeepBoth:
            // A second import of the same file must not add the note once more.
            if (withLf(*current).contains(comparable(incoming))) {
                ++plan.unchanged;
            } else {
                pending[index] =
                    comparable(*current).replace(QLatin1Char('\n'), QStringLiteral("\r\n")) +
                    QStringLiteral("\r\n\r\n") + incoming;
                ++plan.keptBoth;
            }
            break;
        case ConflictChoice::Skip:
            ++plan.skipped;
            break;
        }
    }
    // Each written only while the book still holds the note it was weighed against.
    for (const auto& [index, note] : pending)
        plan.changes.push_back({index, note, true, notes.note(index)});
    return plan;
}

} // namespace velmora
