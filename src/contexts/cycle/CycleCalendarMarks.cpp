/*
 * Builds the map from day to tone in two passes: predictions month by month, then recorded entries
 * on top. The order matters, because a note, symptom or discharge checks whether its day already
 * has a tone. The prediction loop and cycleCalendarWindow() both cover three months back to six
 * ahead, so their bounds have to change together.
 */
#include "contexts/cycle/CycleCalendarMarks.h"

#include "model/ContextEntry.h"
#include "model/contexts/RecordSorts.h"
#include "model/contexts/cycle/CycleArithmetic.h"
#include "model/contexts/cycle/CycleMarks.h"
#include "model/settings/AppContextID.h"

namespace tarvelo {

namespace {

CycleDayTone toneOf(CyclePrediction prediction)
{
    switch (prediction) {
    case CyclePrediction::period: return CycleDayTone::expectedPeriod;
    case CyclePrediction::ovulation: return CycleDayTone::ovulation;
    case CyclePrediction::fertile: return CycleDayTone::fertile;
    }
    return CycleDayTone::fertile;
}

} // namespace

std::optional<std::pair<QDate, QDate>> cycleCalendarWindow(const QDateTime &calendarMonth, const Calendar &calendar)
{
    const QDate shown = calendar.dateOf(calendarMonth);
    if (!shown.isValid())
        return std::nullopt;
    const QDate first = QDate(shown.year(), shown.month(), 1);
    // For a month in March 2026 this gives 1 December 2025 to 30 September 2026: seven months on
    // is 1 October, less one day.
    return std::pair { first.addMonths(-3), first.addMonths(7).addDays(-1) };
}

QHash<QDate, CycleDayTone> cycleCalendarMarks(const std::optional<QDateTime> &anchor, int cycleLength,
                                              int periodLength, const QDateTime &calendarMonth,
                                              std::span<const ContextEntry *const> entries, const Calendar &calendar)
{
    namespace kind = CycleMarks::kind;
    QHash<QDate, CycleDayTone> marks;
    if (anchor && calendarMonth.isValid()) {
        // Ten months, -3 to 6 inclusive. Without an anchor the loop is skipped and only recorded
        // marks colour the calendar.
        for (int k = -3; k <= 6; ++k) {
            const QDateTime month = calendar.addingMonths(k, calendarMonth);
            if (!month.isValid())
                continue;
            const QHash<QDate, CyclePrediction> predicted =
                cycleMonthPrediction(anchor, cycleLength, periodLength, month, calendar);
            for (auto it = predicted.cbegin(); it != predicted.cend(); ++it)
                marks.insert(it.key(), toneOf(it.value())); // months do not overlap
        }
    }
    const std::optional<std::pair<QDate, QDate>> window = cycleCalendarWindow(calendarMonth, calendar);
    const QString cycle = rawValue(AppContextID::cycle);
    DayKeyer days(calendar);
    for (const ContextEntry *entry : entries) {
        if (entry->contextRaw() != cycle)
            continue;
        const QString &k = entry->kind();
        // A period entry whose value is the start value does not count as bleeding, so a start
        // mark alone leaves the day's tone as it is.
        const bool bleeding = k == kind::bleeding || (k == kind::period && entry->value() != CycleMarks::startValue);
        const bool ovulation = k == kind::ovulation;
        const bool noted = k == kind::note || k == kind::symptom || k == kind::discharge;
        if (!bleeding && !ovulation && !noted)
            continue;
        const QDate day = days.dayOf(entry->date());
        if (!day.isValid() || (window && (day < window->first || day > window->second)))
            continue;
        // insert() replaces the stored tone, so bleeding recorded after a note still takes the
        // day, while a note after bleeding changes nothing.
        if (bleeding)
            marks.insert(day, CycleDayTone::bleeding);
        else if (ovulation)
            marks.insert(day, CycleDayTone::ovulation);
        else if (!marks.contains(day))
            marks.insert(day, CycleDayTone::noted);
    }
    return marks;
}

} // namespace tarvelo
