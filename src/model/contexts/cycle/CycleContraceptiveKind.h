#pragma once

#include "platform/RawEnum.h"

#include <QString>

#include <array>
#include <optional>

namespace tarvelo {

/// The contraception method chosen in the settings; stored by raw value.
enum class CycleContraceptiveKind { none, pill, patch, ring };

inline constexpr std::array<CycleContraceptiveKind, 4> allCycleContraceptiveKinds {
    CycleContraceptiveKind::none, CycleContraceptiveKind::pill, CycleContraceptiveKind::patch,
    CycleContraceptiveKind::ring,
};

/// The raw value: the case name.
inline QString rawValue(CycleContraceptiveKind kind)
{
    switch (kind) {
    case CycleContraceptiveKind::none: return QStringLiteral("none");
    case CycleContraceptiveKind::pill: return QStringLiteral("pill");
    case CycleContraceptiveKind::patch: return QStringLiteral("patch");
    case CycleContraceptiveKind::ring: return QStringLiteral("ring");
    }
    return QStringLiteral("none");
}

/// Exact match of a raw value; any other text gives none.
inline std::optional<CycleContraceptiveKind> cycleContraceptiveKindFromRaw(const QString &raw)
{
    return caseFromRaw(allCycleContraceptiveKinds, raw);
}

} // namespace tarvelo
