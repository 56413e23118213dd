#pragma once

#include "platform/Decimal.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tarvelo {

class DayGrid;
class FlexibleBudget;

/// A budget running today and what it still allows per day.
struct ActiveBudgetInfo {
    QUuid id; ///< new on every computation
    QString identity; ///< the budget record's identity
    QString title;
    QString category;
    Decimal remaining;
    Decimal dailyLimit; ///< remaining / daysLeft
    int daysLeft = 1;   ///< today through the last day, both counted
    double progress = 0; ///< share already spent, 0...1
    Decimal spentToday;  ///< today's planned spending charged to the budget
    /// What the budget allowed for today when the day began: what was left then over daysLeft.
    /// Today's spending lowers `dailyLimit` but not this.
    Decimal todayLimit;

    /// The figures of `budget` on the one day of `today`, of which `spentToday` was charged to it
    /// that day, or none when the budget does not run that day. The home snapshot and the budgets
    /// list both build their rows with it.
    static std::optional<ActiveBudgetInfo> build(const FlexibleBudget &budget, const DayGrid &today,
                                                 const Decimal &spentToday = {});
};

} // namespace tarvelo
