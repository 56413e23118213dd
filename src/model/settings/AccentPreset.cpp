/*
 * Maps each accent preset to its stored text and its colour, and finds the preset for a stored
 * text by searching the list of all presets.
 */
#include "model/settings/AccentPreset.h"

#include "platform/RawEnum.h"

namespace tarvelo {

QString rawValue(AccentPreset preset)
{
    switch (preset) {
    case AccentPreset::velt: return QStringLiteral("velt");
    case AccentPreset::emerald: return QStringLiteral("emerald");
    case AccentPreset::sunset: return QStringLiteral("sunset");
    case AccentPreset::ocean: return QStringLiteral("ocean");
    case AccentPreset::rose: return QStringLiteral("rose");
    }
    return QStringLiteral("velt");
}

std::optional<AccentPreset> accentPresetFromRaw(const QString &raw)
{
    // A preset missing from this list can't be read back, even if both switches know it.
    return caseFromRaw(allAccentPresets, raw);
}

QColor accentColor(AccentPreset preset)
{
    // Components are fractions of full intensity: 0.45 is about 115 of 255.
    switch (preset) {
    case AccentPreset::velt: return QColor::fromRgbF(0.45f, 0.31f, 0.92f);
    case AccentPreset::emerald: return QColor::fromRgbF(0.12f, 0.68f, 0.52f);
    case AccentPreset::sunset: return QColor::fromRgbF(0.95f, 0.45f, 0.28f);
    case AccentPreset::ocean: return QColor::fromRgbF(0.20f, 0.48f, 0.92f);
    case AccentPreset::rose: return QColor::fromRgbF(0.88f, 0.32f, 0.48f);
    }
    // Reached only for a value outside the enum; repeats the velt colour, so change both together.
    return QColor::fromRgbF(0.45f, 0.31f, 0.92f);
}

} // namespace tarvelo
