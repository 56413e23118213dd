/*
 * Turns a moment into a moon age and the age into a phase, a lunar day and a lit percentage, and
 * gives the phases their names, symbols and colours. The functions that take a moment go through
 * Moon::age(), while the ...OfAge functions need only the number. An age of 15, for example, is a
 * full moon, lunar day 16, 99% lit.
 */
#include "contexts/mood/LunarPhase.h"

#include "platform/RawEnum.h"
#include "ui/theme/SystemPalette.h"

#include <cmath>
#include <numbers>

namespace tarvelo {

namespace {

struct PhaseRow {
    const char *raw;
    const char *symbol;
};

// Rows must stay in the order of LunarPhase, because rowOf() uses the enum value as the index.
constexpr std::array<PhaseRow, 8> phaseRows {{
    { "Новолуние", "moon.fill" },
    { "Растущий серп", "moonphase.waxing.crescent" },
    { "Первая четверть", "moonphase.first.quarter" },
    { "Растущая", "moonphase.waxing.gibbous" },
    { "Полнолуние", "moonphase.full.moon" },
    { "Убывающая", "moonphase.waning.gibbous" },
    { "Последняя четверть", "moonphase.last.quarter" },
    { "Убывающий серп", "moonphase.waning.crescent" },
}};

const PhaseRow &rowOf(LunarPhase phase)
{
    return phaseRows[static_cast<std::size_t>(phase)];
}

/// Upper bounds of the first seven bands; the bands are unequal on purpose.
constexpr std::array<double, 7> bandEnds { 1.85, 7.38, 9.23, 14.77, 16.61, 22.15, 23.99 };

} // namespace

QString rawValue(LunarPhase phase)
{
    return QString::fromUtf8(rowOf(phase).raw);
}

std::optional<LunarPhase> lunarPhaseFromRaw(const QString &raw)
{
    return caseFromRaw(allLunarPhases, raw);
}

QString symbolName(LunarPhase phase)
{
    return QString::fromLatin1(rowOf(phase).symbol);
}

QColor calendarColor(LunarPhase phase, bool dark)
{
    // Fading lets the eight phases do with five colours: the two faded waxing phases share one,
    // the two faded waning phases another, and the quarters share full indigo.
    const auto faded = [dark](SystemColor name, qreal alpha) {
        QColor c = systemColor(name, dark);
        c.setAlphaF(float(alpha));
        return c;
    };
    switch (phase) {
    case LunarPhase::newMoon: return systemColor(SystemColor::gray, dark);
    case LunarPhase::waxingCrescent:
    case LunarPhase::waxingGibbous: return faded(SystemColor::indigo, 0.6);
    case LunarPhase::firstQuarter:
    case LunarPhase::lastQuarter: return systemColor(SystemColor::indigo, dark);
    case LunarPhase::fullMoon: return systemColor(SystemColor::yellow, dark);
    case LunarPhase::waningGibbous:
    case LunarPhase::waningCrescent: return faded(SystemColor::purple, 0.5);
    }
    return systemColor(SystemColor::gray, dark);
}

namespace Moon {

double age(const QDateTime &at, const Calendar &calendar)
{
    QDateTime reference = calendar.date(2000, 1, 6, 18);
    // With no valid reference the moment is measured from itself, which gives age 0: a new moon,
    // day 1, 0% lit.
    if (!reference.isValid())
        reference = at;
    const double seconds = double(at.toMSecsSinceEpoch() - reference.toMSecsSinceEpoch()) / 1000.0;
    const double a = std::fmod(seconds / 86400.0, synodicMonth);
    // fmod keeps the sign of its first operand, so moments before the reference come out negative.
    // One day before it gives -1, which becomes about 28.53.
    return a < 0 ? a + synodicMonth : a;
}

LunarPhase phaseOfAge(double age)
{
    // Without this check an age of -1 would pass as below 1.85 and become a new moon.
    if (!(age >= 0))
        return LunarPhase::waningCrescent;
    // The first bound above the age wins, so 7.38 itself is already a first quarter. Ages from
    // 23.99 on match no bound and fall through to the last phase.
    for (std::size_t i = 0; i < bandEnds.size(); ++i)
        if (age < bandEnds[i])
            return allLunarPhases[i];
    return LunarPhase::waningCrescent;
}

int dayNumberOfAge(double age)
{
    // Ages are finite and below the month for every real moment; the guard keeps the
    // conversion defined for anything else.
    if (!std::isfinite(age))
        return age > 0 ? 30 : 1;
    // Clamped while still a double, so a huge age never reaches the int conversion. An age of 29.5
    // gives 30.
    const double n = std::trunc(age) + 1;
    return n < 1 ? 1 : n > 30 ? 30 : int(n);
}

int illuminationOfAge(double age)
{
    // The cosine runs from 1 at new moon to -1 at half the month, so the percentage goes from 0 to
    // 100 and back. An age of 7.38 gives about 49.97, shown as 49.
    const double c = std::cos(((age / synodicMonth) * 2) * std::numbers::pi);
    const double percent = (1 - c) * 0.5 * 100;
    return std::isfinite(percent) ? int(std::trunc(percent)) : 0;
}

LunarPhase phase(const QDateTime &at, const Calendar &calendar)
{
    return phaseOfAge(age(at, calendar));
}

int dayNumber(const QDateTime &at, const Calendar &calendar)
{
    return dayNumberOfAge(age(at, calendar));
}

int illuminationPercent(const QDateTime &at, const Calendar &calendar)
{
    return illuminationOfAge(age(at, calendar));
}

} // namespace Moon

LunarTodayTexts lunarTodayTexts(const QDateTime &now, const Calendar &calendar)
{
    // One age feeds all the texts, so phase, day and light describe the same instant.
    const double a = Moon::age(now, calendar);
    const LunarPhase phase = Moon::phaseOfAge(a);
    return {
        .symbolName = symbolName(phase),
        .phaseTitle = rawValue(phase),
        .lunarDayText = QStringLiteral("Лунный день %1").arg(Moon::dayNumberOfAge(a)),
        .illuminationText = QStringLiteral("%1% освещённости").arg(Moon::illuminationOfAge(a)),
    };
}

} // namespace tarvelo
