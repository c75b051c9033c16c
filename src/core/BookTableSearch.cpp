/*
 * Answers searches over the folded text of the bodies, which lie one after another in m_folded
 * with m_start giving where each row begins. The next and previous finders scan that text once and
 * turn the offset of a hit back into a row. For queries, termMasks gives each row a mask with bit
 * t set when term t matches, and andGroups turns the AND and OR list into masks with the same
 * bits. count and select then take a row when all bits of some group are in its mask. The text and
 * offsets are read only after waitUntilPrepared.
 */
#include "BookTable.h"

#include "TextScan.h"

#include <algorithm>

namespace velmora
{

// Finds and queries: scans over the folded text of every body.

int BookTable::rowOfOffset(size_t offset) const
{
    waitUntilPrepared();
    // upper_bound gives the first row that starts after the offset, so the row before it holds the
    // offset. With starts 0, 10 and 25, offsets 10 and 24 both give index 2 and so row 1.
    return int(std::upper_bound(m_start.begin(), m_start.end(), offset) - m_start.begin()) - 1;
}

// The scan begins at the start of row from, so that row can itself be the answer. from must not be
// negative, as it is cast to an unsigned index.
int BookTable::nextContaining(std::string_view probe, int from) const
{
    waitUntilPrepared();
    // size() stands for "no such row" in the forward direction, as -1 does in the backward one.
    if (from >= size())
        return size();
    const size_t hit = scan::forward(m_folded, m_start[size_t(from)], probe);
    return hit == scan::npos ? size() : rowOfOffset(hit);
}

int BookTable::previousContaining(std::string_view probe, int before) const
{
    waitUntilPrepared();
    if (before <= 0)
        return -1;
    // An empty probe rules out no row, so the nearest earlier row is the answer.
    if (probe.empty())
        return before - 1;
    // The start of row before is the limit of the scan, so the answer lies below before. A caller
    // that wants row r included passes r + 1.
    const size_t hit = scan::backward(m_folded, m_start[size_t(before)], probe);
    return hit == scan::npos ? -1 : rowOfOffset(hit);
}

int BookTable::nextHoldingWord(std::string_view word, int from) const
{
    waitUntilPrepared();
    // An empty word is held by no row, unlike an empty probe in previousContaining.
    if (from >= size() || word.empty())
        return size();
    const size_t hit = scan::forwardWord(m_folded, m_start[size_t(from)], word);
    return hit == scan::npos ? size() : rowOfOffset(hit);
}

int BookTable::previousHoldingWord(std::string_view word, int before) const
{
    waitUntilPrepared();
    if (before <= 0 || word.empty())
        return -1;
    const size_t hit = scan::backwardWord(m_folded, m_start[size_t(before)], word);
    return hit == scan::npos ? -1 : rowOfOffset(hit);
}

namespace
{
// Each term's pattern and longest fixed piece; terms with the same piece share it.
struct TermProbes {
    std::vector<LikePattern> patterns;
    std::vector<std::string> probes;
    std::vector<int> probeOf; // the piece of each term, -1 for none
};

// Terms with the pieces light, dark and light give the probes light and dark and probeOf 0, 1, 0.
TermProbes probesOf(const QList<QueryTerm>& terms)
{
    TermProbes out;
    for (const QueryTerm& term : terms) {
        out.patterns.emplace_back(term.pattern);
        const std::string probe(out.patterns.back().probe());
        int k = -1;
        if (!probe.empty()) {
            // When the piece is new, find returns the end, and its index is the very place
            // push_back fills next, so k is right in both cases.
            k = int(std::find(out.probes.begin(), out.probes.end(), probe) - out.probes.begin());
            if (k == int(out.probes.size()))
                out.probes.push_back(probe);
        }
        out.probeOf.push_back(k);
    }
    return out;
}

// From the pieces a row holds to the terms it may match, by a table of the eight pieces that
// nearly every query has at most, or term by term beyond that.
void piecesToTerms(std::vector<std::uint32_t>& masks, const TermProbes& probes)
{
    // Bit k of held stands for piece k, bit t of the result for term t. A term without a piece
    // keeps its bit on every row, since the scan can't rule it out. With probeOf 0, 1, 0 and held
    // 1, terms 0 and 2 are set, giving 5.
    auto termsOf = [&](std::uint32_t held) {
        std::uint32_t out = 0;
        for (size_t t = 0; t < probes.probeOf.size(); ++t) {
            const int k = probes.probeOf[t];
            if (k < 0 || (held >> k) & 1u)
                out |= 1u << t;
        }
        return out;
    };
    if (probes.probes.size() > 8) {
        for (std::uint32_t& mask : masks)
            mask = termsOf(mask);
        return;
    }
    // Eight pieces have 256 combinations, so each is worked out once and a row then costs one
    // lookup.
    std::uint32_t table[256];
    for (std::uint32_t held = 0; held < 256; ++held)
        table[held] = termsOf(held);
    for (std::uint32_t& mask : masks)
        mask = table[mask & 0xff];
}
} // namespace

// Takes at most 32 terms, one for each bit; count and select send longer lists another way.
std::vector<std::uint32_t> BookTable::termMasks(const QList<QueryTerm>& terms) const
{
    waitUntilPrepared();
    // Each term's longest fixed piece goes into one pass over the text; a term that is more
    // than "*piece*" is then checked in full on the rows that hold its piece.
    const TermProbes probes = probesOf(terms);
    std::vector<std::uint32_t> masks = scan::rowsHolding(m_folded, m_start, probes.probes);
    piecesToTerms(masks, probes);
    for (size_t t = 0; t < probes.patterns.size(); ++t) {
        const LikePattern& pattern = probes.patterns[t];
        // These bits are already final: a contains pattern is settled by its piece, and a pattern
        // that matches all has its bit on every row. For the others a set bit so far means only
        // "may match".
        if (pattern.isContains() || (probes.probeOf[t] < 0 && pattern.matchesAll()))
            continue;
        const std::uint32_t bit = 1u << t;
        for (size_t r = 0; r < masks.size(); ++r) {
            if ((masks[r] & bit) && !pattern.matches(foldedBody(int(r))))
                masks[r] &= ~bit;
        }
    }
    return masks;
}

QueryCount BookTable::count(const RecordSource& source) const
{
    QueryCount out;
    if (source.isTable()) {
        out.rows = size();
        return out;
    }
    const QList<QueryTerm>& terms = source.terms();
    // perTerm is filled only from masks, so it is not set here or for the whole table.
    if (terms.size() > 32) {
        out.rows = int(select(source).size());
        return out;
    }
    const std::vector<std::uint32_t> masks = termMasks(terms);
    const std::vector<std::uint32_t> groups = andGroups(terms);
    out.perTerm.assign(size_t(terms.size()), 0);
    for (std::uint32_t mask : masks) {
        for (std::uint32_t group : groups) {
            if ((mask & group) == group) {
                ++out.rows;
                // Without the break, a row that satisfies two OR groups would be counted twice.
                break;
            }
        }
        // Each term is counted on its own, even on rows the query as a whole rejects.
        for (size_t t = 0; t < out.perTerm.size(); ++t)
            out.perTerm[t] += int((mask >> t) & 1u);
    }
    return out;
}

std::vector<std::uint32_t> BookTable::andGroups(const QList<QueryTerm>& terms)
{
    // OR of AND groups: AND binds tighter.
    std::vector<std::uint32_t> groups;
    for (qsizetype t = 0; t < terms.size(); ++t) {
        // The first term opens a group whatever its join says. "a AND b OR c" gives the groups 3
        // (bits 0 and 1) and 4 (bit 2).
        if (groups.empty() || terms[t].join == QueryTerm::Join::Or)
            groups.push_back(0);
        groups.back() |= 1u << t;
    }
    return groups;
}

// Rows come out in ascending order and without repeats on each path, which the binary searches in
// DataControl depend on.
std::vector<int> BookTable::select(const RecordSource& source) const
{
    std::vector<int> rows;
    if (source.isTable()) {
        rows.resize(m_ids.size());
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
        return rows;
    }
    if (source.terms().size() > 32) {
        // Beyond what one mask holds: term by term, row by row.
        std::vector<std::vector<RowMatcher>> groups;
        for (const QueryTerm& term : source.terms()) {
            if (groups.empty() || term.join == QueryTerm::Join::Or)
                groups.emplace_back();
            groups.back().emplace_back(*this, Criterion::like(Column::Body, term.pattern));
        }
        for (int r = 0; r < size(); ++r) {
            for (const std::vector<RowMatcher>& group : groups) {
                // A group always has at least one term, so all_of never passes on an empty one.
                if (std::all_of(group.begin(), group.end(),
                                [r](const RowMatcher& m) { return m.matches(r); })) {
                    rows.push_back(r);
                    break;
                }
            }
        }
        return rows;
    }
    const std::vector<std::uint32_t> masks = termMasks(source.terms());
    const std::vector<std::uint32_t> groups = andGroups(source.terms());
    for (size_t r = 0; r < masks.size(); ++r) {
        for (std::uint32_t group : groups) {
            if ((masks[r] & group) == group) {
                rows.push_back(int(r));
                break;
            }
        }
    }
    return rows;
}

} // namespace velmora
