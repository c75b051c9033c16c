#pragma once

#include "Folding.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace velmora
{

// A LIKE pattern compiled for matching against case-folded UTF-8: '*' stands for any run of
// characters, every other character (%, _, ?, #, [ included) for itself.
class LikePattern
{
public:
    explicit LikePattern(const QString& pattern);
    bool matches(std::string_view folded) const;
    // The longest fixed piece, which every matching text contains.
    std::string_view probe() const { return m_probe; }
    // "*piece*": a text matches exactly when it holds the probe.
    bool isContains() const
    {
        return m_hasWildcard && !m_anchorStart && !m_anchorEnd && m_segments.size() == 1;
    }
    // Asterisks alone.
    bool matchesAll() const { return m_hasWildcard && m_segments.empty(); }

private:
    std::vector<std::string> m_segments;
    bool m_anchorStart = true;
    bool m_anchorEnd = true;
    bool m_hasWildcard = false;
    std::string m_probe;
};

} // namespace velmora
