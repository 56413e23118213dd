#pragma once

#include "ui/screen/RecordListModel.h"

namespace tarvelo {

/// A budget running today, on the home screen.
struct ActiveBudgetRow {
    QString key;            ///< the budget's identity
    QString title;          ///< the budget's title
    QString dailyLimitText; ///< what is left per day from now on: "Дальше 2 950 ₽/день"
    bool dailyLimitIsZero = false; ///< nothing is left per day (shown in red)
    double progress = 0;    ///< share spent, 0...1
    bool progressIsHigh = false; ///< more than 85 % spent (the bar turns red)
    QString remainingText;  ///< "Осталось " and the remaining amount
    QString daysLeftText;   ///< days left, today included, " дн." appended
    bool operator==(const ActiveBudgetRow &) const = default;
};

/// The budgets running today, in the store's order.
class ActiveBudgetsModel : public RecordListModel<ActiveBudgetRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< ActiveBudgetRow::title
        DailyLimitText,       ///< ActiveBudgetRow::dailyLimitText
        DailyLimitIsZero,     ///< ActiveBudgetRow::dailyLimitIsZero
        Progress,             ///< ActiveBudgetRow::progress
        ProgressIsHigh,       ///< ActiveBudgetRow::progressIsHigh
        RemainingText,        ///< ActiveBudgetRow::remainingText
        DaysLeftText,         ///< ActiveBudgetRow::daysLeftText
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const ActiveBudgetRow &row, int role) const override;
};

} // namespace tarvelo
