#pragma once

#include "model/Recurrence.h"
#include "platform/Calendar.h"
#include "platform/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tarvelo::recurring {

/// "Единоразово", "Каждый месяц", "Раз в полгода", "Раз в год", "Раз в 2 года", in case order.
[[nodiscard]] QStringList recurrenceLabels();

/// The schedule of an income or fixed-expense row: "5 мар., год" for the dated rules (the
/// anchor's day in the calendar's zone), "15-е число" for monthly and any unknown raw value.
[[nodiscard]] QString scheduleText(const QString &recurrenceRaw, int dayOfMonth, const QDateTime &anchorDate,
                                   const Calendar &calendar);

/// What the amount comes to per month: once 0, monthly itself, then / 6, / 12, / 24; an
/// unknown raw value counts in full.
[[nodiscard]] Decimal monthlyEquivalent(const QString &recurrenceRaw, const Decimal &amount);
[[nodiscard]] Decimal monthlyEquivalent(Recurrence recurrence, const Decimal &amount);
/// What the amount comes to per year: once the amount itself, otherwise the monthly equivalent × 12.
[[nodiscard]] Decimal yearlyEquivalent(Recurrence recurrence, const Decimal &amount);

} // namespace tarvelo::recurring
