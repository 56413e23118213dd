#pragma once

#include "platform/RawEnum.h"

#include <QString>

#include <array>
#include <optional>

namespace tarvelo {

/// What a job's rate is paid for: an hour or a shift. Stored by raw value.
enum class WorkPayMode { hourly, perShift };

inline constexpr std::array<WorkPayMode, 2> allWorkPayModes { WorkPayMode::hourly, WorkPayMode::perShift };

/// The raw value: the case name.
inline QString rawValue(WorkPayMode mode)
{
    return mode == WorkPayMode::hourly ? QStringLiteral("hourly") : QStringLiteral("perShift");
}

inline std::optional<WorkPayMode> workPayModeFromRaw(const QString &raw)
{
    return caseFromRaw(allWorkPayModes, raw);
}

} // namespace tarvelo
