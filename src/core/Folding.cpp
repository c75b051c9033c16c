/*
 * Folds text to lower-case UTF-8 and appends it to the caller's string, so that one buffer can
 * gather many texts. Both append functions look for a non-ASCII character before they write, and
 * on finding one hand the whole text to Qt.
 */
#include "Folding.h"

namespace velmora
{

// Plain ASCII (nearly every book) skips Qt's folding.
void appendFolded(std::string& out, const QString& text)
{
    const ushort* p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] >= 0x80) {
            // Nothing has been appended yet, so folding the text from its start repeats no
            // characters.
            out += text.toCaseFolded().toStdString();
            return;
        }
    }
    const size_t at = out.size();
    out.resize(at + size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const char c = char(p[i]);
        out[at + size_t(i)] = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    }
}

void appendFoldedUtf8(std::string& out, std::string_view text)
{
    // Loops without an early exit, so that the compiler makes them wide.
    unsigned char high = 0;
    // One byte of 0x80 or more leaves the top bit set in high, which marks the text as non-ASCII.
    for (const char c : text)
        high |= static_cast<unsigned char>(c);
    if (high >= 0x80) {
        out += QString::fromUtf8(text.data(), qsizetype(text.size())).toCaseFolded().toStdString();
        return;
    }
    const size_t at = out.size();
    out.resize(at + text.size());
    char* to = out.data() + at;
    const char* from = text.data();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = from[i];
        to[i] = char(c + ((c >= 'A' && c <= 'Z') ? 32 : 0));
    }
}

std::string foldForMatch(const QString& text)
{
    std::string folded;
    appendFolded(folded, text);
    return folded;
}

} // namespace velmora
