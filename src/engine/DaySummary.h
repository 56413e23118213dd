#pragma once

#include "engine/CalendarEvent.h"

#include <vector>

namespace tarvelo {

/// The events of one day with their income and expense sums.
struct DaySummary {
    QDateTime date; ///< the start of the day
    Decimal income;
    Decimal expense;
    std::vector<CalendarEvent> events;
};

} // namespace tarvelo
