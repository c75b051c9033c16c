#pragma once

#include "BookTable.h"

#include <QString>
#include <chrono>
#include <memory>
#include <vector>

namespace velmora
{

// A run of characters of a paragraph, in the paragraph's own (UTF-16) positions.
struct TextSpan {
    int start = -1; // -1: nothing found
    int length = 0;
    bool found() const { return start >= 0; }
    bool operator==(const TextSpan&) const = default;
};

// Where a contains-search for `what` first matches in text, letters compared as the cursor's
// finds compare them; a '*' in what stands for any run of characters. With wholeWord, what is
// taken as it stands and only where it is a whole word (see scan::isWholeWord).
TextSpan firstHit(const QString& text, const QString& what, bool wholeWord = false);
// Every such place in text, in order and without overlapping: each one is looked for from the
// end of the one before, so the first is firstHit's. A what of stars alone gives one empty hit.
std::vector<TextSpan> allHits(const QString& text, const QString& what, bool wholeWord = false);

// The words around a hit, on one line: about `reach` characters either side, cut at word
// boundaries, "..." where the paragraph goes on. hitStart and hitLength place the hit in text.
struct HitContext {
    QString text;
    int hitStart = 0;
    int hitLength = 0;
};
HitContext hitContext(const QString& body, TextSpan hit, int reach = 40);

// The rows of a record set whose body contains a text, found a slice at a time, so that a
// window can list the hits of a large book without holding up the reader's typing.
class HitScan
{
public:
    // rows: table indices, ascending (a data control's record set). With wholeWord the rows
    // hold what as a whole word, as the cursor's bodyWord finds take it.
    HitScan(std::shared_ptr<const BookTable> table, std::vector<int> rows, const QString& what,
            bool wholeWord = false);

    // Scans on for about budget; true once the whole set has been scanned.
    bool advance(std::chrono::microseconds budget);
    // Scans the rest at once.
    void finish();
    bool done() const { return m_pos >= m_rows.size(); }

    // Table indices of the rows found so far, ascending.
    const std::vector<int>& hits() const { return m_hits; }
    const BookTable& table() const { return *m_table; }
    const std::shared_ptr<const BookTable>& sharedTable() const { return m_table; }
    const QString& what() const { return m_what; }
    bool wholeWord() const { return m_wholeWord; }

private:
    std::shared_ptr<const BookTable> m_table;
    std::vector<int> m_rows;
    QString m_what;
    bool m_wholeWord = false;
    RowMatcher m_matcher;
    size_t m_pos = 0;
    std::vector<int> m_hits;
};

} // namespace velmora
