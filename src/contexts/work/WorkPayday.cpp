/*
 * Works out a job's payday by its rule. nextPayday reduces the given moment to the start of its
 * day, raises the rule's number to at least 1 and passes it to one helper per rule, so the time of
 * day has no influence. The monthly and the day-count helpers look ahead from today, while the
 * shift helper takes its day from the job's own marks.
 */
#include "contexts/work/WorkPayday.h"

#include "contexts/work/WorkShiftMarks.h"
#include "model/ContextEntry.h"
#include "model/contexts/work/WorkJob.h"
#include "model/contexts/work/WorkSorts.h"

#include <algorithm>
#include <vector>

namespace tarvelo {

namespace {

/// Day `day` of the month of `date`, clamped to that month's length, as finance does for an
/// income's day of the month.
QDate clampedDay(QDate date, int day)
{
    return QDate(date.year(), date.month(), std::min(day, date.daysInMonth()));
}

std::optional<QDateTime> validDay(const QDateTime &day)
{
    return day.isValid() ? std::optional<QDateTime>(day) : std::nullopt;
}

std::optional<QDateTime> monthlyPayday(int day, const QDateTime &today, const Calendar &calendar)
{
    const QDate date = calendar.dateOf(today);
    const QDateTime thisMonth = calendar.startOfDay(clampedDay(date, day));
    // Today still counts as the payday. With day 31 in April the clamp gives the 30th, so on 30
    // April the result is that same day.
    if (thisMonth.isValid() && thisMonth >= today)
        return thisMonth;
    // addMonths may shorten the day, but only the month matters: from 31 January with day 30 it
    // reaches February, and the clamp gives its last day.
    const QDate nextMonth = date.addMonths(1);
    if (!nextMonth.isValid())
        return std::nullopt;
    return validDay(calendar.startOfDay(clampedDay(nextMonth, day)));
}

std::optional<QDateTime> everyNDaysPayday(const WorkJob &job, int n, const QDateTime &today,
                                          const Calendar &calendar)
{
    const QDateTime start = job.patternStart(calendar);
    const int k = start.isValid() ? calendar.daysBetween(start, today) : 0;
    // The remainder of a negative number is negative in C++, so n is added to bring r into
    // 0...n-1. With n = 14 and k = -3, r is 11 and the payday is 14 - 11 = 3 days ahead. A
    // schedule without a valid start has k = 0, which makes it today.
    const int r = ((k % n) + n) % n;
    return validDay(calendar.startOfDay(calendar.dateOf(today).addDays(r == 0 ? 0 : n - r)));
}

std::optional<QDateTime> everyNShiftsPayday(const WorkJob &job, int n, std::span<const ContextEntry *const> entries,
                                            const Calendar &calendar)
{
    std::vector<const ContextEntry *> counted;
    for (const ContextEntry *entry : entries)
        if (WorkShiftMarks::isMarkOf(*entry, job.id) && isCountedShift(entry->value()))
            counted.push_back(entry);
    // The empty case needs its own test, as zero is a multiple of any n and back() below needs an
    // element. With n = 5, ten marks give a day and eleven give none.
    if (counted.empty() || counted.size() % static_cast<std::size_t>(n) != 0)
        return std::nullopt;
    sortShiftEntriesByDate(counted);
    return validDay(calendar.startOfDay(counted.back()->date()));
}

} // namespace

std::optional<QDateTime> nextPayday(const WorkJob &job, const QDateTime &from,
                                    std::span<const ContextEntry *const> entries, const Calendar &calendar)
{
    const QDateTime today = calendar.startOfDay(from);
    if (!today.isValid())
        return std::nullopt;
    const int n = std::max(job.paydayValue, 1);
    switch (job.paydayRule) {
    case WorkPaydayRule::monthlyDay: return monthlyPayday(std::min(n, 31), today, calendar);
    case WorkPaydayRule::everyNDays: return everyNDaysPayday(job, n, today, calendar);
    case WorkPaydayRule::everyNShifts: return everyNShiftsPayday(job, n, entries, calendar);
    }
    return std::nullopt;
}

bool paydayCountsShifts(const WorkJob &job)
{
    return job.paydayRule == WorkPaydayRule::everyNShifts;
}

} // namespace tarvelo
