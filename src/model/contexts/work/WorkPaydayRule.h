#pragma once

#include "platform/RawEnum.h"

#include <QString>

#include <array>
#include <optional>

namespace tarvelo {

/// How a job's paydays are found. Stored by raw value.
enum class WorkPaydayRule { monthlyDay, everyNShifts, everyNDays };

inline constexpr std::array<WorkPaydayRule, 3> allWorkPaydayRules {
    WorkPaydayRule::monthlyDay, WorkPaydayRule::everyNShifts, WorkPaydayRule::everyNDays,
};

/// The raw value: the case name.
inline QString rawValue(WorkPaydayRule rule)
{
    switch (rule) {
    case WorkPaydayRule::monthlyDay: return QStringLiteral("monthlyDay");
    case WorkPaydayRule::everyNShifts: return QStringLiteral("everyNShifts");
    case WorkPaydayRule::everyNDays: return QStringLiteral("everyNDays");
    }
    return QStringLiteral("monthlyDay");
}

inline std::optional<WorkPaydayRule> workPaydayRuleFromRaw(const QString &raw)
{
    return caseFromRaw(allWorkPaydayRules, raw);
}

} // namespace tarvelo
