/*
 * Turns the bytes of a device into CSV records on demand: next() serves what is already split and
 * calls fill() when that runs out, which gathers decoded lines until split() can cut them into
 * records. The number of the first gathered line goes along, so that errors name lines of the
 * file. The device is held by reference and must outlive the reader.
 */
#include "NotesCsv.h"

#include <QCoreApplication>
#include <QIODevice>
#include <optional>

namespace velmora
{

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
            return QCoreApplication::translate("velmora::NotesCsv", "a quoted field is not closed");
        }
        const QChar q = text.at(i);
        if (q == QLatin1Char('"')) {
            // A doubled quote stands for one quote in the text, so "a""b" gives a"b; a quote
            // before anything else closes the field.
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
        return QCoreApplication::translate("velmora::NotesCsv", "text follows a closing quote");
    return {};
}

// The records of text, whose first line is line firstLine of the file. Nothing on a malformed
// quote.
std::optional<QList<QStringList>> splitCsv(const QString& text, int firstLine, QString* error)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    int line = firstLine;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto fail = [&](const QString& why) {
        if (error)
            *error =
                QCoreApplication::translate("velmora::NotesCsv", "line %1: %2").arg(line).arg(why);
        return std::nullopt;
    };
    bool atFieldStart = true;
    while (i < n) {
        const QChar c = text.at(i);
        if (atFieldStart && c == QLatin1Char('"')) {
            if (const QString why = readQuoted(text, i, field, line); !why.isEmpty())
                return fail(why);
            // Even an empty quoted field counts as begun, so that a text ending in "" without a
            // line break still gives a record below.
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
            return fail(QCoreApplication::translate("velmora::NotesCsv",
                                                    "a quote stands inside an unquoted field"));
        } else {
            field += c;
            atFieldStart = false;
            ++i;
        }
    }
    // A text ending in a line break leaves nothing over, while "a," without one still owes its
    // second, empty field.
    if (!atFieldStart || !record.isEmpty()) {
        record << field;
        records << record;
    }
    return records;
}
} // namespace

CsvRecordReader::CsvRecordReader(QIODevice& device) : m_device(device) {}

bool CsvRecordReader::next(QStringList& record)
{
    if (m_next >= m_records.size() && !fill())
        return false;
    record = m_records[m_next++];
    return true;
}

bool CsvRecordReader::fill()
{
    m_records.clear();
    m_next = 0;
    // A fault is final: without this a further call would read on past it.
    if (!m_error.isEmpty())
        return false;
    while (!m_device.atEnd()) {
        // A line beyond 1 MiB comes in pieces, of which only the last ends in a line break. The
        // test below keeps gathering them, and the decoder carries a character cut between two
        // pieces over to the next.
        const QByteArray bytes = m_device.readLine(qint64(1) << 20);
        if (bytes.isEmpty())
            break;
        QString text = m_decoder.decode(bytes);
        if (m_decoder.hasError()) {
            m_error = QCoreApplication::translate("velmora::NotesCsv", "it is not UTF-8 text");
            return false;
        }
        if (m_first && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        m_first = false;
        m_quotes += text.count(QLatin1Char('"'));
        m_pending += text;
        if (bytes.endsWith('\n'))
            ++m_linesPending;
        // A doubled quote adds two, so an odd count means that a quoted field is still open: 1,"a
        // counts one and waits, and b" on the next line makes it two.
        if (m_quotes % 2 != 0 || !bytes.endsWith('\n'))
            continue;
        if (!split())
            return false;
        if (!m_records.isEmpty())
            return true;
    }
    // The last lines, whatever their quotes.
    return !m_pending.isEmpty() && split() && !m_records.isEmpty();
}

bool CsvRecordReader::split()
{
    auto records = splitCsv(m_pending, m_pendingLine, &m_error);
    if (!records)
        return false;
    m_records = std::move(*records);
    m_pending.clear();
    m_pendingLine += m_linesPending;
    m_linesPending = 0;
    m_quotes = 0;
    return true;
}

} // namespace velmora
