/*
 * Maps a row's two ready-made texts to their roles; any other role gives an invalid QVariant.
 */
#include "finance/plan/installments/InstallmentPaymentsModel.h"

namespace tarvelo {

QVariant InstallmentPaymentsModel::value(const InstallmentPaymentRow &row, int role) const
{
    switch (Role(role)) {
    case DateText: return row.dateText;
    case AmountText: return row.amountText;
    }
    return {};
}

} // namespace tarvelo
