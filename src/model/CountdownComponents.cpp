/*
 * Splits the span between two moments into calendar units, asking the calendar for all six at
 * once.
 */
#include "model/CountdownComponents.h"

#include "platform/Calendar.h"

#include <algorithm>

namespace tarvelo {

CountdownComponents countdownBreakdown(const QDateTime &from, const QDateTime &to, const Calendar &calendar)
{
    if (!(to > from))
        return {};
    using C = Calendar::Component;
    const std::vector<int> parts =
        calendar.differences({ C::Year, C::Month, C::Day, C::Hour, C::Minute, C::Second }, from, to);
    // Results are read in the order the units were requested: 0 is years, 5 is seconds.
    auto at = [&](std::size_t i) { return std::max(parts.at(i), 0); };
    return { at(0), at(1), at(2), at(3), at(4), at(5) };
}

} // namespace tarvelo
