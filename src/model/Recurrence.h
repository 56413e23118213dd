#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tarvelo {

/// How often an income or fixed expense falls due. Stored by raw value (the case name).
enum class Recurrence { once, monthly, every6Months, yearly, every2Years };

inline constexpr std::array<Recurrence, 5> allRecurrences {
    Recurrence::once, Recurrence::monthly, Recurrence::every6Months, Recurrence::yearly, Recurrence::every2Years,
};

/// The raw value: the case name ("once", "every6Months", ...).
QString rawValue(Recurrence recurrence);
/// Exact, case-sensitive match of a raw value; anything else gives no case.
std::optional<Recurrence> recurrenceFromRaw(const QString &raw);
/// The repeat rule as every reader sees it: an unrecognised raw value reads as monthly.
inline Recurrence readRecurrence(const QString &raw)
{
    return recurrenceFromRaw(raw).value_or(Recurrence::monthly);
}

} // namespace tarvelo
