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
