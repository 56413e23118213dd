#pragma once

#include "platform/Calendar.h"

#include <QDateTime>
#include <QStringList>

#include <array>
#include <span>

namespace tarvelo {

class ContextEntry;

/// How many seven-day windows the bleeding chart shows.
inline constexpr int weeklyBleedingWindows = 8;

/// The bleeding marks ("period_day" entries of the cycle, whatever their value or note) in eight
/// seven-day windows, oldest first, each at most 7: the last window runs from the start of today
/// for seven days, each earlier one seven days before the next.
[[nodiscard]] std::array<double, 8> weeklyBleedingCounts(std::span<const ContextEntry *const> entries,
                                                         const QDateTime &now, const Calendar &calendar);

/// "-7" … "-1", "сейч.": the captions of the eight windows.
[[nodiscard]] QStringList weeklyBleedingLabels();

} // namespace tarvelo
