/*
 * Builds counted nouns and date texts from Russian word tables compiled into the program. A count
 * picks one of three noun forms by its last two digits, and counted puts the number in front. A
 * month number indexes a table of names, from which longDate makes its middle part. Months outside
 * the tables and invalid dates give an empty string.
 */
#include "model/RussianWords.h"

#include <array>

namespace tarvelo {

namespace {

struct Forms {
    const char16_t *one;  // 1, 21, 101 ...
    const char16_t *few;  // 2-4, 22-24 ...
    const char16_t *many; // 0, 5-20, 25-30 ...
};

Forms formsOf(RussianWords::Noun noun)
{
    switch (noun) {
    case RussianWords::Noun::year: return { u"год", u"года", u"лет" };
    case RussianWords::Noun::month: return { u"месяц", u"месяца", u"месяцев" };
    case RussianWords::Noun::day: return { u"день", u"дня", u"дней" };
    case RussianWords::Noun::hour: return { u"час", u"часа", u"часов" };
    }
    return { u"", u"", u"" };
}

// The genitive abbreviations a Russian date uses ("5 мар. 2026 г.").
constexpr std::array<const char16_t *, 12> monthAbbreviations {
    u"янв.", u"февр.", u"мар.", u"апр.", u"мая", u"июн.",
    u"июл.", u"авг.", u"сент.", u"окт.", u"нояб.", u"дек.",
};

constexpr std::array<const char16_t *, 12> monthGenitives {
    u"января", u"февраля", u"марта", u"апреля", u"мая", u"июня",
    u"июля", u"августа", u"сентября", u"октября", u"ноября", u"декабря",
};

} // namespace

QString RussianWords::countForm(qint64 count, Noun noun)
{
    const Forms forms = formsOf(noun);
    // Only the last two digits decide; a negative count takes the form of its magnitude.
    const qint64 lastTwo = count < 0 ? -(count % 100) : count % 100;
    const qint64 last = lastTwo % 10;
    // Must come before the tests of the last digit: 111 leaves 11 and takes "дней", though its
    // last digit 1 alone would give "день".
    if (lastTwo >= 11 && lastTwo <= 19)
        return QString::fromUtf16(forms.many);
    if (last == 1)
        return QString::fromUtf16(forms.one);
    if (last >= 2 && last <= 4)
        return QString::fromUtf16(forms.few);
    // Left over are the last digits 0 and 5 to 9, as in 20 or 125.
    return QString::fromUtf16(forms.many);
}

QString RussianWords::counted(qint64 count, Noun noun)
{
    return QString::number(count) + u' ' + countForm(count, noun);
}

QString RussianWords::monthAbbreviation(int month)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(monthAbbreviations[static_cast<std::size_t>(month - 1)]);
}

QString RussianWords::monthGenitive(int month)
{
    if (month < 1 || month > 12)
        return {};
    // The tables start at index 0, so month 3 reads entry 2, "марта"; the check above keeps the
    // index within 0 to 11.
    return QString::fromUtf16(monthGenitives[static_cast<std::size_t>(month - 1)]);
}

QString RussianWords::longDate(QDate date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1 %2 %3 г.").arg(date.day()).arg(monthGenitive(date.month())).arg(date.year());
}

} // namespace tarvelo
