#pragma once

#include "BookTable.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora
{

// What the All Notes filter (case-folded) looks for: a row is listed when its paragraph or
// section holds it, or else its note.
class NoteFilter
{
public:
    explicit NoteFilter(std::string folded = {}) : m_folded(std::move(folded)) {}
    const std::string& text() const { return m_folded; }
    bool paragraph(const BookTable& table, int index) const;
    // A note that holds more than blanks and the filter; scratch is room for its folded text.
    bool note(std::string_view utf8, std::string& scratch) const;

private:
    std::string m_folded;
};

// The notes that hold a filter where their paragraphs do not, looked for ahead of the list by
// workers, each on a connection of its own, piece by piece in book order: reading a quarter of a
// million notes takes one worker longer than a key may.
class NoteHunt
{
public:
    using Clock = std::chrono::steady_clock;
    // Among these rows of the table, ascending; every row when rows is empty.
    NoteHunt(std::shared_ptr<const BookTable> table, NoteFilter filter, std::vector<int> rows);
    // The workers stop at their next row; nothing waits for them.
    ~NoteHunt();
    NoteHunt(const NoteHunt&) = delete;
    NoteHunt& operator=(const NoteHunt&) = delete;

    // Whether the row's note holds the filter (for a row whose paragraph does not); nothing when
    // the workers have not reached it by the deadline.
    std::optional<bool> noteHolds(int index, Clock::time_point until) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace velmora
