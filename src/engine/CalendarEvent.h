#pragma once

#include "platform/Decimal.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvelo {

/// One dated money event: a due day of a repeating income or expense, or a one-time
/// transaction. `id` is stable for the same record and day from call to call.
struct CalendarEvent {
    QString id;
    QDateTime date; ///< the start of the event's day
    QString title;
    Decimal amount; ///< as stored; `isIncome` tells the direction
    bool isIncome = false;
    QString category;
    QString source; ///< "recurring" or "oneTime"
    std::optional<QString> entityKind; ///< "income", "expense" or "oneTime"
    std::optional<QString> entityID;   ///< the source record's identity
};

} // namespace tarvelo
