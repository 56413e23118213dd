#pragma once

#include "ui/screen/RecordListModel.h"

namespace tarvelo {

/// One budget as its row in the plan tab shows it.
struct BudgetRow {
    QString key; ///< the budget's identity
    QString title;
    QString category;
    bool isCurrent = false;     ///< runs today; otherwise the row says "Завершён"
    QString dailyLimitText;     ///< "1 000 ₽/день", while current
    bool dailyLimitIsZero = false; ///< shown in red
    QString daysLeftText;       ///< "3 дн.", while current
    bool showsProgress = false; ///< the total is above 0
    double progress = 0;        ///< spent / total, not clamped
    bool isOverspent = false;   ///< more spent than the total: the bar is red
    QString limitText;          ///< "Лимит 10 000 ₽"
    QString spentText;          ///< "Потрачено 2 500 ₽"
    QString remainingText;      ///< "7 500 ₽"
    bool remainingIsZero = false; ///< shown in red
    bool operator==(const BudgetRow &) const = default;
};

/// The budgets, soonest ending first.
class BudgetsModel : public RecordListModel<BudgetRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< BudgetRow::title
        Category,             ///< BudgetRow::category
        IsCurrent,            ///< BudgetRow::isCurrent
        DailyLimitText,       ///< BudgetRow::dailyLimitText
        DailyLimitIsZero,     ///< BudgetRow::dailyLimitIsZero
        DaysLeftText,         ///< BudgetRow::daysLeftText
        ShowsProgress,        ///< BudgetRow::showsProgress
        Progress,             ///< BudgetRow::progress
        IsOverspent,          ///< BudgetRow::isOverspent
        LimitText,            ///< BudgetRow::limitText
        SpentText,            ///< BudgetRow::spentText
        RemainingText,        ///< BudgetRow::remainingText
        RemainingIsZero,      ///< BudgetRow::remainingIsZero
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const BudgetRow &row, int role) const override;
};

} // namespace tarvelo
