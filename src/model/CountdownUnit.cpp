/*
 * Gives each unit of the countdown dial its full-scale value, its suffix and its breakdown field,
 * and combines them into the fill and the text of a segment. A new unit needs a case in each
 * switch and a place in the unit array.
 */
#include "model/CountdownUnit.h"

namespace tarvelo {

std::optional<CountdownUnit> countdownUnitFromRaw(int raw)
{
    // The raw value doubles as the array index, so the array must keep the enum's order. Negatives
    // are refused before the cast, which would turn them into huge indexes.
    if (raw < 0 || raw >= static_cast<int>(allCountdownUnits.size()))
        return std::nullopt;
    return allCountdownUnits[static_cast<std::size_t>(raw)];
}

int dialScale(CountdownUnit unit)
{
    switch (unit) {
    case CountdownUnit::years: return 10;
    case CountdownUnit::months: return 12;
    case CountdownUnit::days: return 30;
    case CountdownUnit::hours: return 24;
    case CountdownUnit::minutes: return 60;
    case CountdownUnit::seconds: return 60;
    }
    // Reached only by a value outside the enum; 1 keeps the division in dialFraction defined.
    return 1;
}

QString valueSuffix(CountdownUnit unit)
{
    switch (unit) {
    case CountdownUnit::years: return QStringLiteral(" г");
    case CountdownUnit::months: return QStringLiteral(" мес");
    case CountdownUnit::days: return QStringLiteral(" д");
    case CountdownUnit::hours: return QStringLiteral(" ч");
    case CountdownUnit::minutes: return QStringLiteral(" мин");
    case CountdownUnit::seconds: return QStringLiteral(" с");
    }
    return {};
}

int componentOf(CountdownUnit unit, const CountdownComponents &components)
{
    switch (unit) {
    case CountdownUnit::years: return components.years;
    case CountdownUnit::months: return components.months;
    case CountdownUnit::days: return components.days;
    case CountdownUnit::hours: return components.hours;
    case CountdownUnit::minutes: return components.minutes;
    case CountdownUnit::seconds: return components.seconds;
    }
    return 0;
}

double dialFraction(CountdownUnit unit, const CountdownComponents &components)
{
    // Dividing as doubles keeps the fraction: 45 minutes give 0.75, not 0.
    const double fraction = double(componentOf(unit, components)) / double(dialScale(unit));
    if (fraction <= 0)
        return 0;
    // Years can exceed their scale: 25 over 10 gives 2.5, drawn as full.
    return fraction > 1 ? 1 : fraction;
}

QString valueText(int value, CountdownUnit unit)
{
    return QString::number(value) + valueSuffix(unit);
}

} // namespace tarvelo
