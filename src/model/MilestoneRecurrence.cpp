/*
 * Turns a milestone's repeat rule into its stored text and its user-facing title, and finds the
 * rule again from stored text.
 */
#include "model/MilestoneRecurrence.h"

namespace tarvelo {

QString rawValue(MilestoneRecurrence recurrence)
{
    switch (recurrence) {
    case MilestoneRecurrence::once: return QStringLiteral("once");
    case MilestoneRecurrence::yearly: return QStringLiteral("yearly");
    case MilestoneRecurrence::intervalYears: return QStringLiteral("intervalYears");
    }
    // Reached only by a value outside the enumerators; yearly is also what readMilestoneRecurrence
    // falls back to.
    return QStringLiteral("yearly");
}

QString title(MilestoneRecurrence recurrence)
{
    switch (recurrence) {
    case MilestoneRecurrence::once: return QStringLiteral("Один раз");
    case MilestoneRecurrence::yearly: return QStringLiteral("Каждый год");
    case MilestoneRecurrence::intervalYears: return QStringLiteral("Каждые N лет");
    }
    return QStringLiteral("Каждый год");
}

std::optional<MilestoneRecurrence> milestoneRecurrenceFromRaw(const QString &raw)
{
    // Comparing through rawValue keeps the stored texts in one place. A new case must also join
    // allMilestoneRecurrences, or its text will not be found here.
    for (MilestoneRecurrence r : allMilestoneRecurrences)
        if (rawValue(r) == raw)
            return r;
    return std::nullopt;
}

} // namespace tarvelo
