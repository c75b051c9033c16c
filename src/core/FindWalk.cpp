/*
 * Finds the occurrences of a text in a record set in two steps: matchingFrom() moves to a
 * paragraph the matcher accepts, then hitsAt() lists the places in its body. first() and last()
 * are next() and previous() started at an end of the set. No position is kept between calls, so
 * the caller passes in the place to go on from.
 */
#include "FindWalk.h"

#include <algorithm>
#include <limits>

namespace velmora
{

FindWalk::FindWalk(std::shared_ptr<const BookTable> table, std::vector<int> rows,
                   const QString& what, bool wholeWord)
    : m_table(std::move(table)), m_rows(std::move(rows)), m_what(what), m_wholeWord(wholeWord),
      m_matcher(*m_table, wholeWord ? Criterion::bodyWord(what) : Criterion::bodyContains(what))
{
}

std::vector<TextSpan> FindWalk::hitsAt(int pos) const
{
    if (pos < 0 || pos >= int(m_rows.size()))
        return {};
    return allHits(m_table->body(m_rows[size_t(pos)]), m_what, m_wholeWord);
}

// The matcher's candidates let the walk leap over rows that cannot match, as the cursor's
// finds do.
int FindWalk::matchingFrom(int pos, bool forward) const
{
    const int n = int(m_rows.size());
    while (pos >= 0 && pos < n) {
        const int row = m_rows[size_t(pos)];
        // The backward bound is exclusive, so row + 1 lets row itself be the candidate.
        const int candidate =
            forward ? m_matcher.nextCandidate(row) : m_matcher.previousCandidate(row + 1);
        if (candidate < 0 || candidate >= m_table->size())
            return -1;
        // A candidate may be absent from m_rows, so the leap lands on the nearest member beyond it
        // in the walk's direction. With rows 2, 5, 9 and candidate 6, forward gives position 2
        // (row 9) and backward position 1 (row 5).
        if (candidate != row) {
            pos = forward ? int(std::lower_bound(m_rows.begin(), m_rows.end(), candidate) -
                                m_rows.begin())
                          : int(std::upper_bound(m_rows.begin(), m_rows.end(), candidate) -
                                m_rows.begin()) -
                                1;
            continue;
        }
        if (m_matcher.matches(row))
            return pos;
        pos += forward ? 1 : -1;
    }
    return -1;
}

FindHit FindWalk::first() const
{
    return next(0, 0);
}

FindHit FindWalk::last() const
{
    const int n = int(m_rows.size());
    return n == 0 ? FindHit{} : previous(n - 1, std::numeric_limits<int>::max());
}

FindHit FindWalk::next(int pos, int from) const
{
    if (pos < 0)
        return {};
    for (int at = matchingFrom(pos, true); at >= 0; at = matchingFrom(at + 1, true)) {
        for (const TextSpan& span : hitsAt(at)) {
            // The limit counts only in the paragraph the walk began in; a later one gives its
            // first hit.
            if (at != pos || span.start >= from)
                return {at, span};
        }
    }
    return {};
}

FindHit FindWalk::previous(int pos, int before) const
{
    if (pos >= int(m_rows.size()))
        return {};
    for (int at = matchingFrom(pos, false); at >= 0; at = matchingFrom(at - 1, false)) {
        const std::vector<TextSpan> spans = hitsAt(at);
        for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
            if (at != pos || it->start < before)
                return {at, *it};
        }
    }
    return {};
}

} // namespace velmora
