#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <optional>

namespace tarvelo {

/// The accent colour of the whole application. Stored by raw value under "accentPreset".
enum class AccentPreset { velt, emerald, sunset, ocean, rose };

inline constexpr std::array<AccentPreset, 5> allAccentPresets {
    AccentPreset::velt, AccentPreset::emerald, AccentPreset::sunset, AccentPreset::ocean, AccentPreset::rose,
};

/// The raw value: the case name.
QString rawValue(AccentPreset preset);
std::optional<AccentPreset> accentPresetFromRaw(const QString &raw);
/// The opaque sRGB accent colour of the preset.
QColor accentColor(AccentPreset preset);

} // namespace tarvelo
