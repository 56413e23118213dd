/*
 * Turns hex texts into colours and back. colorFromHex trims the text, drops one "#" and has
 * parseHex read six characters as a single number, from which it shifts out the three channels.
 * hexString goes the other way, passing each float component through channel.
 */
#include "ui/colors/HexColor.h"

#include <algorithm>
#include <cmath>

namespace tarvelo {

namespace {

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

/// Unsigned base-16 parse with an optional sign, as the platform's integer parser reads it:
/// "+" is skipped, "-" is only valid for zero.
std::optional<quint32> parseHex(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    quint32 value = 0;
    for (QChar c : text) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        // Six digits reach 0xFFFFFF at most; more than eight significant digits would wrap around
        // 32 bits.
        value = value * 16 + static_cast<quint32>(d);
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

int channel(float component)
{
    // The small bias keeps k/255 at k despite float error; 0.5 still gives 127.
    const double scaled = std::clamp(static_cast<double>(component), 0.0, 1.0) * 255.0 + 1e-4;
    return std::clamp(static_cast<int>(std::floor(scaled)), 0, 255);
}

} // namespace

std::optional<QColor> colorFromHex(const QString &text)
{
    QStringView hex = QStringView(text).trimmed();
    if (hex.startsWith(u'#'))
        hex = hex.mid(1);
    // The count is taken after one "#" is dropped and includes a sign, so "+12345" passes and
    // reads as 0x012345: red 1, green 35, blue 69.
    if (hex.size() != 6)
        return std::nullopt;
    const std::optional<quint32> value = parseHex(hex);
    if (!value)
        return std::nullopt;
    return QColor::fromRgb(static_cast<int>((*value >> 16) & 0xFF), static_cast<int>((*value >> 8) & 0xFF),
                           static_cast<int>(*value & 0xFF));
}

QString hexString(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // arg writes base 16 in lower case, padded to two digits: channel 10 becomes "0a", then "0A".
    return QStringLiteral("%1%2%3")
        .arg(channel(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(channel(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(channel(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace tarvelo
