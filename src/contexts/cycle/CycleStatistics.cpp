/*
 * Sorts the cycle's bleeding marks into rolling seven-day windows and supplies the captions in the
 * same order, oldest first.
 */
#include "contexts/cycle/CycleStatistics.h"

#include "contexts/common/RecentWeekWindows.h"
#include "model/ContextEntry.h"
#include "model/contexts/cycle/CycleMarks.h"
#include "model/settings/AppContextID.h"

#include <algorithm>

namespace tarvelo {

std::array<double, 8> weeklyBleedingCounts(std::span<const ContextEntry *const> entries, const QDateTime &now,
                                           const Calendar &calendar)
{
    std::array<double, 8> counts {};
    // Taking the window count from the array keeps each index from windowOf() within its bounds.
    const RecentWeekWindows windows(static_cast<int>(counts.size()), now, calendar);
    const QString cycle = rawValue(AppContextID::cycle);
    for (const ContextEntry *entry : entries) {
        if (entry->kind() != CycleMarks::kind::bleeding || entry->contextRaw() != cycle)
            continue;
        // The -1 for an instant outside the windows has to be dropped before the cast to an
        // unsigned index.
        if (const int window = windows.windowOf(entry->date()); window >= 0)
            counts[static_cast<std::size_t>(window)] += 1;
    }
    // Marks are counted, not distinct days, so nine marks in one window come out as 7.
    for (double &count : counts)
        count = std::min(count, 7.0);
    return counts;
}

QStringList weeklyBleedingLabels()
{
    return { QStringLiteral("-7"), QStringLiteral("-6"), QStringLiteral("-5"), QStringLiteral("-4"),
             QStringLiteral("-3"), QStringLiteral("-2"), QStringLiteral("-1"), QStringLiteral("сейч.") };
}

} // namespace tarvelo
