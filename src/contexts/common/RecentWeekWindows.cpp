/*
 * Turns a window count and a moment into boundaries at day starts, then finds an instant's window
 * by searching them.
 */
#include "contexts/common/RecentWeekWindows.h"

#include <algorithm>

namespace tarvelo {

RecentWeekWindows::RecentWeekWindows(int count, const QDateTime &now, const Calendar &calendar)
{
    const QDate today = calendar.dateOf(now);
    if (!today.isValid() || count <= 0)
        return;
    const std::vector<qint64> days = calendar.dayStartsMs(today.addDays(-7 * (count - 1)), today.addDays(7));
    // Eight windows need 7 * 8 + 1 = 57 day starts; with any other size the step of 7 could miss
    // the closing edge, so no windows are kept.
    if (days.size() != static_cast<std::size_t>(7 * count + 1))
        return;
    for (std::size_t i = 0; i < days.size(); i += 7)
        m_edges.push_back(days[i]);
}

int RecentWeekWindows::windowOf(const QDateTime &instant) const
{
    if (m_edges.empty() || !instant.isValid())
        return -1;
    const qint64 ms = instant.toMSecsSinceEpoch();
    if (ms < m_edges.front() || ms >= m_edges.back())
        return -1;
    // An instant equal to an edge belongs to the window starting there, because upper_bound passes
    // equal values.
    return static_cast<int>(std::upper_bound(m_edges.begin(), m_edges.end(), ms) - m_edges.begin()) - 1;
}

std::optional<std::pair<qint64, qint64>> RecentWeekWindows::span() const
{
    if (m_edges.empty())
        return std::nullopt;
    return std::pair { m_edges.front(), m_edges.back() };
}

} // namespace tarvelo
