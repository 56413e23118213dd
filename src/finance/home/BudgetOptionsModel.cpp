/*
 * Turns a budget and its already formatted remainder into a picker row, and serves that row's
 * title and label by role.
 */
#include "finance/home/BudgetOptionsModel.h"

#include "model/FlexibleBudget.h"
#include "ui/screen/TextStart.h"

namespace tarvelo {

BudgetOptionRow BudgetOptionRow::of(const FlexibleBudget &budget, const QString &remaining)
{
    BudgetOptionRow row { .key = budget.identity(), .title = budget.title() };
    row.name = textStart(budget.title());
    row.detail = QStringLiteral("(") + remaining + QStringLiteral(" ост.)");
    // Built from the shortened name rather than the full title, unlike the row's title field.
    row.label = row.name + u' ' + row.detail;
    return row;
}

QVariant BudgetOptionsModel::value(const BudgetOptionRow &row, int role) const
{
    switch (Role(role)) {
    case Title: return row.title;
    case Label: return row.label;
    }
    return {};
}

} // namespace tarvelo
