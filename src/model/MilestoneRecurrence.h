#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tarvelo {

/// How an important date repeats. Stored by raw value (the case name).
enum class MilestoneRecurrence { once, yearly, intervalYears };

/// Every case, in the order the editor's picker lists them.
inline constexpr std::array<MilestoneRecurrence, 3> allMilestoneRecurrences {
    MilestoneRecurrence::once, MilestoneRecurrence::yearly, MilestoneRecurrence::intervalYears,
};

/// The raw value: the case name ("once", "yearly", "intervalYears").
QString rawValue(MilestoneRecurrence recurrence);
/// The title shown to the user; "Каждые N лет" keeps the letter N, never a number.
QString title(MilestoneRecurrence recurrence);
/// Exact, case-sensitive match of a raw value; anything else gives no case.
std::optional<MilestoneRecurrence> milestoneRecurrenceFromRaw(const QString &raw);
/// The repeat rule as every reader sees it: an unrecognised raw value reads as yearly.
inline MilestoneRecurrence readMilestoneRecurrence(const QString &raw)
{
    return milestoneRecurrenceFromRaw(raw).value_or(MilestoneRecurrence::yearly);
}

} // namespace tarvelo
