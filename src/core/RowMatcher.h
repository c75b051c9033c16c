#pragma once

#include "Criterion.h"
#include "LikePattern.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora
{

class BookTable;

// A criterion compiled against one table. A criterion on the notes reads them from the file, so
// it is used on the table's thread: its candidates are found by one read of the notes in table
// order rather than a read per row.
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
    // Whether a note (Null or UTF-8) matches, and the first row from `from` on (before it,
    // backward) whose note does.
    bool noteMatches(std::optional<std::string_view> utf8) const;
    int noteCandidate(int from, bool backward) const;

    const BookTable* m_table;
    Criterion m_criterion;
    std::optional<LikePattern> m_pattern;
    std::string m_word;         // folded, for a whole-word criterion
    mutable int m_noteHit = -1; // the row the last note candidate was found on
    mutable std::string m_scratch;
};

} // namespace velmora
