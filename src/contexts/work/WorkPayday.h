#pragma once

#include "platform/Calendar.h"

#include <QDateTime>

#include <optional>
#include <span>

namespace tarvelo {

class ContextEntry;
struct WorkJob;

/// The next payday of a job on or after the day of `from`, as the start of a day; none when
/// the calendar cannot form it or, for `everyNShifts`, when the marks do not end a block.
///
/// - `monthlyDay`: the day `paydayValue` (1...31) of this month, clamped to the month's length,
///   else of the next month;
/// - `everyNDays`: every `paydayValue` days counted from the schedule's start (before it too);
/// - `everyNShifts`: the day of the latest counted shift of the job when their number is a
///   whole multiple of `paydayValue`.
///
/// A `paydayValue` below 1 counts as 1. `entries` may hold any entries; only the job's shift
/// marks count.
[[nodiscard]] std::optional<QDateTime> nextPayday(const WorkJob &job, const QDateTime &from,
                                                  std::span<const ContextEntry *const> entries,
                                                  const Calendar &calendar);

/// Whether the job's next payday reads its shift marks (of all time: `everyNShifts` counts
/// them all); the other rules read none.
[[nodiscard]] bool paydayCountsShifts(const WorkJob &job);

} // namespace tarvelo
