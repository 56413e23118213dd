/*
 * Hands out the fields of a month-grid slot by role; a role outside the enum yields an empty
 * QVariant.
 */
#include "finance/home/CalendarDaysModel.h"

namespace tarvelo {

QVariant CalendarDaysModel::value(const CalendarDayRow &row, int role) const
{
    switch (Role(role)) {
    case IsDay: return row.isDay;
    case DayNumber: return row.dayNumber;
    case IsToday: return row.isToday;
    case IncomeMarker: return row.incomeMarker;
    case ExpenseMarker: return row.expenseMarker;
    }
    return {};
}

} // namespace tarvelo
