#include "engine/ActiveBudgetInfo.h"

#include "platform/DayGrid.h"
#include "model/Amounts.h"
#include "model/FlexibleBudget.h"

#include <algorithm>

namespace tarvelo {

std::optional<ActiveBudgetInfo> ActiveBudgetInfo::build(const FlexibleBudget &budget, const DayGrid &today)
{
    if (!today.overlaps(budget.startDate(), budget.endDate()))
        return std::nullopt;
    const QDate day = today.first();
    const int daysLeft = std::max(1, int(day.daysTo(today.calendar().dateOf(budget.endDate()))) + 1);
    const Decimal remaining = budget.remaining();
    return ActiveBudgetInfo {
        .id = QUuid::createUuid(),
        .identity = budget.identity(),
        .title = budget.title(),
        .category = budget.category(),
        .remaining = remaining,
        .dailyLimit = remaining.signum() > 0 ? remaining / Decimal(daysLeft) : Decimal(),
        .daysLeft = daysLeft,
        .progress = progressShare(budget.spentAmount(), budget.totalAmount()),
    };
}

} // namespace tarvelo
