#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tarvelo {

/// The twelve zodiac signs in their fixed order; raw value = case name.
enum class ZodiacSign {
    aries, taurus, gemini, cancer, leo, virgo, libra, scorpio, sagittarius, capricorn, aquarius, pisces,
};

inline constexpr std::array<ZodiacSign, 12> allZodiacSigns {
    ZodiacSign::aries, ZodiacSign::taurus, ZodiacSign::gemini, ZodiacSign::cancer,
    ZodiacSign::leo, ZodiacSign::virgo, ZodiacSign::libra, ZodiacSign::scorpio,
    ZodiacSign::sagittarius, ZodiacSign::capricorn, ZodiacSign::aquarius, ZodiacSign::pisces,
};

/// The raw value: the case name ("aries" ... "pisces").
QString rawValue(ZodiacSign sign);
/// Exact, case-sensitive match of the twelve raw values; any other text gives none.
std::optional<ZodiacSign> zodiacSignFromRaw(const QString &raw);
/// Russian name of the sign ("Лев").
QString zodiacSignTitle(ZodiacSign sign);
/// The sign's glyph: the single character U+2648 plus its position.
QString zodiacSignSymbol(ZodiacSign sign);

} // namespace tarvelo
