#pragma once

#include "model/CountdownComponents.h"

#include <QString>

#include <array>
#include <optional>

namespace tarvelo {

/// One ring segment of the countdown dial. The raw value is the integer of the case.
enum class CountdownUnit : int { years = 0, months = 1, days = 2, hours = 3, minutes = 4, seconds = 5 };

/// Every unit, largest first, as the dial draws them.
inline constexpr std::array<CountdownUnit, 6> allCountdownUnits {
    CountdownUnit::years, CountdownUnit::months,  CountdownUnit::days,
    CountdownUnit::hours, CountdownUnit::minutes, CountdownUnit::seconds,
};

/// The unit of a raw value 0...5; nothing for any other value.
std::optional<CountdownUnit> countdownUnitFromRaw(int raw);
/// The value that fills the whole segment: 10 years, 12 months, 30 days, 24 h, 60 min, 60 s.
int dialScale(CountdownUnit unit);
/// The unit's suffix after a number: " г", " мес", " д", " ч", " мин", " с".
QString valueSuffix(CountdownUnit unit);
/// The field of the breakdown that the unit shows.
int componentOf(CountdownUnit unit, const CountdownComponents &components);
/// How full the unit's segment is: its component over its scale, kept within 0...1.
double dialFraction(CountdownUnit unit, const CountdownComponents &components);
/// The number shown in the unit's segment: "5 мин".
QString valueText(int value, CountdownUnit unit);

} // namespace tarvelo
