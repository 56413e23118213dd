#include "engine/ActiveBudgetInfo.h"

#include "platform/DayGrid.h"
#include "model/Amounts.h"
#include "model/FlexibleBudget.h"

#include <algorithm>

namespace tarvelo {

std::optional<ActiveBudgetInfo> ActiveBudgetInfo::build(const FlexibleBudget &budget, const DayGrid &today,
                                                        const Decimal &spentToday)
{
    if (!today.overlaps(budget.startDate(), budget.endDate()))
        return std::nullopt;
    const QDate day = today.first();
    const int daysLeft = std::max(1, int(day.daysTo(today.calendar().dateOf(budget.endDate()))) + 1);
    const auto perDay = [daysLeft](const Decimal &amount) {
        return amount.signum() > 0 ? amount / Decimal(daysLeft) : Decimal();
    };
    const Decimal remaining = budget.remaining();
    // What was left when the day began. Earlier days' spending never counts below 0, even when
    // a record charged today was not added to the budget's spent amount.
    const Decimal leftAtDayStart = positivePart(budget.totalAmount() - positivePart(budget.spentAmount() - spentToday));
    return ActiveBudgetInfo {
        .id = QUuid::createUuid(),
        .identity = budget.identity(),
        .title = budget.title(),
        .category = budget.category(),
        .remaining = remaining,
        .dailyLimit = perDay(remaining),
        .daysLeft = daysLeft,
        .progress = progressShare(budget.spentAmount(), budget.totalAmount()),
        .spentToday = spentToday,
        .todayLimit = perDay(leftAtDayStart),
    };
}

} // namespace tarvelo
