#include "TextBook.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace velmora
{

QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1252("windows-1252");
    return cp1252.isValid() ? QString(cp1252(bytes)) : QString::fromLatin1(bytes);
}

QString whyNotText(const QByteArray& bytes)
{
    const QByteArray head = bytes.left(4096);
    if (head.contains('\0'))
        return QStringLiteral("it holds NUL bytes, so it is not a text file");
    QStringDecoder utf8(QStringDecoder::Utf8);
    // An incomplete character at the end of the block is kept in the decoder, not an error.
    (void)QString(utf8(head));
    if (!utf8.hasError())
        return {};
    // Not UTF-8, so read as Windows-1252: a text then has no control characters but line breaks,
    // tabs and page feeds, and none of the five bytes that code page leaves undefined.
    for (const char c : head) {
        const auto b = quint8(c);
        if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7f ||
            b == 0x81 || b == 0x8d || b == 0x8f || b == 0x90 || b == 0x9d)
            return QStringLiteral("it is neither UTF-8 nor Windows-1252 text (it looks like a "
                                  "binary file)");
    }
    return {};
}

std::vector<BookRow> rowsFromText(const QString& text, int firstPage, int lastPage)
{
    static const QRegularExpression heading(QStringLiteral(R"(^CHAPTER\s+([IVXLCDM]+)\b)"));
    std::vector<BookRow> rows;
    std::optional<QString> chapter;
    QStringList lines;
    auto flush = [&] {
        if (lines.isEmpty())
            return;
        BookRow row;
        row.id = qint64(rows.size()) + 1;
        row.body = lines.join(QLatin1Char(' '));
        if (auto m = heading.match(lines.first()); m.hasMatch())
            chapter = m.captured(1);
        row.roman = chapter;
        rows.push_back(std::move(row));
        lines.clear();
    };
    const QStringList all = QString(text)
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                .split(QLatin1Char('\n'));
    for (const QString& line : all) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            flush();
        else
            lines << trimmed;
    }
    flush();
    if (rows.empty())
        return rows;

    qint64 total = 0;
    for (const BookRow& row : rows)
        total += row.body.size();
    const qint64 span = qint64(lastPage) - firstPage + 1;
    qint64 offset = 0;
    for (BookRow& row : rows) {
        row.page =
            total > 0 ? qMin<qint64>(firstPage + offset * span / total, lastPage) : firstPage;
        offset += row.body.size();
    }
    if (rows.size() > 1)
        rows.back().roman = QStringLiteral("Bottom");
    rows.front().roman = QStringLiteral("Top");
    return rows;
}

} // namespace velmora
