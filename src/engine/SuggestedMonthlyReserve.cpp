/*
 * Finds the next due day of an expense and divides its amount by the months left until then; the
 * overload taking a record only unpacks its fields for the other.
 */
#include "engine/SuggestedMonthlyReserve.h"

#include "engine/AnalyticsEngine.h"
#include "model/FixedExpense.h"

namespace tarvelo {

Decimal suggestedMonthlyReserve(const FixedExpense &expense, const Calendar &calendar, const QDateTime &now)
{
    return suggestedMonthlyReserve(expense.amount(), expense.recurrence(), expense.dayOfMonth(),
                                   expense.anchorDate(), calendar, now);
}

Decimal suggestedMonthlyReserve(const Decimal &amount, Recurrence recurrence, int dayOfMonth,
                                const QDateTime &anchorDate, const Calendar &calendar, const QDateTime &now)
{
    if (recurrence == Recurrence::monthly)
        return amount;
    const QDateTime today = calendar.startOfDay(now);
    const std::vector<QDateTime> due = AnalyticsEngine::occurrences(
        recurrence, dayOfMonth, anchorDate, today, calendar.adding(Calendar::Component::Year, 2, today), calendar);
    if (due.empty())
        return amount / Decimal(12);
    // Only whole months count: 1 200 due in three months and twenty days gives 400 a month.
    // Testing for at least 2 also keeps zero out of the division.
    const int months = calendar.difference(Calendar::Component::Month, today, due.front());
    return months >= 2 ? amount / Decimal(months) : amount;
}

} // namespace tarvelo
