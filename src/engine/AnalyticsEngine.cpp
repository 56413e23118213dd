#include "engine/AnalyticsEngine.h"

#include <algorithm>

namespace tarvelo {

namespace {

std::vector<QDate> monthlyDates(int dayOfMonth, QDate lower, QDate upper)
{
    std::vector<QDate> out;
    if (!lower.isValid() || !upper.isValid() || lower > upper)
        return out;
    // Days below 1 are not offered by the editors; treat them as the 1st.
    const int wanted = std::max(dayOfMonth, 1);
    for (QDate m(lower.year(), lower.month(), 1); m.isValid() && m <= upper; m = m.addMonths(1)) {
        const QDate d(m.year(), m.month(), std::min(wanted, m.daysInMonth()));
        if (d >= lower && d <= upper)
            out.push_back(d);
    }
    return out;
}

int stepMonths(Recurrence recurrence)
{
    switch (recurrence) {
    case Recurrence::every6Months: return 6;
    case Recurrence::yearly: return 12;
    case Recurrence::every2Years: return 24;
    default: return 0;
    }
}

std::vector<QDateTime> startsOf(const std::vector<QDate> &dates, const Calendar &calendar)
{
    std::vector<QDateTime> out;
    out.reserve(dates.size());
    for (QDate d : dates)
        out.push_back(calendar.startOfDay(d));
    return out;
}

} // namespace

std::vector<QDate> AnalyticsEngine::occurrenceDates(Recurrence recurrence, int dayOfMonth,
                                                    QDate anchor, QDate lower, QDate upper)
{
    std::vector<QDate> out;
    if (!lower.isValid() || !upper.isValid() || lower > upper)
        return out;
    switch (recurrence) {
    case Recurrence::once:
        if (anchor.isValid() && anchor >= lower && anchor <= upper)
            out.push_back(anchor);
        return out;
    case Recurrence::monthly:
        return monthlyDates(dayOfMonth, lower, upper);
    default:
        break;
    }
    if (!anchor.isValid())
        return out;
    const int step = stepMonths(recurrence);
    QDate t = anchor;
    if (t < lower) {
        // Walk forward in whole steps, each from the previous occurrence (a clamped day
        // stays clamped), then back while a step earlier still reaches the range.
        while (t.isValid() && t < lower) {
            const QDate next = t.addMonths(step);
            if (!next.isValid())
                break;
            t = next;
        }
        while (t > lower) {
            const QDate p = t.addMonths(-step);
            if (!p.isValid() || p < lower)
                break;
            t = p;
        }
    }
    while (t.isValid() && t <= upper) {
        if (t >= lower)
            out.push_back(t);
        t = t.addMonths(step);
    }
    return out;
}

std::vector<QDateTime> AnalyticsEngine::occurrences(Recurrence recurrence, int dayOfMonth,
                                                    const QDateTime &anchorDate,
                                                    const QDateTime &rangeStart,
                                                    const QDateTime &rangeEnd,
                                                    const Calendar &calendar)
{
    const QDate anchor = anchorDate.isValid() ? calendar.dateOf(anchorDate) : QDate();
    return startsOf(occurrenceDates(recurrence, dayOfMonth, anchor, calendar.dateOf(rangeStart),
                                    calendar.dateOf(rangeEnd)),
                    calendar);
}

std::vector<QDateTime> AnalyticsEngine::monthlyOccurrences(int dayOfMonth,
                                                           const QDateTime &rangeStart,
                                                           const QDateTime &rangeEnd,
                                                           const Calendar &calendar)
{
    return startsOf(
        monthlyDates(dayOfMonth, calendar.dateOf(rangeStart), calendar.dateOf(rangeEnd)),
        calendar);
}

int AnalyticsEngine::daysInMonth(int year, int month, const Calendar &calendar)
{
    // Formed leniently like every calendar date: month 13 is January of the next year.
    const QDate first = calendar.dateOf(calendar.date(year, month, 1));
    return first.isValid() ? first.daysInMonth() : 28;
}

} // namespace tarvelo
