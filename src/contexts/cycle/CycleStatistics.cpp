#include "contexts/cycle/CycleStatistics.h"

#include "model/ContextEntry.h"
#include "model/contexts/cycle/CycleMarks.h"
#include "model/settings/AppContextID.h"

#include <algorithm>

namespace tarvelo {

std::array<double, 8> weeklyBleedingCounts(std::span<const ContextEntry *const> entries, const QDateTime &now,
                                           const Calendar &calendar)
{
    std::array<double, 8> counts {};
    const QDate today = calendar.dateOf(now);
    if (!today.isValid())
        return counts;
    // Nine edges: the start of each window, then the end of the last one.
    const std::vector<qint64> starts = calendar.dayStartsMs(today.addDays(-49), today.addDays(7));
    if (starts.size() != 57)
        return counts;
    std::array<qint64, 9> edges {};
    for (std::size_t i = 0; i < edges.size(); ++i)
        edges[i] = starts[i * 7];
    const QString cycle = rawValue(AppContextID::cycle);
    for (const ContextEntry *entry : entries) {
        if (!entry->date().isValid())
            continue;
        const qint64 ms = entry->date().toMSecsSinceEpoch();
        if (ms < edges.front() || ms >= edges.back())
            continue;
        if (entry->kind() != CycleMarks::kind::bleeding || entry->contextRaw() != cycle)
            continue;
        const auto window = std::upper_bound(edges.begin(), edges.end(), ms) - edges.begin() - 1;
        counts[static_cast<std::size_t>(window)] += 1;
    }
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
