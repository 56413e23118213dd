/*
 * Maps five accent presets to their fixed Russian display names, and gives an empty string for a
 * value outside those cases.
 */
#include "ui/colors/AccentPresetName.h"

namespace tarvelo {

QString accentPresetName(AccentPreset preset)
{
    switch (preset) {
    case AccentPreset::velt: return QStringLiteral("Вельт");
    case AccentPreset::emerald: return QStringLiteral("Изумруд");
    case AccentPreset::sunset: return QStringLiteral("Закат");
    case AccentPreset::ocean: return QStringLiteral("Океан");
    case AccentPreset::rose: return QStringLiteral("Роза");
    }
    return {};
}

} // namespace tarvelo
