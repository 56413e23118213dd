#pragma once

#include "model/PushScheduler.h"
#include "platform/Calendar.h"

#include <QDateTime>

namespace tarvelo {

class ModelContext;

/// What the spending ledger's store operations work in: the main store context, the
/// device calendar, the current moment and where push requests go. It holds its own copy of
/// the calendar (which shares the zone's spans), so a scope kept after what it was made from
/// has gone (a screen environment made for one call) still has one.
struct LedgerScope {
    ModelContext &context;                         ///< the main store context
    Calendar calendar;                             ///< the device calendar
    QDateTime now;                                 ///< the current moment
    PushScheduler &push = PushScheduler::shared(); ///< taken when the scope is made

    /// The first instant of the current day.
    [[nodiscard]] QDateTime today() const { return calendar.startOfDay(now); }
    /// Asks for a household push of the store.
    void requestPush() const { push.schedulePush(context); }
};

} // namespace tarvelo
