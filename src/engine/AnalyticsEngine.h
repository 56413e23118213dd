#pragma once

#include "model/Recurrence.h"
#include "platform/Calendar.h"

#include <QDate>
#include <QDateTime>

#include <vector>

namespace tarvelo {

/// The planning engine: pure computations over records, a moment and a calendar.
///
/// Nothing here reads the clock, the system time zone or the store; callers pass all of it.
class AnalyticsEngine {
public:
    AnalyticsEngine() = delete;

    /// The due days of a repeating item whose day lies within the days of `rangeStart` and
    /// `rangeEnd` (both included), ascending, each the start of its day.
    static std::vector<QDateTime> occurrences(Recurrence recurrence, int dayOfMonth,
                                              const QDateTime &anchorDate,
                                              const QDateTime &rangeStart,
                                              const QDateTime &rangeEnd, const Calendar &calendar);
    /// The monthly case of `occurrences`: one day per month, clamped to the month's length.
    static std::vector<QDateTime> monthlyOccurrences(int dayOfMonth, const QDateTime &rangeStart,
                                                     const QDateTime &rangeEnd,
                                                     const Calendar &calendar);
    /// The number of days of a month; 28 when the month cannot be formed.
    static int daysInMonth(int year, int month, const Calendar &calendar);

    /// `occurrences` on local dates: the due dates of the item between `lower` and `upper`.
    static std::vector<QDate> occurrenceDates(Recurrence recurrence, int dayOfMonth, QDate anchor,
                                              QDate lower, QDate upper);
};

} // namespace tarvelo
