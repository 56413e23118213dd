/*
 * Builds the colours of a lunar month calendar and the legend that explains them. Both take phase
 * colours from calendarColor() with the same dark flag, so a day and its swatch match.
 */
#include "contexts/mood/LunarCalendarMarks.h"

#include "contexts/mood/LunarPhase.h"
#include "ui/theme/SystemPalette.h"

namespace tarvelo {

QHash<QDate, QColor> lunarMarkedDays(const QDateTime &month, const QDateTime &now, const Calendar &calendar, bool dark)
{
    QHash<QDate, QColor> marks;
    const QDate inMonth = calendar.dateOf(month);
    if (!inMonth.isValid())
        return marks;
    const QDate first(inMonth.year(), inMonth.month(), 1);
    const QDate today = calendar.dateOf(now);
    const QColor yellow = systemColor(SystemColor::yellow, dark);
    // One day back from the first of the next month is the month's last day: 29 February in 2024.
    const std::vector<qint64> starts = calendar.dayStartsMs(first, first.addMonths(1).addDays(-1));
    QDate day = first;
    for (const qint64 startMs : starts) {
        const QDateTime midnight = QDateTime::fromMSecsSinceEpoch(startMs, Qt::UTC);
        // The UTC label does not shift the phase, because Moon::age() subtracts epoch
        // milliseconds.
        marks.insert(day, day == today ? yellow : calendarColor(Moon::phase(midnight, calendar), dark));
        day = day.addDays(1);
    }
    return marks;
}

std::vector<ContextCalendarLegendItem> lunarLegend(bool dark)
{
    std::vector<ContextCalendarLegendItem> legend;
    for (const LunarPhase phase : allLunarPhases)
        legend.push_back({ calendarColor(phase, dark), rawValue(phase) });
    return legend;
}

} // namespace tarvelo
