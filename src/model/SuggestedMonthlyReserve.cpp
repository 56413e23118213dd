/*
 * Spreads a fixed expense over the months left until it next falls due. A monthly expense needs
 * its full amount each month; for the others the engine lists the due dates of the next two years
 * and the first one sets the divisor.
 */
#include "model/SuggestedMonthlyReserve.h"

#include "engine/AnalyticsEngine.h"
#include "model/FixedExpense.h"

namespace tarvelo {

Decimal suggestedMonthlyReserve(const FixedExpense &expense, const Calendar &calendar, const QDateTime &now)
{
    const Recurrence recurrence = expense.recurrence();
    if (recurrence == Recurrence::monthly)
        return expense.amount();
    const QDateTime today = calendar.startOfDay(now);
    const std::vector<QDateTime> due
        = AnalyticsEngine::occurrences(recurrence, expense.dayOfMonth(), expense.anchorDate(), today,
                                       calendar.adding(Calendar::Component::Year, 2, today), calendar);
    // With no due date in that window, a twelfth of the amount is suggested.
    if (due.empty())
        return expense.amount() / Decimal(12);
    const int months = calendar.difference(Calendar::Component::Month, today, due.front());
    // An amount of 1200 due in 5 months gives 240. At 0 or 1 months the full amount is needed,
    // which also rules out dividing by zero.
    return months >= 2 ? expense.amount() / Decimal(months) : expense.amount();
}

} // namespace tarvelo
