#pragma once

#include "platform/Decimal.h"

namespace tarvelo {

/// This week's spending against the weekly shares of the running budgets.
struct WeekPulse {
    Decimal spent;            ///< household, plus installments when they are included
    Decimal installmentSpent; ///< this week's records in "Рассрочка"
    Decimal householdSpent;   ///< this week's records in any other category
    Decimal plan;             ///< the weekly shares of the budgets active today
};

} // namespace tarvelo
