#pragma once

#include "platform/Calendar.h"

#include <QDate>
#include <QDateTime>

#include <vector>

namespace tarvelo {

/// The local days `first` through `last` with their starts computed once, so that many
/// instants are placed on their day by comparing UTC milliseconds instead of converting
/// each through the time zone. An inverted range gives an empty grid that contains nothing.
class DayGrid {
public:
    DayGrid(const Calendar &calendar, QDate first, QDate last);
    /// The grid over the days of two instants.
    static DayGrid between(const Calendar &calendar, const QDateTime &start, const QDateTime &end);

    [[nodiscard]] const Calendar &calendar() const { return m_calendar; }
    [[nodiscard]] bool isEmpty() const { return m_starts.size() < 2; }
    [[nodiscard]] QDate first() const { return m_first; }
    [[nodiscard]] QDate last() const { return m_last; }
    /// Start of the first day (UTC ms); the end of the grid is `endMs`, exclusive.
    [[nodiscard]] qint64 startMs() const { return m_starts.empty() ? 0 : m_starts.front(); }
    /// Start of the day after the last one (UTC ms).
    [[nodiscard]] qint64 endMs() const { return m_starts.empty() ? 0 : m_starts.back(); }

    /// Whether the instant's local day is one of the grid's days.
    [[nodiscard]] bool contains(qint64 ms) const { return ms >= startMs() && ms < endMs(); }
    [[nodiscard]] bool contains(const QDateTime &instant) const
    {
        // The instant is read first: most callers walk long histories where nearly every
        // instant lies outside, and one read per instant is what such a walk costs. The value
        // read from an invalid instant means nothing, so validity still decides inside.
        return contains(instant.toMSecsSinceEpoch()) && instant.isValid();
    }
    /// Whether the days from the day of `from` through the day of `to` share one with the grid.
    [[nodiscard]] bool overlaps(const QDateTime &from, const QDateTime &to) const
    {
        return from.isValid() && to.isValid() && from.toMSecsSinceEpoch() < endMs()
            && to.toMSecsSinceEpoch() >= startMs();
    }
    [[nodiscard]] bool contains(QDate date) const { return !isEmpty() && date >= m_first && date <= m_last; }
    /// Index of the day that holds an instant the grid contains (0 = `first`).
    [[nodiscard]] int indexOf(qint64 ms) const;
    /// Index of a date the grid contains.
    [[nodiscard]] int indexOf(QDate date) const { return static_cast<int>(m_first.daysTo(date)); }
    /// Start of a day by index, 0 ... day count (the last being `endMs`).
    [[nodiscard]] qint64 startMsAt(int index) const { return m_starts[static_cast<std::size_t>(index)]; }
    /// Start of a date, from the grid when it holds the date, else from the calendar.
    [[nodiscard]] qint64 startMsOf(QDate date) const;
    [[nodiscard]] QDateTime startOf(QDate date) const;

private:
    Calendar m_calendar;
    QDate m_first;
    QDate m_last;
    std::vector<qint64> m_starts; ///< one per day plus the start of the day after `m_last`
};

} // namespace tarvelo
