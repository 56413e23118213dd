/*
 * Makes test records in the store and keeps the lists that a computation is given. Each maker
 * fills a value struct, passes it to create with the shared created stamp and returns the pointer
 * that insert gives. Making a record puts it in no list: a test does that itself, and so can keep
 * a stored record out of a computation.
 */
#pragma once

#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingRecord.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace tarvelo::test {

/// Records made in the store world (so they carry identities), in one of the test zones.
class EngineFixture : public StoreFixture {
protected:
    EngineFixture() : StoreFixture(2020, 1, 1) {}

    // Stamps the records made from now on. A test moves it forward to make one record younger than
    // another; otherwise all share one moment.
    QDateTime created = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    // The record lists a computation is given.
    std::vector<const Income *> incomes;
    // Raw pointers, so replacing or clearing a list deletes no record.
    std::vector<const FixedExpense *> expenses;
    std::vector<const FlexibleBudget *> budgets;
    std::vector<const OneTimeTransaction *> oneTimes;
    std::vector<const SpendingRecord *> spending;

    // Matches the dates a snapshot gives for upcoming expenses, which are starts of days.
    QDateTime dayStart(int y, int m, int d) const { return cal.startOfDay(QDate(y, m, d)); }

    // The default anchor lies years before the tested months, so a monthly rule has long begun.
    // Pass an anchor for a yearly or single income, since it sets the date there.
    Income *income(const QString &title, Decimal amount, int dayOfMonth,
                   Recurrence rule = Recurrence::monthly, std::optional<QDateTime> anchor = {},
                   bool active = true, const QString &category = QStringLiteral("Зарплата"))
    {
        return store->insert(Income::create({ .title = title, .amount = amount, .dayOfMonth = dayOfMonth,
                                              .category = category, .recurrence = rule,
                                              .anchorDate = anchor.value_or(at(2020, 1, 1)),
                                              .isActive = active },
                                            created));
    }
    // The monthly reserve is switched off, so the expense counts with its whole amount.
    FixedExpense *expense(const QString &title, Decimal amount, int dayOfMonth,
                          Recurrence rule = Recurrence::monthly, std::optional<QDateTime> anchor = {},
                          bool active = true, const QString &category = QStringLiteral("Дом"))
    {
        return store->insert(FixedExpense::create({ .title = title, .amount = amount, .dayOfMonth = dayOfMonth,
                                                    .category = category, .recurrence = rule,
                                                    .anchorDate = anchor.value_or(at(2020, 1, 1)),
                                                    .isActive = active, .monthlyReserveEnabled = false,
                                                    .monthlyReserveAmount = {}, .reservedAmount = {} },
                                                  created));
    }
    // The amount is given as positive either way; isIncome sets its direction.
    OneTimeTransaction *oneTime(const QString &title, Decimal amount, const QDateTime &date, bool isIncome,
                                const QString &category = QStringLiteral("Другое"))
    {
        return store->insert(OneTimeTransaction::create({ .title = title, .amount = amount, .date = date,
                                                          .isIncome = isIncome, .category = category, .note = {} },
                                                        created));
    }
    // By default the record is unplanned and names no budget, so it falls on the free money. To
    // charge it to a budget, set isPlanned and pass either a note such as "budget:Еда" or a
    // budgetCategory; the note wins when both are given.
    SpendingRecord *spend(Decimal amount, const QDateTime &date, const QString &category = QStringLiteral("Еда"),
                          bool isPlanned = false, const QString &note = {},
                          std::optional<QString> budgetCategory = {})
    {
        return store->insert(SpendingRecord::create({ .title = QStringLiteral("Покупка"), .amount = amount,
                                                      .date = date, .category = category,
                                                      .budgetCategory = std::move(budgetCategory),
                                                      .isPlanned = isPlanned, .note = note },
                                                    created));
    }
    // The spent amount is stored as given and spend does not raise it, so a test that needs the
    // two to agree has to pass the sum itself.
    FlexibleBudget *budget(Decimal total, Decimal spent, const QDateTime &start, const QDateTime &end,
                           const QString &title = QStringLiteral("Бюджет"),
                           const QString &category = QStringLiteral("Еда"))
    {
        return store->insert(FlexibleBudget::create({ .title = title, .totalAmount = total, .spentAmount = spent,
                                                      .startDate = start, .endDate = end, .category = category },
                                                    created));
    }
};

} // namespace tarvelo::test
