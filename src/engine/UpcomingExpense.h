#pragma once

#include "platform/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace tarvelo {

/// A payment due between today and payday.
struct UpcomingExpense {
    QUuid id; ///< new on every computation; tells the rows of one result apart
    QString title;
    Decimal amount;
    QDateTime date; ///< the start of the due day
    int daysUntil = 0;
};

} // namespace tarvelo
