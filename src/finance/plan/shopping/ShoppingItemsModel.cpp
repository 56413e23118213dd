/*
 * Maps a model role to the matching field of a shopping row; a role outside the enum falls through
 * the switch and gives an invalid QVariant.
 */
#include "finance/plan/shopping/ShoppingItemsModel.h"

namespace tarvelo {

QVariant ShoppingItemsModel::value(const ShoppingRow &row, int role) const
{
    switch (Role(role)) {
    case Name: return row.name;
    case IsPurchased: return row.isPurchased;
    case QuantityText: return row.quantityText;
    case CategoryText: return row.categoryText;
    case DateText: return row.dateText;
    case UnitPriceText: return row.unitPriceText;
    case TotalText: return row.totalText;
    }
    return {};
}

} // namespace tarvelo
