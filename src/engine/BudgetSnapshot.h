#pragma once

#include "engine/ActiveBudgetInfo.h"
#include "engine/UpcomingExpense.h"
#include "platform/Calendar.h"

#include <span>
#include <vector>

namespace tarvelo {

class FixedExpense;
class FlexibleBudget;
class Income;
class OneTimeTransaction;
class SpendingRecord;

/// The figures of the finance home screen: free money until payday, the payments due
/// before it and what the running budgets still allow per day.
struct BudgetSnapshot {
    /// Incomes due today through payday, less the payments and later one-time expenses due
    /// in that window, the budgets running in it and its spending outside the plan (what no
    /// budget took, as SpendingLedger::countsInPlan reads it).
    Decimal freeBalance;
    int daysUntilPayday = 0;
    QString nextIncomeTitle; ///< "Зарплата" when no income is due within 60 days
    Decimal nextIncomeAmount;
    std::vector<UpcomingExpense> upcomingExpenses;
    std::vector<ActiveBudgetInfo> activeBudgets; ///< in the order of the budget array
    Decimal totalDailyLimit;
    /// What may still be spent today: the running budgets' limits for today less today's
    /// spending charged to them, not below 0. Spending charged to no running budget leaves it.
    Decimal allowance;

    /// Computes the snapshot for the day of `now`. Inactive items and budgets of any period
    /// may be passed; the computation picks what it needs.
    static BudgetSnapshot compute(std::span<const Income *const> incomes,
                                  std::span<const FixedExpense *const> expenses,
                                  std::span<const FlexibleBudget *const> budgets,
                                  std::span<const OneTimeTransaction *const> oneTimes,
                                  std::span<const SpendingRecord *const> spending,
                                  const QDateTime &now, const Calendar &calendar);
};

} // namespace tarvelo
