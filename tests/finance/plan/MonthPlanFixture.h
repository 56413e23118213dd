/*
 * Fixes the date and builds the records that the plan list tests share. The helpers insert into
 * the home fixture's store and return pointers to the stored records, so a test can change one or
 * take its identity(). A plan's paid sum and its payment records are separate here: plan() writes
 * only the sum and payment() only the record, so a test that needs both has to make them match.
 */
#pragma once

#include "finance/home/HomeFixture.h"
#include "model/FixedExpense.h"
#include "model/InstallmentPlan.h"
#include "model/SpendingLedger.h"
#include "model/SpendingRecord.h"

#include <QSignalSpy>

namespace tarvelo::test {

/// The home fixture with its clock at 10:00 on 15 March 2026, and helpers for expenses with a
/// reserve, installment plans and their month records.
class MonthPlanFixture : public HomeFixture {
protected:
    // Runs after the base constructor and before the test body, so view models built in a test
    // start out in March 2026.
    MonthPlanFixture() { clock.set(cal.date(2026, 3, 15, 10, 0)); }

    /// Local 10:00 on the given day.
    [[nodiscard]] QDateTime at(int year, int month, int dayOfMonth) const
    {
        // The same hour as the clock, so at(2026, 3, 15) is exactly the starting moment.
        return cal.date(year, month, dayOfMonth, 10, 0);
    }

    FixedExpense *reserve(const QString &title, Decimal amount, Recurrence recurrence, const QDateTime &due,
                          std::optional<Decimal> monthly = {}, Decimal reserved = {})
    {
        // The day of the month is derived from the due date through cal, so the two cannot
        // disagree: 1 September gives 1. An empty monthly passes no amount at all, which is not
        // the same as passing 0.
        return store->insert(FixedExpense::create({ .title = title,
                                                    .amount = amount,
                                                    .dayOfMonth = cal.dateOf(due).day(),
                                                    .recurrence = recurrence,
                                                    .anchorDate = due,
                                                    .monthlyReserveEnabled = true,
                                                    .monthlyReserveAmount = monthly,
                                                    .reservedAmount = reserved },
                                                  created()));
    }

    InstallmentPlan *plan(const QString &title, Decimal monthly, Decimal total, Decimal paid, const QDateTime &end)
    {
        return store->insert(InstallmentPlan::create({ .title = title,
                                                       .monthlyPayment = monthly,
                                                       .totalAmount = total,
                                                       .paidAmount = paid,
                                                       .startDate = at(2025, 3, 15),
                                                       .endDate = end },
                                                     created()));
    }

    /// A payment record of the plan for the month of `date`, dated on that day.
    SpendingRecord *payment(const InstallmentPlan &p, Decimal amount, const QDateTime &date)
    {
        // The plan is const here, so its paidAmount() stays as it was. The note holds the key for
        // the month of the date, and recordsNoted() finds the record by that key.
        return store->insert(SpendingRecord::create({ .title = p.title(),
                                                      .amount = amount,
                                                      .date = cal.startOfDay(date),
                                                      .category = SpendingLedger::installmentCategory,
                                                      .isPlanned = true,
                                                      .note = SpendingLedger::installmentKey(p, date, cal) },
                                                    created()));
    }

    /// The spending records whose note is `note`.
    [[nodiscard]] std::vector<SpendingRecord *> recordsNoted(const QString &note) const
    {
        std::vector<SpendingRecord *> out;
        for (SpendingRecord *r : store->fetch<SpendingRecord>())
            if (r->note() == note)
                out.push_back(r);
        return out;
    }
    [[nodiscard]] std::vector<SpendingRecord *> recordsIn(const QString &category) const
    {
        // Matches across plans and months, so it also finds payments whose plan has been removed.
        // The result is empty when nothing matches.
        std::vector<SpendingRecord *> out;
        for (SpendingRecord *r : store->fetch<SpendingRecord>())
            if (r->category() == category)
                out.push_back(r);
        return out;
    }
};

} // namespace tarvelo::test
