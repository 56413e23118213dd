/*
 * Computes the day starts once on construction, so later lookups search or index that sorted list.
 */
#include "platform/DayGrid.h"

#include <algorithm>

namespace tarvelo {

DayGrid::DayGrid(const Calendar &calendar, QDate first, QDate last)
    : m_calendar(calendar), m_first(first), m_last(last)
{
    // One day past the last is requested to close the final day: three days store four starts.
    if (first.isValid() && last.isValid() && first <= last)
        m_starts = calendar.dayStartsMs(first, last.addDays(1));
}

DayGrid DayGrid::between(const Calendar &calendar, const QDateTime &start, const QDateTime &end)
{
    return DayGrid(calendar, calendar.dateOf(start), calendar.dateOf(end));
}

int DayGrid::indexOf(qint64 ms) const
{
    // An instant exactly on a start belongs to that day; one before the grid gives -1.
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), ms);
    return static_cast<int>(it - m_starts.begin()) - 1;
}

qint64 DayGrid::startMsOf(QDate date) const
{
    if (date.isValid() && !m_starts.empty() && date >= m_first && date <= m_last.addDays(1))
        return m_starts[static_cast<std::size_t>(m_first.daysTo(date))];
    return m_calendar.startOfDay(date).toMSecsSinceEpoch();
}

QDateTime DayGrid::startOf(QDate date) const
{
    return QDateTime::fromMSecsSinceEpoch(startMsOf(date), Qt::UTC);
}

} // namespace tarvelo
