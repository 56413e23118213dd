/*
 * Wraps the colour helpers and preset lists in Qt variant types, which QML reads as arrays of
 * objects. It keeps no state: each call converts afresh.
 */
#include "ui/colors/Colors.h"

#include "ui/colors/AccentPresetName.h"
#include "ui/colors/ColorOption.h"
#include "ui/colors/HexColor.h"

#include <QVariantMap>

namespace tarvelo {

QColor Colors::fromHex(const QString &hex, const QColor &fallback) const
{
    // Text that does not parse gives the fallback unchanged.
    return colorFromHex(hex).value_or(fallback);
}

bool Colors::isValidHex(const QString &hex) const
{
    return colorFromHex(hex).has_value();
}

QString Colors::toHex(const QColor &color) const
{
    return hexString(color);
}

bool Colors::sameHex(const QString &a, const QString &b) const
{
    // Compares only the texts, ignoring case, without parsing them; two texts that fail isValidHex
    // can still be equal.
    return a.toUpper() == b.toUpper();
}

QVariantList Colors::calendarPresets()
{
    QVariantList result;
    // The keys are looked up by name on the reading side, so they must change together with it.
    for (const ColorOption &option : calendarColorPresets())
        result.append(QVariantMap{ { QStringLiteral("name"), option.name }, { QStringLiteral("hex"), option.hex } });
    return result;
}

} // namespace tarvelo

namespace tarvelo {

QVariantList Colors::accentPresets()
{
    QVariantList result;
    // The order is that of allAccentPresets. Unlike the calendar presets, these carry a ready
    // colour and an id, not a hex text.
    for (AccentPreset preset : allAccentPresets)
        result.append(QVariantMap{ { QStringLiteral("id"), rawValue(preset) },
                                   { QStringLiteral("name"), accentPresetName(preset) },
                                   { QStringLiteral("color"), accentColor(preset) } });
    return result;
}

} // namespace tarvelo
