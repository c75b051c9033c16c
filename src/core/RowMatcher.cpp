/*
 * Tests table rows against one criterion and finds the rows worth testing. nextCandidate() and
 * previousCandidate() skip ahead by a cheap search, and matches() then decides. The constructor
 * prepares a pattern for Like or a folded word for Word; with neither, values are compared whole.
 * The const methods change m_noteHit and m_scratch, so threads must not share one matcher.
 */
#include "RowMatcher.h"

#include "BookTable.h"
#include "Folding.h"
#include "TextScan.h"

#include <algorithm>

namespace velmora
{

RowMatcher::RowMatcher(const BookTable& table, const Criterion& criterion)
    : m_table(&table), m_criterion(criterion)
{
    if (criterion.kind() == Criterion::Kind::Like)
        m_pattern.emplace(criterion.text());
    else if (criterion.kind() == Criterion::Kind::Word)
        m_word = foldForMatch(criterion.text());
}

bool RowMatcher::matches(int index) const
{
    const BookTable& table = *m_table;
    // For the columns that may hold no value: a missing one never matches, whatever the pattern.
    auto other = [&](const std::optional<QString>& value) {
        if (!value)
            return false;
        return m_pattern ? m_pattern->matches(foldForMatch(*value))
                         : value->compare(m_criterion.text(), Qt::CaseInsensitive) == 0;
    };
    switch (m_criterion.column()) {
    case Column::ID:
        // A pattern is tried on the ID's decimal digits, while a plain criterion compares numbers,
        // so one with a fraction equals no ID.
        return m_pattern ? m_pattern->matches(QString::number(table.id(index)).toStdString())
                         : double(table.id(index)) == m_criterion.number();
    case Column::Page:
        return m_pattern ? m_pattern->matches(QString::number(table.page(index)).toStdString())
                         : double(table.page(index)) == m_criterion.number();
    case Column::Body:
        if (m_criterion.kind() == Criterion::Kind::Word)
            return scan::forwardWord(table.foldedBody(index), 0, m_word) != scan::npos;
        return m_pattern ? m_pattern->matches(table.foldedBody(index))
                         : table.body(index).compare(m_criterion.text(), Qt::CaseInsensitive) == 0;
    case Column::Note:
        // The candidate found by reading the notes matched when it was read.
        return index == m_noteHit || other(table.note(index));
    case Column::Roman:
        return other(table.roman(index));
    }
    return false;
}

// Zero for a criterion that is compared whole, as it has neither pattern nor word.
size_t RowMatcher::probeLength() const
{
    return m_pattern ? m_pattern->probe().size() : m_word.size();
}

// Gives a note's UTF-8 bytes the same test that matches() gives the stored text, so the two must
// stay in step: m_noteHit lets matches() accept this answer unchecked.
bool RowMatcher::noteMatches(std::optional<std::string_view> utf8) const
{
    if (!utf8)
        return false;
    if (!m_pattern)
        return QString::fromUtf8(utf8->data(), qsizetype(utf8->size()))
                   .compare(m_criterion.text(), Qt::CaseInsensitive) == 0;
    // Cleared first because the folding appends.
    m_scratch.clear();
    appendFoldedUtf8(m_scratch, *utf8);
    return m_pattern->matches(m_scratch);
}

int RowMatcher::noteCandidate(int from, bool backward) const
{
    NoteStream notes(*m_table, {.from = from, .backward = backward});
    while (notes.next()) {
        if (noteMatches(notes.utf8())) {
            // Remembered so that matches() need not fetch and fold this note again.
            m_noteHit = notes.index();
            return m_noteHit;
        }
    }
    // Past the end in the direction read: the table's size going forward, -1 going backward.
    return backward ? -1 : m_table->size();
}

int RowMatcher::nextCandidate(int from) const
{
    if (m_criterion.column() == Column::Note && m_criterion.kind() != Criterion::Kind::Word)
        return noteCandidate(from, false);
    if (m_criterion.kind() == Criterion::Kind::Word)
        return m_table->nextHoldingWord(m_word, from);
    // Holding the probe does not prove that the whole pattern fits, so the row found must still
    // pass matches().
    if (m_pattern && m_criterion.column() == Column::Body)
        return m_table->nextContaining(m_pattern->probe(), from);
    // Without a search to narrow it, the next row itself is the candidate, held to the table's
    // size as the end mark.
    return std::min(from, m_table->size());
}

int RowMatcher::previousCandidate(int before) const
{
    if (m_criterion.column() == Column::Note && m_criterion.kind() != Criterion::Kind::Word)
        return noteCandidate(before, true);
    if (m_criterion.kind() == Criterion::Kind::Word)
        return m_table->previousHoldingWord(m_word, before);
    if (m_pattern && m_criterion.column() == Column::Body)
        return m_table->previousContaining(m_pattern->probe(), before);
    // The row just before: 5 gives 4, and 0 gives -1, the mark for none left.
    return std::max(before - 1, -1);
}

} // namespace velmora
