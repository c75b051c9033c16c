/*
 * Keeps two stacks of places, newest at the end. Back and Forward each pop from one and push the
 * current place on the other, while a jump adds to the back stack and empties the forward one.
 */
#include "PlaceHistory.h"

namespace velmora
{

void PlaceHistory::push(std::deque<long long>& places, long long id)
{
    // The same place twice in a row is one step.
    if (!places.empty() && places.back() == id)
        return;
    places.push_back(id);
    while (places.size() > size_t(kLimit))
        places.pop_front();
}

void PlaceHistory::leave(long long id)
{
    push(m_back, id);
    m_forward.clear();
}

std::optional<long long> PlaceHistory::back(long long current)
{
    // Places equal to the current one would make Back seem dead. With 3, 7 stored and current 7,
    // the 7 is dropped, 3 is returned and 7 goes to m_forward.
    while (!m_back.empty() && m_back.back() == current)
        m_back.pop_back();
    if (m_back.empty())
        return std::nullopt;
    const long long to = m_back.back();
    m_back.pop_back();
    push(m_forward, current);
    return to;
}

std::optional<long long> PlaceHistory::forward(long long current)
{
    while (!m_forward.empty() && m_forward.back() == current)
        m_forward.pop_back();
    if (m_forward.empty())
        return std::nullopt;
    const long long to = m_forward.back();
    m_forward.pop_back();
    push(m_back, current);
    return to;
}

} // namespace velmora
