/*
 * Maps each role of a spending row to its text field; any other role gives an invalid QVariant.
 */
#include "finance/home/TodaySpendingModel.h"

namespace tarvelo {

QVariant TodaySpendingModel::value(const TodaySpendingRow &row, int role) const
{
    switch (Role(role)) {
    case Title: return row.title;
    case SourceText: return row.sourceText;
    case CategoryText: return row.categoryText;
    case AmountText: return row.amountText;
    }
    return {};
}

} // namespace tarvelo
