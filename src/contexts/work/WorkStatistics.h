#pragma once

#include "platform/Calendar.h"
#include "platform/Decimal.h"

#include <QDateTime>

#include <array>
#include <optional>
#include <span>
#include <utility>

namespace tarvelo {

class ContextEntry;
struct WorkJob;

/// What a job was worked in one month and what that pays.
struct WorkMonthStats {
    /// Counted shift marks (day, night, custom, cover) of the job in the month.
    int shifts = 0;
    /// Their hours.
    double hours = 0;
    /// The estimate: rate × shifts, or rate × hours for an hourly job; 0 when the rate is not
    /// positive. Exact: hours enter as whole minutes.
    Decimal salary;
};

/// The statistics of the job's marks in the calendar month that holds `month`; all zero when
/// the calendar cannot form that month.
[[nodiscard]] WorkMonthStats monthStats(const WorkJob &job, const QDateTime &month,
                                        std::span<const ContextEntry *const> entries, const Calendar &calendar);

/// The hours of the job's counted marks in six seven-day windows, oldest first: the last
/// window runs from today for seven days, each earlier one seven days before the next.
[[nodiscard]] std::array<double, 6> weeklyShiftHours(const WorkJob &job, std::span<const ContextEntry *const> entries,
                                                     const QDateTime &now, const Calendar &calendar);
/// The instants `weeklyShiftHours` counts: from the start of its oldest window to the end of
/// its last (UTC ms, the end excluded); none when the calendar cannot lay the windows.
[[nodiscard]] std::optional<std::pair<qint64, qint64>> weeklyShiftSpan(const QDateTime &now, const Calendar &calendar);

} // namespace tarvelo
