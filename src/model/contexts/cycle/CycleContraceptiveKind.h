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

/// The method's title in the settings and on the card: "Таблетки (каждый день)", …;
/// "Не использую" for none.
inline QString cycleContraceptiveTitle(CycleContraceptiveKind kind)
{
    switch (kind) {
    case CycleContraceptiveKind::none: break;
    case CycleContraceptiveKind::pill: return QStringLiteral("Таблетки (каждый день)");
    case CycleContraceptiveKind::patch: return QStringLiteral("Пластырь (раз в неделю)");
    case CycleContraceptiveKind::ring: return QStringLiteral("Кольцо (на цикл)");
    }
    return QStringLiteral("Не использую");
}

/// The method's advice line; empty for none.
inline QString cycleContraceptiveAdvice(CycleContraceptiveKind kind)
{
    switch (kind) {
    case CycleContraceptiveKind::none: break;
    case CycleContraceptiveKind::pill: return QStringLiteral("Отмечай приём в одно и то же время каждый день.");
    case CycleContraceptiveKind::patch:
        return QStringLiteral("Перед циклом снимай пластырь полностью — не меняй на новый.");
    case CycleContraceptiveKind::ring:
        return QStringLiteral("Ставь после менструации и извлекай до начала следующей.");
    }
    return {};
}

} // namespace tarvelo
