#pragma once

#include "platform/Calendar.h"
#include "platform/Decimal.h"

#include "model/Recurrence.h"

#include <QDateTime>

namespace tarvelo {

class FixedExpense;

/// What to put aside each month for an expense: the amount itself when it repeats monthly;
/// otherwise the amount spread over the whole months until its next due day (within two
/// years of today), the amount when that is under two months away, amount / 12 when no due
/// day comes within two years.
Decimal suggestedMonthlyReserve(const FixedExpense &expense, const Calendar &calendar, const QDateTime &now);
/// The same rule for an expense as an editor holds it, before it is saved.
Decimal suggestedMonthlyReserve(const Decimal &amount, Recurrence recurrence, int dayOfMonth,
                                const QDateTime &anchorDate, const Calendar &calendar, const QDateTime &now);

} // namespace tarvelo
