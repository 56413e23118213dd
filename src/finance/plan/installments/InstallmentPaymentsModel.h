#pragma once

#include "ui/screen/RecordListModel.h"

namespace tarvelo {

/// One payment in a plan's history.
struct InstallmentPaymentRow {
    QString key;        ///< the payment record's identity
    QString dateText;   ///< "15 марта 2026 г."
    QString amountText; ///< "5 000 ₽"
    bool operator==(const InstallmentPaymentRow &) const = default;
};

/// A plan's payments, newest first.
class InstallmentPaymentsModel : public RecordListModel<InstallmentPaymentRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        DateText = FirstRowRole, ///< InstallmentPaymentRow::dateText
        AmountText,              ///< InstallmentPaymentRow::amountText
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const InstallmentPaymentRow &row, int role) const override;
};

} // namespace tarvelo
