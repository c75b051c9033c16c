#include "HitList.h"

#include "TextScan.h"

#include <QStringList>
#include <algorithm>
#include <string_view>

namespace velmora
{

namespace
{
// Calls fn(code point, position of its first UTF-16 unit) for each character of text; a lone
// surrogate counts as the replacement character, as the UTF-8 conversion writes it.
template <typename Fn> void forEachCodePoint(QStringView text, Fn fn)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            fn(QChar::surrogateToUcs4(unit, text[i + 1].unicode()), i);
            i += 2;
            continue;
        }
        fn(QChar::isSurrogate(unit) ? char32_t(QChar::ReplacementCharacter) : char32_t(unit), i);
        ++i;
    }
}

// The case-folded UTF-8 of a text, as the table matches it, with the text position that
// each byte came from.
struct FoldedText {
    std::string bytes;
    std::vector<int> from;

    void put(char32_t c, qsizetype source)
    {
        char encoded[4];
        int n = 0;
        if (c < 0x80) {
            encoded[n++] = char(c);
        } else if (c < 0x800) {
            encoded[n++] = char(0xC0 | (c >> 6));
            encoded[n++] = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            encoded[n++] = char(0xE0 | (c >> 12));
            encoded[n++] = char(0x80 | ((c >> 6) & 0x3F));
            encoded[n++] = char(0x80 | (c & 0x3F));
        } else {
            encoded[n++] = char(0xF0 | (c >> 18));
            encoded[n++] = char(0x80 | ((c >> 12) & 0x3F));
            encoded[n++] = char(0x80 | ((c >> 6) & 0x3F));
            encoded[n++] = char(0x80 | (c & 0x3F));
        }
        bytes.append(encoded, size_t(n));
        from.insert(from.end(), size_t(n), int(source));
    }
};

FoldedText foldWithPositions(const QString& text)
{
    FoldedText out;
    out.bytes.reserve(size_t(text.size()));
    out.from.reserve(size_t(text.size()));
    const QString folded = text.toCaseFolded();
    if (folded.size() == text.size()) {
        // Nearly always: folding keeps every character in its place.
        forEachCodePoint(folded, [&](char32_t c, qsizetype at) { out.put(c, at); });
    } else {
        forEachCodePoint(text, [&](char32_t c, qsizetype at) {
            const QString one = QString::fromUcs4(&c, 1).toCaseFolded();
            forEachCodePoint(one, [&](char32_t f, qsizetype) { out.put(f, at); });
        });
    }
    return out;
}

bool isBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t');
}

// One line of a paragraph's text: each line break (CR LF counts as one) and tab becomes a blank.
QString oneLine(QStringView text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue;
        line += isBreak(text[i]) ? QChar(QLatin1Char(' ')) : text[i];
    }
    return line;
}

bool isBlank(QChar c)
{
    return c.isSpace();
}
} // namespace

namespace
{
std::vector<std::string> foldedPieces(const QString& what)
{
    std::vector<std::string> pieces;
    for (const QString& piece : what.split(QLatin1Char('*'), Qt::SkipEmptyParts))
        pieces.push_back(foldForMatch(piece));
    return pieces;
}

// The hit of the pieces, in order, that begins at or after byte `from` of the folded text.
TextSpan hitFrom(const QString& text, const FoldedText& folded,
                 const std::vector<std::string>& pieces, size_t from, size_t* endByte)
{
    const std::string_view bytes(folded.bytes);
    const size_t begin = bytes.find(pieces.front(), from);
    if (begin == std::string_view::npos)
        return {};
    size_t end = begin + pieces.front().size();
    for (size_t i = 1; i < pieces.size(); ++i) {
        const size_t at = bytes.find(pieces[i], end);
        if (at == std::string_view::npos)
            return {};
        end = at + pieces[i].size();
    }
    *endByte = end;
    // The hit runs to the end of the character its last byte came from, so that a hit ending
    // inside one letter's folded form (the first s of a sharp s) takes the whole letter.
    const int start = folded.from[begin];
    const int last = folded.from[end - 1];
    const int stop = std::min(int(text.size()), last + (text[last].isHighSurrogate() ? 2 : 1));
    return {start, stop - start};
}
} // namespace

TextSpan firstHit(const QString& text, const QString& what, bool wholeWord)
{
    if (wholeWord) {
        const qsizetype at = scan::indexOfWord(text, what);
        return at < 0 ? TextSpan{} : TextSpan{int(at), int(what.size())};
    }
    const std::vector<std::string> pieces = foldedPieces(what);
    if (pieces.empty())
        return {0, 0};
    size_t end = 0;
    return hitFrom(text, foldWithPositions(text), pieces, 0, &end);
}

