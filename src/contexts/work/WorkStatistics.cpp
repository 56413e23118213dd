/*
 * Adds up a job's shift marks into month totals with pay, and into hours for six weekly windows.
 * Both sums walk the entries once, drop those outside the period, of another job or of an
 * uncounted kind, and collect whole minutes from WorkShiftMarks::minutesOf. Hours are formed only
 * after the sum is complete, so rounding does not build up from mark to mark.
 */
#include "contexts/work/WorkStatistics.h"

#include "contexts/common/RecentWeekWindows.h"
#include "contexts/work/WorkShiftMarks.h"
#include "model/ContextEntry.h"
#include "model/contexts/ContextEntries.h"
#include "model/contexts/work/WorkJob.h"

namespace tarvelo {

namespace {

// The public return type spells out 6, so this number and the header have to change together.
constexpr int weekCount = 6;

} // namespace

WorkMonthStats monthStats(const WorkJob &job, const QDateTime &month, std::span<const ContextEntry *const> entries,
                          const Calendar &calendar)
{
    WorkMonthStats stats;
    const auto bounds = ContextEntries::monthBounds(month, calendar);
    if (!bounds)
        return stats;
    qint64 minutes = 0;
    for (const ContextEntry *entry : entries) {
        // Validity is tested first because an invalid date has no meaningful millisecond value.
        if (!entry->date().isValid() || !bounds->contains(entry->date().toMSecsSinceEpoch()))
            continue;
        if (!WorkShiftMarks::isMarkOf(*entry, job.id) || !isCountedShift(entry->value()))
            continue;
        ++stats.shifts;
        minutes += WorkShiftMarks::minutesOf(*entry, job);
    }
    stats.hours = static_cast<double>(minutes) / 60.0;
    // Hourly pay multiplies before it divides: at a rate of 300, 500 minutes give 150000 / 60 =
    // 2500, whereas 500 / 60 taken first is a repeating fraction. Pay per shift ignores the
    // minutes, so a counted mark of zero length still earns the rate.
    if (job.rate.signum() > 0)
        stats.salary = job.payMode == WorkPayMode::perShift ? job.rate * Decimal(stats.shifts)
                                                            : job.rate * Decimal(static_cast<long long>(minutes)) / Decimal(60);
    return stats;
}

std::array<double, 6> weeklyShiftHours(const WorkJob &job, std::span<const ContextEntry *const> entries,
                                       const QDateTime &now, const Calendar &calendar)
{
    std::array<double, weekCount> hours {};
    const RecentWeekWindows windows(weekCount, now, calendar);
    std::array<qint64, weekCount> minutes {};
    for (const ContextEntry *entry : entries) {
        // The date first: of years of shifts, six weeks' are counted.
        const int window = windows.windowOf(entry->date());
        if (window < 0 || !WorkShiftMarks::isMarkOf(*entry, job.id) || !isCountedShift(entry->value()))
            continue;
        // Negative windows were skipped above; cast to an unsigned index, one would point far
        // outside the array.
        minutes[static_cast<std::size_t>(window)] += WorkShiftMarks::minutesOf(*entry, job);
    }
    for (std::size_t i = 0; i < hours.size(); ++i)
        hours[i] = static_cast<double>(minutes[i]) / 60.0;
    return hours;
}

std::optional<std::pair<qint64, qint64>> weeklyShiftSpan(const QDateTime &now, const Calendar &calendar)
{
    return RecentWeekWindows(weekCount, now, calendar).span();
}

} // namespace tarvelo
