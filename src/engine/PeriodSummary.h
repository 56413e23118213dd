#pragma once

#include "engine/CategoryTotal.h"

#include <vector>

namespace tarvelo {

/// The month's or the year's income, fixed payments, spending and budgets. A fixed payment
/// counts only what the reserve contributions booked for it left to pay, as the contributions
/// count in the spending.
struct PeriodSummary {
    Decimal incomeReceived;       ///< income events dated today or earlier
    Decimal incomeExpected;       ///< income events dated after today
    Decimal expensePaidFixed;     ///< expense events dated today or earlier
    Decimal expenseUpcomingFixed; ///< expense events dated after today
    Decimal incomeTotal;
    Decimal expenseTotal; ///< planned fixed expenses plus actual spending
    std::vector<CategoryTotal> incomeByCategory;
    std::vector<CategoryTotal> expenseByCategory; ///< expense events merged with spending
    Decimal plannedExpenseTotal;
    Decimal actualSpendingTotal;
    Decimal plannedSpendingTotal;
    Decimal spontaneousSpendingTotal;
    Decimal installmentPaidTotal;
    Decimal budgetSpentTotal;     ///< whole spent amounts of the budgets overlapping the period
    Decimal budgetAllocatedTotal; ///< whole totals of the budgets overlapping the period
    std::vector<CategoryTotal> actualByCategory;
};

} // namespace tarvelo