std::vector<TextSpan> allHits(const QString& text, const QString& what, bool wholeWord)
{
    std::vector<TextSpan> hits;
    if (wholeWord) {
        if (what.isEmpty())
            return hits;
        for (qsizetype at = scan::indexOfWord(text, what); at >= 0;
             at = scan::indexOfWord(text, what, at + what.size()))
            hits.push_back({int(at), int(what.size())});
        return hits;
    }
    const std::vector<std::string> pieces = foldedPieces(what);
    if (pieces.empty())
        return {{0, 0}};
    const FoldedText folded = foldWithPositions(text);
    size_t from = 0;
    for (;;) {
        size_t end = 0;
        const TextSpan hit = hitFrom(text, folded, pieces, from, &end);
        if (!hit.found())
            break;
        hits.push_back(hit);
        // On from the end of the hit's last character, not of its last byte.
        from = end;
        while (from < folded.from.size() && folded.from[from] < hit.start + hit.length)
            ++from;
    }
    return hits;
}

namespace
{
// Before the hit: from the paragraph's start, or from the first word that begins within reach;
// a word longer than reach is cut where reach ends.
int contextStart(const QString& body, int s, int reach)
{
    if (s <= reach)
        return 0;
    int from = s - reach;
    for (int p = s - reach; p <= s; ++p) {
        if (isBlank(body[p - 1])) {
            from = p;
            break;
        }
    }
    if (from < int(body.size()) && body[from].isLowSurrogate())
        ++from;
    return from;
}

// After it: to the paragraph's end, or to the last word that ends within reach.
int contextEnd(const QString& body, int e, int reach)
{
    const int n = int(body.size());
    if (n - e <= reach)
        return n;
    int to = e + reach;
    for (int q = e + reach; q >= e; --q) {
        if (isBlank(body[q])) {
            to = q;
            break;
        }
    }
    if (to > e && body[to - 1].isHighSurrogate())
        --to;
    return to;
}
} // namespace

HitContext hitContext(const QString& body, TextSpan hit, int reach)
{
    const int n = int(body.size());
    const int s = std::clamp(hit.start, 0, n);
    const int e = std::clamp(hit.start + hit.length, s, n);

    const int from = contextStart(body, s, reach);
    const bool cutBefore = from > 0;
    const int to = contextEnd(body, e, reach);
    const bool cutAfter = to < n;

    const QString dots = QStringLiteral("...");
    QString before = oneLine(QStringView(body).mid(from, s - from));
    QString after = oneLine(QStringView(body).mid(e, to - e));
    if (cutBefore)
        before.prepend(dots);
    else
        before =
            before.mid(std::find_if_not(before.cbegin(), before.cend(), isBlank) - before.cbegin());
    if (cutAfter) {
        after.append(dots);
    } else {
        while (!after.isEmpty() && isBlank(after.back()))
            after.chop(1);
    }
    QString shown = oneLine(QStringView(body).mid(s, e - s));
    // A wildcard can make a hit of a whole page: its two ends show.
    if (shown.size() > 2 * qsizetype(reach))
        shown = shown.left(reach) + dots + shown.right(reach);
    return {before + shown + after, int(before.size()), int(shown.size())};
}

HitScan::HitScan(std::shared_ptr<const BookTable> table, std::vector<int> rows, const QString& what,
                 bool wholeWord)
    : m_table(std::move(table)), m_rows(std::move(rows)), m_what(what), m_wholeWord(wholeWord),
      m_matcher(*m_table, wholeWord ? Criterion::bodyWord(what) : Criterion::bodyContains(what))
{
}

bool HitScan::advance(std::chrono::microseconds budget)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + budget;
    const size_t n = m_rows.size();
    for (int steps = 1; m_pos < n; ++steps) {
        const int row = m_rows[m_pos];
        const int candidate = m_matcher.nextCandidate(row);
        if (candidate >= m_table->size()) {
            m_pos = n;
            break;
        }
        if (candidate != row) {
            m_pos = size_t(
                std::lower_bound(m_rows.begin() + std::ptrdiff_t(m_pos), m_rows.end(), candidate) -
                m_rows.begin());
        } else {
            if (m_matcher.matches(row))
                m_hits.push_back(row);
            ++m_pos;
        }
        if (steps % 64 == 0 && Clock::now() >= deadline)
            break;
    }
    return done();
}

void HitScan::finish()
{
    while (!advance(std::chrono::seconds(1))) {
    }
}

} // namespace velmora
