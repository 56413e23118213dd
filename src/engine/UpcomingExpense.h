#pragma once

#include "platform/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace tarvelo {

/// A payment due between today and payday.
struct UpcomingExpense {
    QUuid id; ///< new on every computation; tells the rows of one result apart
    QString eventId; ///< the calendar event's id: its record's identity and day, stable between computations
    QString title;
    Decimal amount;
    QDateTime date; ///< the start of the due day
    int daysUntil = 0;
};

} // namespace tarvelo
