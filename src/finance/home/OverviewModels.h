#pragma once

#include "ui/screen/RecordListModel.h"

namespace tarvelo {

/// One line of "Из чего складываются расходы".
struct BreakdownRow {
    QString key;         ///< fixed per line: "paid", "upcoming", "planned", "spontaneous", "installments"
    QString title;
    QString subtitle;
    QString amountText;
    bool isPositive = false; ///< above 0: shown in red, else in the secondary colour
    bool operator==(const BreakdownRow &) const = default;
};

/// The five expense breakdown lines of the overview, in their fixed order.
class BreakdownModel : public RecordListModel<BreakdownRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< BreakdownRow::title
        Subtitle,             ///< BreakdownRow::subtitle
        AmountText,           ///< BreakdownRow::amountText
        IsPositive,           ///< BreakdownRow::isPositive
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const BreakdownRow &row, int role) const override;
};

/// One category of "Фактические траты".
struct CategoryRow {
    QString key; ///< the category total's identity ("false-" + category)
    QString category;
    QString amountText;
    bool showsBar = false;
    double fraction = 0; ///< the category's share of all spending of the period
    bool operator==(const CategoryRow &) const = default;
};

/// The period's actual spending by category, largest first.
class CategoryTotalsModel : public RecordListModel<CategoryRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Category = FirstRowRole, ///< CategoryRow::category
        AmountText,              ///< CategoryRow::amountText
        ShowsBar,                ///< CategoryRow::showsBar
        Fraction,                ///< CategoryRow::fraction
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const CategoryRow &row, int role) const override;
};

} // namespace tarvelo
