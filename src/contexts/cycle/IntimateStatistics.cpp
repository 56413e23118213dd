/*
 * Places entries on local calendar days and derives the busiest day, the streaks and the rolling
 * weekly counts from them. placeEntries yields the ascending, distinct days the other steps rely
 * on, and qualifyingWeeks condenses those days into Mondays. Daily and weekly streaks then share
 * the same two run counters, with a step of 1 or 7 days. summarize joins these results and keeps
 * no state between calls.
 */
#include "contexts/cycle/IntimateStatistics.h"

#include "contexts/common/RecentWeekWindows.h"
#include "model/ContextEntry.h"
#include "model/contexts/RecordSorts.h"

#include <algorithm>

namespace tarvelo::IntimateStatistics {

namespace {

// The binary search needs an ascending list; on an unsorted one it could miss days that are there.
bool contains(const std::vector<QDate> &sorted, QDate day)
{
    return std::binary_search(sorted.begin(), sorted.end(), day);
}

/// Counts back from `start` (or the step before it, when `start` is not in the list) while
/// each step is in the list: the run that ends now, or one step ago.
int runEndingAt(const std::vector<QDate> &sorted, QDate start, int step)
{
    // With days 7, 8 and 9, start 10 and step 1, the count begins at 9 and gives 3. With only 7
    // and 8, 9 is missing too and the result is 0.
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
        // Days 1, 2, 4, 5, 6 with step 1 give runs of 1, 2, 1, 2, 3, so the best is 3. A repeated
        // day would be 0 apart and break the run, hence the need for distinct days.
        run = sorted[i - 1].daysTo(sorted[i]) == step ? run + 1 : 1;
        best = std::max(best, run);
    }
    return best;
}

} // namespace

bool isIntimateEntry(const ContextEntry &entry)
{
    return entry.contextRaw() == intimateKind && entry.kind() == intimateKind;
}

QDate mondayWeekStart(QDate day)
{
    // Qt numbers Monday 1 and Sunday 7, so a Monday moves by 0 days, a Thursday by -3 and a Sunday
    // by -6.
    return day.isValid() ? day.addDays(1 - day.dayOfWeek()) : QDate();
}

QDate entryWeekStart(const ContextEntry &entry, const Calendar &calendar)
{
    return entry.date().isValid() ? mondayWeekStart(calendar.dateOf(entry.date())) : QDate();
}

PlacedDays placeEntries(std::span<const ContextEntry *const> entries, const Calendar &calendar)
{
    std::vector<QDate> each;
    each.reserve(entries.size());
    DayKeyer days(calendar);
    for (const ContextEntry *entry : entries)
        if (const QDate day = days.dayOf(entry->date()); day.isValid())
            each.push_back(day);
    std::sort(each.begin(), each.end()); // entries mostly come in date order: little to do
    PlacedDays placed;
    int run = 0;
    for (std::size_t i = 0; i < each.size(); ++i) {
        // Sorting has put equal days side by side, so `run` counts the entries of one day. Days 3,
        // 3, 3, 5 give runs 1, 2, 3, 1: the distinct days are 3 and 5, and the most on one day is
        // 3.
        run = i > 0 && each[i] == each[i - 1] ? run + 1 : 1;
        if (run == 1)
            placed.days.push_back(each[i]);
        placed.mostOnOneDay = std::max(placed.mostOnOneDay, run);
    }
    return placed;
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
        // Equality adds a week just once, at the day that reaches the minimum; a fourth or fifth
        // day adds nothing. The count is at least 1 here, so a minimum of 0 or less is raised to
        // 1, or no week would ever match.
        if (++count == std::max(minimumDays, 1))
            weeks.push_back(week);
    }
    return weeks;
}

int currentWeeklyStreak(const std::vector<QDate> &weeks, QDate today)
{
    // The list holds Mondays, so today has to become its own Monday before the lookup.
    return runEndingAt(weeks, mondayWeekStart(today), 7);
}

int bestWeeklyStreak(const std::vector<QDate> &weeks)
{
    return longestRun(weeks, 7);
}

int mostEntriesOnOneDay(std::span<const ContextEntry *const> entries, const Calendar &calendar)
{
    return placeEntries(entries, calendar).mostOnOneDay;
}

std::array<double, weeklyWindows> weeklyEntryCounts(std::span<const ContextEntry *const> entries,
                                                    const QDateTime &now, const Calendar &calendar)
{
    std::array<double, weeklyWindows> counts {};
    const RecentWeekWindows windows(static_cast<int>(counts.size()), now, calendar);
    for (const ContextEntry *entry : entries) {
        // A negative index leaves the entry out of the bars. The windows are built with the size
        // of `counts`, which ties the indexes to the array.
        const int window = windows.windowOf(entry->date());
        if (window >= 0)
            counts[static_cast<std::size_t>(window)] += 1;
    }
    return counts;
}

Summary summarize(std::span<const ContextEntry *const> entries, const QDateTime &now, const Calendar &calendar)
{
    return summarize(placeEntries(entries, calendar), entries, now, calendar);
}

Summary summarize(const PlacedDays &placed, std::span<const ContextEntry *const> entries, const QDateTime &now,
                  const Calendar &calendar)
{
    const std::vector<QDate> &days = placed.days;
    const std::vector<QDate> weeks = qualifyingWeeks(days, weeklyStreakMinimumDays);
    // Today goes through the same calendar as the entries, so both sides of the streak comparison
    // are local days.
    const QDate today = calendar.dateOf(now);
    return { .mostPerDay = placed.mostOnOneDay,
             .currentDaily = currentDailyStreak(days, today),
             .bestDaily = bestDailyStreak(days),
             .currentWeekly = currentWeeklyStreak(weeks, today),
             .bestWeekly = bestWeeklyStreak(weeks),
             .weeklyCounts = weeklyEntryCounts(entries, now, calendar) };
}

} // namespace tarvelo::IntimateStatistics
