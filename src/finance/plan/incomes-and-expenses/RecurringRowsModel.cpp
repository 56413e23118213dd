/*
 * Maps each row role to the matching RecurringRow field; a role outside the enum falls past the
 * switch and gives an invalid QVariant.
 */
#include "finance/plan/incomes-and-expenses/RecurringRowsModel.h"

namespace tarvelo {

QVariant RecurringRowsModel::value(const RecurringRow &row, int role) const
{
    switch (Role(role)) {
    case Title: return row.title;
    case AmountText: return row.amountText;
    case ScheduleText: return row.scheduleText;
    case Category: return row.category;
    case Dimmed: return row.dimmed;
    case Reserving: return row.reserving;
    }
    return {};
}

} // namespace tarvelo
