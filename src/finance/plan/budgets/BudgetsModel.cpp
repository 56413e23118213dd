/*
 * Maps each role of the budgets list to the matching field of a row that
 * BudgetsViewModel::recompute() has already formatted.
 */
#include "finance/plan/budgets/BudgetsModel.h"

namespace tarvelo {

QVariant BudgetsModel::value(const BudgetRow &row, int role) const
{
    // Without a default case, compilers can warn when a new role is missing here.
    switch (Role(role)) {
    case Title: return row.title;
    case Category: return row.category;
    case IsCurrent: return row.isCurrent;
    case DailyLimitText: return row.dailyLimitText;
    case DailyLimitIsZero: return row.dailyLimitIsZero;
    case DaysLeftText: return row.daysLeftText;
    case ShowsProgress: return row.showsProgress;
    // Passed on unclamped, so an overspent budget gives more than 1.
    case Progress: return row.progress;
    case IsOverspent: return row.isOverspent;
    case LimitText: return row.limitText;
    case SpentText: return row.spentText;
    case RemainingText: return row.remainingText;
    case RemainingIsZero: return row.remainingIsZero;
    }
    return {};
}

} // namespace tarvelo
