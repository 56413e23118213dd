#include "contexts/cycle/IntimateStatistics.h"

#include "contexts/common/RecentWeekWindows.h"
#include "model/ContextEntry.h"
#include "model/contexts/RecordSorts.h"

#include <QHash>

#include <algorithm>

namespace tarvelo::IntimateStatistics {

namespace {

bool contains(const std::vector<QDate> &sorted, QDate day)
{
    return std::binary_search(sorted.begin(), sorted.end(), day);
}

/// Counts back from `start` (or the step before it, when `start` is not in the list) while
/// each step is in the list: the run that ends now, or one step ago.
int runEndingAt(const std::vector<QDate> &sorted, QDate start, int step)
{
    QDate c = start;
    if (!contains(sorted, c))
        c = c.addDays(-step);
    int n = 0;
    while (c.isValid() && contains(sorted, c)) {
        ++n;
        c = c.addDays(-step);
    }
    return n;
}

/// The longest run of neighbours exactly `step` days apart.
int longestRun(const std::vector<QDate> &sorted, int step)
{
    if (sorted.empty())
        return 0;
    int best = 1;
    int run = 1;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        run = sorted[i - 1].daysTo(sorted[i]) == step ? run + 1 : 1;
        best = std::max(best, run);
    }
    return best;
}

/// Entries per local day.
QHash<QDate, int> countsByDay(std::span<const ContextEntry *const> entries, const Calendar &calendar)
{
    QHash<QDate, int> counts;
    DayKeyer days(calendar);
    for (const ContextEntry *entry : entries) {
        const QDate day = days.dayOf(entry->date());
        if (day.isValid())
            ++counts[day];
    }
    return counts;
}

std::vector<QDate> sortedDays(const QHash<QDate, int> &counts)
{
    std::vector<QDate> days(counts.keyBegin(), counts.keyEnd());
    std::sort(days.begin(), days.end());
    return days;
}

int largestCount(const QHash<QDate, int> &counts)
{
    int most = 0;
    for (int n : counts)
        most = std::max(most, n);
    return most;
}

} // namespace

bool isIntimateEntry(const ContextEntry &entry)
{
    return entry.contextRaw() == intimateKind && entry.kind() == intimateKind;
}

QDate mondayWeekStart(QDate day)
{
    return day.isValid() ? day.addDays(1 - day.dayOfWeek()) : QDate();
}

QDate entryWeekStart(const ContextEntry &entry, const Calendar &calendar)
{
    return entry.date().isValid() ? mondayWeekStart(calendar.dateOf(entry.date())) : QDate();
}

std::vector<QDate> entryDays(std::span<const ContextEntry *const> entries, const Calendar &calendar)
{
    return sortedDays(countsByDay(entries, calendar));
}

int currentDailyStreak(const std::vector<QDate> &days, QDate today)
{
    return runEndingAt(days, today, 1);
}

int bestDailyStreak(const std::vector<QDate> &days)
{
    return longestRun(days, 1);
}

std::vector<QDate> qualifyingWeeks(const std::vector<QDate> &days, int minimumDays)
{
    std::vector<QDate> weeks;
    QDate week;
    int count = 0;
    for (QDate day : days) {
        const QDate start = mondayWeekStart(day);
        if (start != week) {
            week = start;
            count = 0;
        }
        if (++count == std::max(minimumDays, 1))
            weeks.push_back(week);
    }
    return weeks;
}

int currentWeeklyStreak(const std::vector<QDate> &weeks, QDate today)
{
    return runEndingAt(weeks, mondayWeekStart(today), 7);
}

int bestWeeklyStreak(const std::vector<QDate> &weeks)
{
    return longestRun(weeks, 7);
}

int mostEntriesOnOneDay(std::span<const ContextEntry *const> entries, const Calendar &calendar)
{
    return largestCount(countsByDay(entries, calendar));
}

std::array<double, 6> weeklyEntryCounts(std::span<const ContextEntry *const> entries, const QDateTime &now,
                                        const Calendar &calendar)
{
    std::array<double, 6> counts {};
    const RecentWeekWindows windows(static_cast<int>(counts.size()), now, calendar);
    for (const ContextEntry *entry : entries) {
        const int window = windows.windowOf(entry->date());
        if (window >= 0)
            counts[static_cast<std::size_t>(window)] += 1;
    }
    return counts;
}

Summary summarize(std::span<const ContextEntry *const> entries, const QDateTime &now, const Calendar &calendar)
{
    const QHash<QDate, int> counts = countsByDay(entries, calendar);
    const std::vector<QDate> days = sortedDays(counts);
    const std::vector<QDate> weeks = qualifyingWeeks(days, weeklyStreakMinimumDays);
    const QDate today = calendar.dateOf(now);
    return { .mostPerDay = largestCount(counts),
             .currentDaily = currentDailyStreak(days, today),
             .bestDaily = bestDailyStreak(days),
             .currentWeekly = currentWeeklyStreak(weeks, today),
             .bestWeekly = bestWeeklyStreak(weeks),
             .weeklyCounts = weeklyEntryCounts(entries, now, calendar) };
}

} // namespace tarvelo::IntimateStatistics
