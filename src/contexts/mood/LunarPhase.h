#pragma once

#include "platform/Calendar.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace tarvelo {

/// The eight phases of the moon in their fixed order (the order of the calendar legend).
/// The raw value is the Russian name every screen shows.
enum class LunarPhase {
    newMoon, waxingCrescent, firstQuarter, waxingGibbous, fullMoon, waningGibbous, lastQuarter, waningCrescent,
};

inline constexpr std::array<LunarPhase, 8> allLunarPhases {
    LunarPhase::newMoon,  LunarPhase::waxingCrescent, LunarPhase::firstQuarter, LunarPhase::waxingGibbous,
    LunarPhase::fullMoon, LunarPhase::waningGibbous,  LunarPhase::lastQuarter,  LunarPhase::waningCrescent,
};

/// "Новолуние" ... "Убывающий серп".
[[nodiscard]] QString rawValue(LunarPhase phase);
/// Exact, case-sensitive match of the eight names; any other text gives none.
[[nodiscard]] std::optional<LunarPhase> lunarPhaseFromRaw(const QString &raw);
/// The symbol the phase is drawn with ("moon.fill" for the new moon).
[[nodiscard]] QString symbolName(LunarPhase phase);
/// The colour a calendar day of this phase is marked with, and its legend swatch.
[[nodiscard]] QColor calendarColor(LunarPhase phase, bool dark);

/// The moon from one reference new moon and the mean synodic month: no ephemeris. The
/// reference is 6 January 2000, 18:00 in the calendar's own zone, so the same instant can
/// have different ages in different zones.
namespace Moon {

inline constexpr double synodicMonth = 29.530588853;

/// Days since the last mean new moon, in [0, synodicMonth).
[[nodiscard]] double age(const QDateTime &at, const Calendar &calendar);

/// The phase band of an age (lower bound inclusive); anything outside the bands, a
/// negative age or NaN included, is a waning crescent.
[[nodiscard]] LunarPhase phaseOfAge(double age);
/// 1 for ages below 1, up to 30.
[[nodiscard]] int dayNumberOfAge(double age);
/// The lit part of the disc in whole percent, truncated.
[[nodiscard]] int illuminationOfAge(double age);

[[nodiscard]] LunarPhase phase(const QDateTime &at, const Calendar &calendar);
[[nodiscard]] int dayNumber(const QDateTime &at, const Calendar &calendar);
[[nodiscard]] int illuminationPercent(const QDateTime &at, const Calendar &calendar);

} // namespace Moon

/// The moon block at the top of the lunar home tab: the moment's phase, lunar day and light.
struct LunarTodayTexts {
    QString symbolName;       ///< the phase's symbol
    QString phaseTitle;       ///< "Полнолуние"
    QString lunarDayText;     ///< "Лунный день 15"
    QString illuminationText; ///< "99% освещённости"
    bool operator==(const LunarTodayTexts &) const = default;
};
[[nodiscard]] LunarTodayTexts lunarTodayTexts(const QDateTime &now, const Calendar &calendar);

} // namespace tarvelo
