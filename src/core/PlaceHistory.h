#pragma once

#include <deque>
#include <optional>

namespace velmora
{

// The places a reader jumped away from, for Back and Forward: a place is the first paragraph
// (its ID) of the page left. A jump clears what Forward would return to, as in a browser; the
// oldest places go once there are kLimit of them. Kept for the session only.
class PlaceHistory
{
public:
    static constexpr int kLimit = 50;

    // A jump leaves this place.
    void leave(long long id);
    // The place to go back to from current (which Forward then returns to), or nothing.
    std::optional<long long> back(long long current);
    std::optional<long long> forward(long long current);

    bool canGoBack() const { return !m_back.empty(); }
    bool canGoForward() const { return !m_forward.empty(); }
    int backCount() const { return int(m_back.size()); }

private:
    static void push(std::deque<long long>& places, long long id);
    std::deque<long long> m_back;
    std::deque<long long> m_forward;
};

} // namespace velmora
