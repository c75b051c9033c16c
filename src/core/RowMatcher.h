#pragma once

#include "Criterion.h"
#include "LikePattern.h"

#include <optional>
#include <string>

namespace velmora
{

class BookTable;

// A criterion compiled against one table.
class RowMatcher
{
public:
    RowMatcher(const BookTable& table, const Criterion& criterion);
    bool matches(int index) const;
    // The first row at or after from that may match (table size if none).
    int nextCandidate(int from) const;
    // The last row before `before` that may match (-1 if none).
    int previousCandidate(int before) const;
    // The length of the fixed piece the candidate scan looks for.
    size_t probeLength() const;

private:
    const BookTable* m_table;
    Criterion m_criterion;
    std::optional<LikePattern> m_pattern;
    std::string m_word; // folded, for a whole-word criterion
};

} // namespace velmora
