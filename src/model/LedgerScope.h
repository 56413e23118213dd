#pragma once

#include "model/PushScheduler.h"
#include "platform/Calendar.h"

#include <QDateTime>

namespace tarvelo {

class ModelContext;

/// What the spending ledger's store operations work in: the main store context, the
/// device calendar, the current moment and where push requests go.
struct LedgerScope {
    ModelContext &context;
    const Calendar &calendar;
    QDateTime now;
    PushScheduler &push = PushScheduler::shared();

    /// The first instant of the current day.
    [[nodiscard]] QDateTime today() const { return calendar.startOfDay(now); }
    /// Asks for a household push of the store.
    void requestPush() const { push.schedulePush(context); }
};

} // namespace tarvelo
