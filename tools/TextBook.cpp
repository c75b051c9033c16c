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

namespace
{
// A Roman numeral of the forms books use (IIII tolerated), never an empty one.
const char kRoman[] = "(?=[MDCLXVI])M{0,4}(?:CM|CD|D?C{0,4})(?:XC|XL|L?X{0,4})(?:IX|IV|V?I{0,4})";
// A heading paragraph is the heading and perhaps a title below it; a longer one that begins
// with "BOOK I." is prose (a whale's entry in a catalogue of whales, say).
constexpr qsizetype kHeadingLines = 3;
const char* const kLatinOrdinals[] = {"Primus", "Secundus", "Tertius", "Quartus", "Quintus",
                                      "Sextus", "Septimus", "Octavus", "Nonus",   "Decimus"};

QString romanOf(int n)
{
    static const std::pair<int, const char*> steps[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString roman;
    for (const auto& [value, letters] : steps) {
        for (; n >= value; n -= value)
            roman += QLatin1String(letters);
    }
    return roman;
}

const QRegularExpression& builtInHeading()
{
    static const QRegularExpression heading = [] {
        QStringList ordinals;
        for (const char* ordinal : kLatinOrdinals)
            ordinals << QLatin1String(ordinal);
        // An opening bracket is allowed, as in "[BOOK I.  INSCRIPTIONS]".
        return QRegularExpression(
            QStringLiteral(R"(^\[?(?:(CHAPTER|BOOK|PART|VOLUME|ACT)\s+(%1|\d+)|(ACTUS)\s+(%2))\b)")
                .arg(QLatin1String(kRoman), ordinals.join(u'|')),
            QRegularExpression::CaseInsensitiveOption);
    }();
    return heading;
}
} // namespace

QString headingLabel(const QString& line)
{
    const QRegularExpressionMatch m = builtInHeading().match(line);
    if (!m.hasMatch())
        return {};
    if (!m.captured(3).isEmpty()) {
        const QString ordinal = m.captured(4);
        for (int i = 0; i < int(std::size(kLatinOrdinals)); ++i) {
            if (ordinal.compare(QLatin1String(kLatinOrdinals[i]), Qt::CaseInsensitive) == 0)
                return QStringLiteral("Act ") + romanOf(i + 1);
        }
        return {};
    }
    const QString kind = m.captured(1).toUpper();
    const QString number = m.captured(2).toUpper();
    // A chapter is named by its number alone, as the sample book always was; the larger parts
    // say what they are, so that "Volume I" and its chapter I are told apart.
    if (kind == QLatin1String("CHAPTER"))
        return number;
    return kind.left(1) + kind.mid(1).toLower() + u' ' + number;
}

std::vector<BookRow> rowsFromText(const QString& text, int firstPage, int lastPage,
                                  const QRegularExpression& heading)
{
    const QRegularExpression whole(QRegularExpression::anchoredPattern(heading.pattern()),
                                   heading.patternOptions());
    std::vector<BookRow> rows;
    std::optional<QString> section;
    QStringList lines;
    auto flush = [&] {
        if (lines.isEmpty())
            return;
        BookRow row;
        row.id = qint64(rows.size()) + 1;
        row.body = lines.join(QLatin1Char(' '));
        // The reader's own pattern comes first: it may rename what the built-in ones would find.
        if (lines.size() == 1 && !heading.pattern().isEmpty() &&
            whole.match(lines.first()).hasMatch())
            section = lines.first().simplified();
        else if (const QString label =
                     lines.size() <= kHeadingLines ? headingLabel(lines.first()) : QString();
                 !label.isEmpty())
            section = label;
        row.roman = section;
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
