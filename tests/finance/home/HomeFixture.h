/*
 * Gives the finance screen tests a fixed "today" and short helpers that insert budgets, spending,
 * incomes and expenses dated relative to it. The helpers return the inserted record, so a test can
 * change it or read it back later. They share one creation counter, so a record made by a later
 * call is also the newer one. Nothing is charged or matched here: amounts already spent are passed
 * in by the caller.
 */
#pragma once

#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/SpendingRecord.h"
#include "support/ScreenWorld.h"
#include "support/StoreFixture.h"

namespace tarvelo::test {

/// The store world with its clock at 14:00 on 10 March 2025 in the zone under test, and
/// records dated around that day.
class HomeFixture : public StoreFixture {
protected:
    HomeFixture() : StoreFixture(2025, 3, 10, 14, 0) {}

    // Built anew on each call, so a view model made after a test replaces `store` is not tied to
    // an earlier environment.
    [[nodiscard]] ScreenEnvironment env() { return screenEnvironment(*this); }

    /// The start of the day `offset` days from today.
    [[nodiscard]] QDateTime day(int offset) const { return cal.startOfDay(cal.dateOf(clock.now()).addDays(offset)); }

    // Both days are offsets from today and both count: 0 to 9 is ten days, so a total of 1000
    // allows 100 a day. `spent` must already include the records the test adds for this budget.
    FlexibleBudget *budget(const QString &title, const QString &category, Decimal total, Decimal spent, int firstDay,
                           int lastDay)
    {
        return store->insert(FlexibleBudget::create({ .title = title, .totalAmount = total, .spentAmount = spent,
                                                      .startDate = day(firstDay), .endDate = day(lastDay),
                                                      .category = category },
                                                    created()));
    }
    // `planned` and `budgetCategory` are independent; a record meant to be charged to a budget
    // needs both.
    SpendingRecord *spending(const QString &title, Decimal amount, const QString &category, bool planned,
                             const QString &note = {}, std::optional<QString> budgetCategory = {}, int dayOffset = 0)
    {
        // The same step as in created(), which keeps spending in one sequence with the other
        // records.
        created_ = created_.addSecs(60);
        return store->insert(SpendingRecord::create({ .title = title, .amount = amount, .date = day(dayOffset),
                                                      .category = category, .budgetCategory = budgetCategory,
                                                      .isPlanned = planned, .note = note },
                                                    created_));
    }
    // Anchored 100 days back, on 30 November 2024, well before the days the tests look at.
    Income *income(const QString &title, Decimal amount, int dayOfMonth)
    {
        return store->insert(Income::create({ .title = title, .amount = amount, .dayOfMonth = dayOfMonth,
                                              .anchorDate = day(-100) },
                                            created()));
    }
    FixedExpense *expense(const QString &title, Decimal amount, int dayOfMonth)
    {
        return store->insert(FixedExpense::create({ .title = title, .amount = amount, .dayOfMonth = dayOfMonth,
                                                    .anchorDate = day(-100) },
                                                  created()));
    }

    /// Creation moments that grow with every record, so "newest first" is well defined.
    QDateTime created()
    {
        created_ = created_.addSecs(60);
        return created_;
    }

    // Starts nine days before the fixture's clock and in UTC, so the moments are the same in every
    // zone. The first record gets 08:01, the second 08:02.
    QDateTime created_ = QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC);
};

} // namespace tarvelo::test
