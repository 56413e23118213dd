#pragma once

#include "ui/screen/RecordListModel.h"

namespace tarvelo {

class FlexibleBudget;

/// A budget the spending editor can draw from.
struct BudgetOptionRow {
    QString key;    ///< the budget's identity
    QString title;  ///< the budget's title
    QString label;  ///< the title and what is left: "Продукты (2 000 ₽ ост.)"
    QString name;   ///< the start of the title, which a short row cuts: "Продукты"
    QString detail; ///< what is left, which stays whole: "(2 000 ₽ ост.)"
    bool operator==(const BudgetOptionRow &) const = default;

    /// The row of `budget` with what is left of it, formatted.
    static BudgetOptionRow of(const FlexibleBudget &budget, const QString &remaining);
};

/// The budgets running on the spending's day, in the store's order.
class BudgetOptionsModel : public RecordListModel<BudgetOptionRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< BudgetOptionRow::title
        Label,                ///< BudgetOptionRow::label
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const BudgetOptionRow &row, int role) const override;
};

} // namespace tarvelo
