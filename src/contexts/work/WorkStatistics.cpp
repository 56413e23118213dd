#include "contexts/work/WorkStatistics.h"

#include "contexts/work/WorkShiftMarks.h"
#include "model/ContextEntry.h"
#include "model/contexts/ContextEntries.h"
#include "model/contexts/work/WorkJob.h"

#include <algorithm>

namespace tarvelo {

WorkMonthStats monthStats(const WorkJob &job, const QDateTime &month, std::span<const ContextEntry *const> entries,
                          const Calendar &calendar)
{
    WorkMonthStats stats;
    const auto bounds = ContextEntries::monthBounds(month, calendar);
    if (!bounds)
        return stats;
    qint64 minutes = 0;
    for (const ContextEntry *entry : entries) {
        if (!entry->date().isValid() || !bounds->contains(entry->date().toMSecsSinceEpoch()))
            continue;
        if (!WorkShiftMarks::isMarkOf(*entry, job.id) || !isCountedShift(entry->value()))
            continue;
        ++stats.shifts;
        minutes += WorkShiftMarks::minutesOf(*entry, job);
    }
    stats.hours = static_cast<double>(minutes) / 60.0;
    if (job.rate.signum() > 0)
        stats.salary = job.payMode == WorkPayMode::perShift ? job.rate * Decimal(stats.shifts)
                                                            : job.rate * Decimal(static_cast<long long>(minutes)) / Decimal(60);
    return stats;
}

std::array<double, 6> weeklyShiftHours(const WorkJob &job, std::span<const ContextEntry *const> entries,
                                       const QDateTime &now, const Calendar &calendar)
{
    std::array<double, 6> hours {};
    const QDate today = calendar.dateOf(now);
    if (!today.isValid())
        return hours;
    // Seven bounds: the start of each window, then the end of the last one.
    const std::vector<qint64> bounds = calendar.dayStartsMs(today.addDays(-35), today.addDays(7));
    if (bounds.size() != 43)
        return hours;
    std::array<qint64, 7> edges {};
    for (std::size_t i = 0; i < edges.size(); ++i)
        edges[i] = bounds[i * 7];
    std::array<qint64, 6> minutes {};
    for (const ContextEntry *entry : entries) {
        if (!entry->date().isValid())
            continue;
        const qint64 ms = entry->date().toMSecsSinceEpoch();
        if (ms < edges.front() || ms >= edges.back())
            continue;
        if (!WorkShiftMarks::isMarkOf(*entry, job.id) || !isCountedShift(entry->value()))
            continue;
        const auto window = std::upper_bound(edges.begin(), edges.end(), ms) - edges.begin() - 1;
        minutes[static_cast<std::size_t>(window)] += WorkShiftMarks::minutesOf(*entry, job);
    }
    for (std::size_t i = 0; i < hours.size(); ++i)
        hours[i] = static_cast<double>(minutes[i]) / 60.0;
    return hours;
}

} // namespace tarvelo
