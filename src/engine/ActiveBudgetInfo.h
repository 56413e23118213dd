#pragma once

#include "platform/Decimal.h"

#include <QString>
#include <QUuid>

namespace tarvelo {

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
};

} // namespace tarvelo
