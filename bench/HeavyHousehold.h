// A ten-year household for the benchmarks, generated from a fixed seed: about 110 000
// spending records, 5 000 one-time transactions, 240 budgets, 40 incomes and 60 fixed
// expenses. Texts repeat the way a family's do (a few hundred shop and item names, a dozen
// categories); one purchase in ten has a text of its own.
#pragma once

#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingRecord.h"
#include "platform/store/ModelContext.h"

#include <QStringList>

#include <random>

namespace tarvelo::bench {

// Spending and budgets scale with the years; the one-time transactions, incomes and expenses are
// totals for the whole span.
struct HouseholdSize {
    int years = 10;
    int spendingPerDay = 30;
    int oneTimes = 5000;
    int budgetsPerMonth = 2;
    int incomes = 40;
    int expenses = 60;
};

/// Twice the household: the same shape over twenty years.
inline HouseholdSize doubleHousehold()
{
    HouseholdSize s;
    s.years = 20;
    // Being a total, this has to be doubled by hand. Incomes and fixed expenses stay at 40 and 60,
    // since they recur over the added years.
    s.oneTimes *= 2;
    return s;
}

// Adds the records to the store and leaves saving to the caller. With any spending per day, there
// must be at least one one-time transaction and one budget per month, as both counts are used as
// divisors below.
inline void fillHousehold(ModelContext &ctx, const HouseholdSize &size = {})
{
    // All draws come from this one generator in a set order, so a draw added anywhere changes
    // every record after it.
    std::mt19937 random(20160101u);
    // Gives 0 to n - 1, so it can index a list of n directly; n must be at least 1.
    auto pick = [&random](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };

    // In UTC each day has 86,400 seconds, which the purchase dates below count on.
    const QDateTime start(QDate(2016, 1, 1), QTime(9, 0), Qt::UTC);
    const QStringList categories { "Еда", "Транспорт", "Кафе", "Дом", "Здоровье", "Одежда",
                                   "Развлечения", "Дети", "Подарки", "Связь", "Красота", "Другое" };
    const QStringList shops { "Пятёрочка", "Перекрёсток", "Магнит", "ВкусВилл", "Лента", "Ашан", "Аптека",
                              "Метро", "Такси", "Кофейня", "Столовая", "Заправка", "Рынок", "Пекарня",
                              "Книжный", "Хозтовары", "Детский мир", "Спортмастер", "Цветы", "Кино" };
    const QStringList items { "Продукты", "Кофе", "Обед", "Хлеб", "Молоко", "Фрукты", "Овощи", "Бензин",
                              "Проезд", "Лекарства", "Подарок", "Игрушки", "Бытовая химия", "Ужин" };
    // Every item is paired with every shop: 14 x 20 = 280 titles.
    QStringList titles;
    for (const QString &item : items)
        for (const QString &shop : shops)
            titles << item + QStringLiteral(" в ") + shop;

    for (int i = 0; i < size.incomes; ++i)
        ctx.insert(Income::create({ .title = QStringLiteral("Доход %1").arg(i), .amount = Decimal(50000 + i * 1000),
                                    .dayOfMonth = 1 + i % 28, .category = QStringLiteral("Зарплата"),
                                    .recurrence = Recurrence::monthly, .anchorDate = start, .isActive = true },
                                  start));
    // One third of 100 has no finite decimal form, so the reserve is a long number, unlike the
    // round amounts. It is set on every expense, though only the even ones have the reserve
    // switched on.
    for (int i = 0; i < size.expenses; ++i)
        ctx.insert(FixedExpense::create({ .title = QStringLiteral("Платёж %1").arg(i), .amount = Decimal(1000 + i * 37),
                                          .dayOfMonth = 1 + i % 31, .category = categories[i % categories.size()],
                                          .recurrence = Recurrence::monthly, .anchorDate = start, .isActive = true,
                                          .monthlyReserveEnabled = i % 2 == 0,
                                          .monthlyReserveAmount = Decimal(100) / Decimal(3), .reservedAmount = Decimal(i) },
                                        start));

    const int months = size.years * 12;
    const QStringList budgetNames { "Продукты", "Развлечения", "Транспорт", "Дом" };
    // Each start is counted from the first month, and each end is one second before the next
    // start: 1 January 09:00:00 to 1 February 08:59:59. Budgets of different months thus don't
    // overlap, while those of one month share the same span.
    for (int m = 0; m < months; ++m)
        for (int b = 0; b < size.budgetsPerMonth; ++b)
            ctx.insert(FlexibleBudget::create({ .title = budgetNames[b % budgetNames.size()], .totalAmount = Decimal(30000),
                                                .spentAmount = Decimal(pick(30000)),
                                                .startDate = start.addMonths(m), .endDate = start.addMonths(m + 1).addSecs(-1),
                                                .category = categories[b % categories.size()] },
                                              start));

    // Ten years from 2016 make 3,653 days, three of them leap days.
    const int days = int(start.daysTo(start.addYears(size.years)));
    // Kept so that purchases can refer to these records by identity.
    std::vector<OneTimeTransaction *> oneTimes;
    oneTimes.reserve(std::size_t(size.oneTimes));
    // Dates are spread evenly rather than drawn: of 5,000, number 2,500 falls on day 1,826 and the
    // last on day 3,652, the final one. Every tenth has a numbered title and skips the draw of a
    // shared one.
    for (int i = 0; i < size.oneTimes; ++i)
        oneTimes.push_back(ctx.insert(OneTimeTransaction::create(
            { .title = i % 10 == 0 ? QStringLiteral("Разовая %1").arg(i) : titles[pick(int(titles.size()))],
              .amount = Decimal(pick(2000000)) / Decimal(100), .date = start.addDays(qint64(i) * days / size.oneTimes),
              .isIncome = i % 5 == 0, .category = categories[pick(int(categories.size()))], .note = QString() },
            start)));

    for (int day = 0; day < days; ++day) {
        for (int k = 0; k < size.spendingPerDay; ++k) {
            // Numbers the purchases across all days, so the numbered titles don't repeat.
            const int i = day * size.spendingPerDay + k;
            const bool planned = k % 3 != 0;
            const int budget = k % size.budgetsPerMonth;
            QString note;
            // The first purchase of a day is unplanned, as 0 % 3 is 0, so this note doesn't take
            // the place of a budget note. The days step through the one-time transactions and
            // start over when these run out. Other unplanned purchases have no note.
            if (k == 0)
                note = QStringLiteral("onetime-") + oneTimes[std::size_t(day) % oneTimes.size()]->identity();
            else if (planned)
                note = QStringLiteral("budget:") + budgetNames[budget % budgetNames.size()];
            // Purchases are 20 minutes apart from 09:00: the thirtieth is at 18:40. From 46 a day
            // on they would run into the next day. Amounts go from 1.00 to 5,000.99.
            ctx.insert(SpendingRecord::create(
                { .title = i % 10 == 0 ? QStringLiteral("Покупка %1").arg(i) : titles[pick(int(titles.size()))],
                  .amount = Decimal(100 + pick(500000)) / Decimal(100),
                  .date = start.addSecs(qint64(day) * 86400 + k * 1200),
                  .category = categories[pick(int(categories.size()))],
                  .budgetCategory = planned ? std::optional<QString>(categories[budget % categories.size()]) : std::nullopt,
                  .isPlanned = planned,
                  .note = note },
                start));
        }
    }
}

/// Records of every kind in the store.
inline int recordCount(const ModelContext &ctx)
{
    int n = 0;
    // Counts on the kinds being numbered from 0 without gaps.
    for (int k = 0; k < recordKindCount; ++k)
        n += int(ctx.records(static_cast<RecordKind>(k)).size());
    return n;
}

} // namespace tarvelo::bench
