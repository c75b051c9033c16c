#pragma once

#include "BookTable.h"
#include "HitList.h"

#include <QString>
#include <memory>
#include <vector>

namespace velmora
{

// One occurrence of a find's text: the paragraph, as a position of the record set, and where
// the text lies in its body.
struct FindHit {
    int pos = -1;
    TextSpan span;
    bool found() const { return pos >= 0; }
    bool operator==(const FindHit&) const = default;
};

// Steps through every occurrence of a text in a record set, paragraph after paragraph, each
// one once: a paragraph's occurrences are those allHits lists, in the paragraphs the cursor's
// finds match. Next and Previous are each other's mirror, so a walk back visits what a walk
// forward visited.
class FindWalk
{
public:
    // rows: table indices, ascending (a data control's record set).
    FindWalk(std::shared_ptr<const BookTable> table, std::vector<int> rows, const QString& what,
             bool wholeWord);

    FindHit first() const;
    FindHit last() const;
    // The first occurrence that begins at or after `from` in the paragraph at pos, else the
    // first of the next matching paragraph.
    FindHit next(int pos, int from) const;
    // The last occurrence that begins before `before` in the paragraph at pos, else the last
    // of the previous matching paragraph.
    FindHit previous(int pos, int before) const;
    // The one after hit and the one before it.
    FindHit after(const FindHit& hit) const { return next(hit.pos, hit.span.start + 1); }
    FindHit before(const FindHit& hit) const { return previous(hit.pos, hit.span.start); }

    std::vector<TextSpan> hitsAt(int pos) const;

private:
    // The first matching position at or after pos (forward) or at or before it; -1 for none.
    int matchingFrom(int pos, bool forward) const;

    std::shared_ptr<const BookTable> m_table;
    std::vector<int> m_rows;
    QString m_what;
    bool m_wholeWord;
    RowMatcher m_matcher;
};

} // namespace velmora
