/*
 * Cuts a pattern at its asterisks once, folds the pieces and then tests a text by finding them in
 * order, each from the end of the one before. The text must arrive already folded by the same
 * rules, as only the pattern is folded here.
 */
#include "LikePattern.h"

#include <QStringList>

namespace velmora
{

LikePattern::LikePattern(const QString& pattern)
{
    const QStringList pieces = pattern.split(QLatin1Char('*'));
    m_hasWildcard = pieces.size() > 1;
    m_anchorStart = !pattern.startsWith(QLatin1Char('*'));
    m_anchorEnd = !pattern.endsWith(QLatin1Char('*'));
    for (const QString& piece : pieces) {
        if (piece.isEmpty())
            continue;
        m_segments.push_back(foldForMatch(piece));
        if (m_segments.back().size() > m_probe.size())
            m_probe = m_segments.back();
    }
}

bool LikePattern::matches(std::string_view folded) const
{
    if (!m_hasWildcard)
        return folded == (m_segments.empty() ? std::string_view() : m_segments.front());
    const size_t n = m_segments.size();
    size_t i = 0, pos = 0;
    if (m_anchorStart && n > 0) {
        if (!folded.starts_with(m_segments.front()))
            return false;
        pos = m_segments.front().size();
        i = 1;
    }
    const size_t unanchored = m_anchorEnd && i < n ? n - 1 : n;
    for (; i < unanchored; ++i) {
        const size_t hit = folded.find(m_segments[i], pos);
        if (hit == std::string_view::npos)
            return false;
        pos = hit + m_segments[i].size();
    }
    // The last piece may not overlap what is already matched: for "ab*ba" the text "aba" begins
    // and ends rightly, but its 3 bytes are fewer than 2 + 2.
    if (i < n) // the anchored last piece
        return folded.size() >= pos + m_segments.back().size() &&
               folded.ends_with(m_segments.back());
    return true;
}

} // namespace velmora
