/*
 * Hands QML the fields of the breakdown and category rows by role; the rows arrive ready formatted
 * from OverviewViewModel::recompute(), so nothing is calculated here.
 */
#include "finance/home/OverviewModels.h"

namespace tarvelo {

QVariant BreakdownModel::value(const BreakdownRow &row, int role) const
{
    switch (Role(role)) {
    case Title: return row.title;
    case Subtitle: return row.subtitle;
    case AmountText: return row.amountText;
    case IsPositive: return row.isPositive;
    }
    // A role outside the enum yields an invalid QVariant.
    return {};
}

QVariant CategoryTotalsModel::value(const CategoryRow &row, int role) const
{
    switch (Role(role)) {
    case Category: return row.category;
    case AmountText: return row.amountText;
    case ShowsBar: return row.showsBar;
    case Fraction: return row.fraction;
    }
    return {};
}

} // namespace tarvelo
