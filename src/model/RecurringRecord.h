#pragma once

#include "model/Recurrence.h"

#include <QDateTime>

#include <algorithm>

namespace tarvelo {

/// Sets the fields a new regular income and a new fixed expense both take from their
/// creator's `init`: the day of month clamped to 1...31, the anchor the moment of creation
/// unless given. Before insertion the setters only store.
template <class R, class Init> void setRecurringFields(R &record, const Init &init, const QDateTime &now)
{
    record.setTitle(init.title);
    record.setAmount(init.amount);
    record.setDayOfMonth(std::clamp(init.dayOfMonth, 1, 31));
    record.setCategory(init.category);
    record.setRecurrenceRaw(rawValue(init.recurrence));
    record.setAnchorDate(init.anchorDate.value_or(now));
    record.setIsActive(init.isActive);
    record.setCreatedAt(now);
}

} // namespace tarvelo
