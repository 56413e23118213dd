#pragma once

#include "ui/screen/RecordListModel.h"

#include <QString>

namespace tarvelo {

/// One income or fixed expense of the plan tab's lists.
struct RecurringRow {
    QString key;          ///< the record's identity
    QString title;        ///< as stored
    QString amountText;   ///< formatted
    QString scheduleText; ///< "15-е число", "5 мар., год"
    QString category;
    bool dimmed = false;    ///< drawn half transparent (an inactive income)
    bool reserving = false; ///< "· копим" follows (an expense saved up for)
    bool operator==(const RecurringRow &) const = default;
};

/// The rows of the incomes or the fixed-expenses list, by day of month.
class RecurringRowsModel : public RecordListModel<RecurringRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< RecurringRow::title
        AmountText,           ///< RecurringRow::amountText
        ScheduleText,         ///< RecurringRow::scheduleText
        Category,             ///< RecurringRow::category
        Dimmed,               ///< RecurringRow::dimmed
        Reserving,            ///< RecurringRow::reserving
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const RecurringRow &row, int role) const override;
};

} // namespace tarvelo
