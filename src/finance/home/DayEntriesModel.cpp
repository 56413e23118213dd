/*
 * Maps the fields of a day entry to view roles; any other role gives an invalid QVariant.
 */
#include "finance/home/DayEntriesModel.h"

namespace tarvelo {

QVariant DayEntriesModel::value(const DayEntryRow &row, int role) const
{
    switch (Role(role)) {
    case Title: return row.title;
    case Caption: return row.caption;
    case AmountText: return row.amountText;
    case IsIncome: return row.isIncome;
    }
    return {};
}

} // namespace tarvelo
