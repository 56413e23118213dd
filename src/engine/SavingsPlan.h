#pragma once

#include "platform/Decimal.h"

#include <QDateTime>

namespace tarvelo {

/// How much to put aside each month, and for how long, to reach a savings goal.
struct SavingsPlan {
    Decimal monthlyNeeded;
    qint64 monthsNeeded = 1; ///< at least 1
    QDateTime targetDate;
    Decimal remaining; ///< above 0
};

} // namespace tarvelo
