/*
 * Finds spending records by the start of their note and works out the monthly and remaining
 * amounts for reserves and installments. It only reads: the callers do the booking.
 */
#include "finance/plan/month-bookings/MonthBookings.h"

#include "model/FixedExpense.h"
#include "model/InstallmentPlan.h"
#include "model/SpendingRecord.h"
#include "engine/SuggestedMonthlyReserve.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

namespace tarvelo::MonthBookings {

std::vector<SpendingRecord *> recordsWithPrefix(const ModelContext &store, const QString &prefix)
{
    std::vector<SpendingRecord *> out;
    // An empty prefix finds nothing rather than every note, and front() below needs at least one
    // character.
    if (prefix.isEmpty())
        return out;
    // Most notes are empty or start otherwise; their first letter settles it.
    const QChar first = prefix.front();
    for (Record *record : store.records(RecordKind::SpendingRecord)) {
        // The cast holds because only records of the SpendingRecord kind are walked.
        auto *spending = static_cast<SpendingRecord *>(record);
        const QString &note = spending->note();
        if (!note.isEmpty() && note.front() == first && note.startsWith(prefix))
            out.push_back(spending);
    }
    return out;
}

SpendingLinks monthLinks(const ModelContext &store, const QString &prefix)
{
    return SpendingLinks(recordsWithPrefix(store, prefix));
}

Decimal reserveMonthlyAmount(const FixedExpense &expense, const Calendar &calendar, const QDateTime &now)
{
    // A fixed amount of 0 counts as set and is returned; only a missing one leads to the
    // suggestion.
    if (const std::optional<Decimal> &fixed = expense.monthlyReserveAmount())
        return *fixed;
    return suggestedMonthlyReserve(expense, calendar, now);
}

Decimal reserveStillToPutAside(const FixedExpense &expense)
{
    static const Decimal halfKopeck = *Decimal::parse(std::string_view("0.005"));
    const Decimal remaining = expense.remainingToReserve();
    // A rest of 0.001 becomes 0, as does a negative one; exactly 0.005 is kept.
    return remaining < halfKopeck ? Decimal() : remaining;
}

Decimal installmentThisMonthAmount(const InstallmentPlan &plan)
{
    return std::min(plan.monthlyPayment(), plan.remainingAmount());
}

} // namespace tarvelo::MonthBookings
