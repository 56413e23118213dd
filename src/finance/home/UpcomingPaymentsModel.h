#pragma once

#include "ui/screen/RecordListModel.h"

namespace tarvelo {

/// A payment due before payday, on the home screen.
struct UpcomingPaymentRow {
    QString key;        ///< the payment's record identity and due day (one record may fall due twice)
    QString title;      ///< the payment's title
    QString dueCaption; ///< "Сегодня", "Завтра" or "Через N дн."
    QString amountText; ///< the amount
    bool operator==(const UpcomingPaymentRow &) const = default;
};

/// The next payments, soonest first.
class UpcomingPaymentsModel : public RecordListModel<UpcomingPaymentRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< UpcomingPaymentRow::title
        DueCaption,           ///< UpcomingPaymentRow::dueCaption
        AmountText,           ///< UpcomingPaymentRow::amountText
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const UpcomingPaymentRow &row, int role) const override;
};

} // namespace tarvelo
