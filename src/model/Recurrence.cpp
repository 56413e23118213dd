/*
 * Maps each recurrence to its stored text and back. The reverse lookup compares against rawValue
 * itself, so both directions share one set of strings.
 */
#include "model/Recurrence.h"

namespace tarvelo {

QString rawValue(Recurrence recurrence)
{
    switch (recurrence) {
    case Recurrence::once: return QStringLiteral("once");
    case Recurrence::monthly: return QStringLiteral("monthly");
    case Recurrence::every6Months: return QStringLiteral("every6Months");
    case Recurrence::yearly: return QStringLiteral("yearly");
    case Recurrence::every2Years: return QStringLiteral("every2Years");
    }
    // Reached only by a value outside the five cases, such as a cast integer.
    return QStringLiteral("monthly");
}

std::optional<Recurrence> recurrenceFromRaw(const QString &raw)
{
    for (Recurrence r : allRecurrences)
        if (rawValue(r) == raw)
            return r;
    return std::nullopt;
}

} // namespace tarvelo
