/*
 * Hands the stored texts of a payment row to the view by role; an unknown role gives an invalid
 * QVariant.
 */
#include "finance/home/UpcomingPaymentsModel.h"

namespace tarvelo {

QVariant UpcomingPaymentsModel::value(const UpcomingPaymentRow &row, int role) const
{
    switch (Role(role)) {
    case Title: return row.title;
    case DueCaption: return row.dueCaption;
    case AmountText: return row.amountText;
    }
    return {};
}

} // namespace tarvelo
