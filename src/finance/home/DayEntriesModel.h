#pragma once

#include "ui/screen/RecordListModel.h"

namespace tarvelo {

/// One row of the day sheet: a spending record, a one-time transaction or a planned payment.
struct DayEntryRow {
    QString key;        ///< the record's identity; a planned row's event id
    QString title;      ///< as stored
    QString caption;    ///< the category line
    QString amountText; ///< "+" or "-" and the amount
    bool isIncome = false;
    bool operator==(const DayEntryRow &) const = default;
};

/// One group of the day sheet.
class DayEntriesModel : public RecordListModel<DayEntryRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< DayEntryRow::title
        Caption,              ///< DayEntryRow::caption
        AmountText,           ///< DayEntryRow::amountText
        IsIncome,             ///< DayEntryRow::isIncome (green, else red)
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const DayEntryRow &row, int role) const override;
};

} // namespace tarvelo
