// Whole words: the rule that tells a word standing alone, on the folded UTF-8 text of the book and
// on the text a box shows.
#include "TextScan.h"

#include <algorithm>
#include <type_traits>

namespace velmora::scan
{

namespace
{
// Underscores and hyphens are neither letter nor number, so a word beside one still stands alone.
bool isWordCode(char32_t c)
{
    return QChar::isLetterOrNumber(c);
}

// The code point that begins at at (an ASCII byte, or a UTF-8 sequence).
char32_t codeAt(std::string_view text, size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return lead;
    // Counts the bytes that follow the lead, which also sets how many of the lead's bits are kept.
    // For 0xC3 0xA9, more is 1 and the mask 0x1F, leaving 3; the loop then makes (3 << 6) | 0x29 =
    // 0xE9. It stops at the text's end if the sequence is cut short.
    int more = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
    char32_t c = lead & (0x3fu >> more);
    for (size_t i = at + 1; more > 0 && i < text.size(); --more, ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3fu);
    return c;
}

// The code point that ends just before at.
char32_t codeBefore(std::string_view text, size_t at)
{
    // at must be above 0. The walk back over continuation bytes covers at most four bytes, the
    // longest UTF-8 sequence.
    size_t begin = at - 1;
    while (begin > 0 && at - begin < 4 && (static_cast<unsigned char>(text[begin]) & 0xc0) == 0x80)
        --begin;
    return codeAt(text, begin);
}

// The UTF-16 counterparts join a surrogate pair into one code point; a lone surrogate is returned
// as it is.
char32_t codeAt(const QString& text, qsizetype at)
{
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[at + 1]);
    return c.unicode();
}

char32_t codeBefore(const QString& text, qsizetype at)
{
    const QChar c = text[at - 1];
    if (c.isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 2], c);
    return c.unicode();
}

// An edge fails only when the characters on both sides of it are letters or digits. So "cat" fails
// in "cats", while "c++" passes in "c++11", because its own last character is a plus sign.
template <typename Text> bool standsAlone(const Text& text, size_t size, size_t pos, size_t length)
{
    if (length == 0)
        return false;
    using Index = std::conditional_t<std::is_same_v<Text, QString>, qsizetype, size_t>;
    const Index p = Index(pos), end = Index(pos) + Index(length);
    if (pos > 0 && isWordCode(codeAt(text, p)) && isWordCode(codeBefore(text, p)))
        return false;
    if (pos + length < size && isWordCode(codeBefore(text, end)) && isWordCode(codeAt(text, end)))
        return false;
    return true;
}
} // namespace

bool isWholeWord(std::string_view text, size_t pos, size_t length)
{
    return standsAlone(text, text.size(), pos, length);
}

size_t forwardWord(std::string_view text, size_t from, std::string_view needle)
{
    if (needle.empty())
        return npos;
    // After a refused hit the search moves on by one byte, not by the needle's length, since the
    // next hit may overlap it: "a a" in "ba a a" is refused at 1 and found at 3.
    for (size_t p = from; (p = forward(text, p, needle)) != npos; ++p) {
        if (isWholeWord(text, p, needle.size()))
            return p;
    }
    return npos;
}

size_t backwardWord(std::string_view text, size_t end, std::string_view needle)
{
    if (needle.empty())
        return npos;
    // The new end cuts off the last byte of the refused hit, so the next one must begin before p,
    // though it may overlap it.
    for (size_t p; (p = backward(text, end, needle)) != npos; end = p + needle.size() - 1) {
        if (isWholeWord(text, p, needle.size()))
            return p;
    }
    return npos;
}

std::vector<size_t> hits(std::string_view text, std::string_view needle, bool wholeWord)
{
    std::vector<size_t> out;
    // forward finds an empty needle wherever it starts, so the loop below would never advance.
    if (needle.empty())
        return out;
    for (size_t p = 0; p <= text.size();) {
        p = wholeWord ? forwardWord(text, p, needle) : forward(text, p, needle);
        if (p == npos)
            break;
        out.push_back(p);
        // Skipping the whole hit keeps the places apart: "aa" in "aaaa" gives 0 and 2.
        p += needle.size();
    }
    return out;
}

qsizetype indexOfWord(const QString& text, const QString& word, qsizetype from)
{
    if (word.isEmpty())
        return -1;
    // QString counts a negative start from the end of the text, so it is raised to 0 here.
    for (qsizetype p = std::max<qsizetype>(from, 0);
         (p = text.indexOf(word, p, Qt::CaseInsensitive)) >= 0; ++p) {
        if (standsAlone(text, size_t(text.size()), size_t(p), size_t(word.size())))
            return p;
    }
    return -1;
}

} // namespace velmora::scan
