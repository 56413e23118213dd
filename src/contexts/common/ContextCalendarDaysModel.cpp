/*
 * Maps the rows of the calendar's three list models, day cells, legend and month blocks, to the
 * roles QML reads. The models hold no logic of their own beyond this lookup, and an unknown role
 * gives an invalid QVariant.
 */
#include "contexts/common/ContextCalendarDaysModel.h"

namespace tarvelo {

QVariant ContextCalendarDaysModel::value(const ContextCalendarDayRow &row, int role) const
{
    switch (Role(role)) {
    case IsDay: return row.isDay;
    case DayNumber: return row.dayNumber;
    case IsToday: return row.isToday;
    case NumberTinted: return row.numberTinted;
    case Emoji: return row.emoji;
    case ShowsEmoji: return row.showsEmoji;
    case DotColor: return row.dotColor;
    // The background is a single choice, so a row set to mark or today reads false here.
    case IsVacation: return row.background == DayBackground::vacation;
    case BackgroundColor: return row.backgroundColor;
    case RingColor: return row.ringColor;
    case Tappable: return row.tappable;
    }
    return {};
}

QVariant ContextCalendarLegendModel::value(const ContextCalendarLegendRow &row, int role) const
{
    switch (Role(role)) {
    case Swatch: return row.color;
    case Title: return row.title;
    }
    return {};
}

QVariant ContextCalendarMonthsModel::value(const ContextCalendarMonthRow &row, int role) const
{
    switch (Role(role)) {
    case Title: return row.title;
    // QML receives the nested model itself, not a copy of its cells.
    case Days: return QVariant::fromValue<QObject *>(row.days);
    }
    return {};
}

} // namespace tarvelo
