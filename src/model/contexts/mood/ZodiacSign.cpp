/*
 * Maps each zodiac sign to its raw text, Russian title and symbol, using the enum value as the
 * position in each case.
 */
#include "model/contexts/mood/ZodiacSign.h"

#include "platform/RawEnum.h"

namespace tarvelo {

namespace {

struct SignRow {
    const char *raw;
    const char *title;
};

// Rows must stand in the order of the enum, because lookups index by its value without a search.
constexpr std::array<SignRow, 12> signRows {{
    { "aries", "Овен" }, { "taurus", "Телец" }, { "gemini", "Близнецы" }, { "cancer", "Рак" },
    { "leo", "Лев" }, { "virgo", "Дева" }, { "libra", "Весы" }, { "scorpio", "Скорпион" },
    { "sagittarius", "Стрелец" }, { "capricorn", "Козерог" }, { "aquarius", "Водолей" }, { "pisces", "Рыбы" },
}};

} // namespace

QString rawValue(ZodiacSign sign)
{
    return QString::fromLatin1(signRows[static_cast<std::size_t>(sign)].raw);
}

std::optional<ZodiacSign> zodiacSignFromRaw(const QString &raw)
{
    return caseFromRaw(allZodiacSigns, raw);
}

QString zodiacSignTitle(ZodiacSign sign)
{
    return QString::fromUtf8(signRows[static_cast<std::size_t>(sign)].title);
}

QString zodiacSignSymbol(ZodiacSign sign)
{
    // The glyphs are consecutive in Unicode, so leo, at position 4, gives U+264C.
    return QString(QChar(static_cast<char16_t>(0x2648 + static_cast<int>(sign))));
}

} // namespace tarvelo
