/*
 * Turns the appearance choice into its stored text and back, and into the Russian label shown to
 * the user. The stored text must stay stable, while a label can change freely.
 */
#include "model/settings/ColorSchemeOption.h"

#include "platform/RawEnum.h"

namespace tarvelo {

QString rawValue(ColorSchemeOption option)
{
    switch (option) {
    case ColorSchemeOption::system: return QStringLiteral("system");
    case ColorSchemeOption::light: return QStringLiteral("light");
    case ColorSchemeOption::dark: return QStringLiteral("dark");
    }
    return QStringLiteral("system");
}

std::optional<ColorSchemeOption> colorSchemeOptionFromRaw(const QString &raw)
{
    return caseFromRaw(allColorSchemeOptions, raw);
}

QString colorSchemeOptionLabel(ColorSchemeOption option)
{
    switch (option) {
    case ColorSchemeOption::system: return QStringLiteral("Системная");
    case ColorSchemeOption::light: return QStringLiteral("Светлая");
    case ColorSchemeOption::dark: return QStringLiteral("Тёмная");
    }
    // A value outside the enumerators gets an empty label here, whereas rawValue falls back to
    // "system".
    return {};
}

} // namespace tarvelo
