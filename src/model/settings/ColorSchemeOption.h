#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tarvelo {

/// Light, dark or the system's appearance. Stored by raw value under "colorScheme".
enum class ColorSchemeOption { system, light, dark };

inline constexpr std::array<ColorSchemeOption, 3> allColorSchemeOptions {
    ColorSchemeOption::system, ColorSchemeOption::light, ColorSchemeOption::dark,
};

/// The raw value: the case name.
QString rawValue(ColorSchemeOption option);
std::optional<ColorSchemeOption> colorSchemeOptionFromRaw(const QString &raw);
/// Label of the design settings screen ("Системная", "Светлая", "Тёмная").
QString colorSchemeOptionLabel(ColorSchemeOption option);

} // namespace tarvelo
