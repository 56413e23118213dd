#pragma once

#include "engine/BudgetSnapshot.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/OneTimeTransaction.h"
#include "model/RecordViews.h"
#include "model/SpendingLedger.h"
#include "model/SpendingMirrors.h"
#include "model/SpendingRecord.h"
#include "platform/store/ModelContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <ostream>

namespace tarvelo::test {

/// A small household as a user makes it, in the local time of `calendar`: pay of 10 000 on the
/// 5th; the budget "Еда" (3 000, 30 May to 8 June) made on 29 May, "Кафе" (700, 1 to 7 June)
/// made on 1 June at 08:00; then spending through the ledger, each made when it is saved:
///   31 May 18:00  «Продукты» 300, planned for "Еда"
///    1 June 09:00 «Хлеб» 200, planned for "Еда"
///    1 June 10:00 «Кофе» 140, planned by the category "Кафе" alone
///    1 June 10:30 «Такси» 500, outside the plan
/// «Кофе» lies on a day that began before "Кафе" was made, but was saved after it.
inline void fillBudgetHousehold(ModelContext &store, const Calendar &calendar, PushScheduler &push)
{
    const auto at = [&calendar](int month, int day, int hour, int minute = 0) {
        return calendar.date(2025, month, day, hour, minute);
    };
    store.insert(Income::create({ .title = QStringLiteral("Зарплата"), .amount = Decimal(10000), .dayOfMonth = 5,
                                  .anchorDate = at(5, 5, 0) },
                                at(5, 1, 9)));
    store.insert(FlexibleBudget::create({ .title = QStringLiteral("Еда"), .totalAmount = Decimal(3000),
                                          .startDate = calendar.startOfDay(QDate(2025, 5, 30)),
                                          .endDate = calendar.startOfDay(QDate(2025, 6, 8)),
                                          .category = QStringLiteral("Продукты") },
                                        at(5, 29, 10)));
    store.insert(FlexibleBudget::create({ .title = QStringLiteral("Кафе"), .totalAmount = Decimal(700),
                                          .startDate = calendar.startOfDay(QDate(2025, 6, 1)),
                                          .endDate = calendar.startOfDay(QDate(2025, 6, 7)),
                                          .category = QStringLiteral("Кафе") },
                                        at(6, 1, 8)));
    struct Spend {
        const char *title;
        int amount;
        QDateTime made;
        std::optional<QString> budgetCategory, budgetTitle;
        bool planned;
    };
    const Spend spends[] = {
        { "Продукты", 300, at(5, 31, 18), QStringLiteral("Продукты"), QStringLiteral("Еда"), true },
        { "Хлеб", 200, at(6, 1, 9), QStringLiteral("Продукты"), QStringLiteral("Еда"), true },
        { "Кофе", 140, at(6, 1, 10), QStringLiteral("Кафе"), std::nullopt, true },
        { "Такси", 500, at(6, 1, 10, 30), std::nullopt, std::nullopt, false },
    };
    for (const Spend &s : spends) {
        const LedgerScope scope { .context = store, .calendar = calendar, .now = s.made, .push = push };
        SpendingMirrors::recordSpendToday(QString::fromUtf8(s.title), Decimal(s.amount),
                                          s.budgetCategory.value_or(QStringLiteral("Транспорт")), s.budgetCategory,
                                          s.budgetTitle, s.planned, s.made, scope);
    }
}

/// When the household's figures are read, and when a pull or restore brings it in: after every
/// record was made, on the same day.
inline QDateTime householdNow(const Calendar &calendar)
{
    return calendar.date(2025, 6, 1, 12);
}

/// What the home screen shows of a store, and where each spending is charged.
struct HomeFigures {
    Decimal allowance;   ///< «Сегодня осталось»
    Decimal freeBalance; ///< «Свободно после обязательного»
    QStringList spent;   ///< "budget: spent amount", by title
    QStringList charges; ///< "record → budget that took it" ("—": none), by title

    friend bool operator==(const HomeFigures &, const HomeFigures &) = default;
    friend void PrintTo(const HomeFigures &f, std::ostream *os)
    {
        *os << "allowance " << f.allowance.toStdString() << ", free " << f.freeBalance.toStdString() << ", spent ["
            << f.spent.join(QStringLiteral("; ")).toStdString() << "], charges ["
            << f.charges.join(QStringLiteral("; ")).toStdString() << "]";
    }
};

/// "budget: spent amount" of each budget, by title.
inline QStringList budgetsSpent(const ModelContext &store)
{
    QStringList spent;
    for (const FlexibleBudget *budget : store.fetch<FlexibleBudget>())
        spent << budget->title() + QStringLiteral(": ") + budget->spentAmount().toString();
    spent.sort();
    return spent;
}

/// The figures of `store` at `now`, read as the home screen reads them.
inline HomeFigures homeFigures(const ModelContext &store, const Calendar &calendar, const QDateTime &now)
{
    const std::vector<const FlexibleBudget *> budgets = constView(store.fetch<FlexibleBudget>());
    const std::vector<const SpendingRecord *> spending = constView(store.fetch<SpendingRecord>());
    const BudgetSnapshot snapshot = BudgetSnapshot::compute(
        constView(store.fetch<Income>()), constView(store.fetch<FixedExpense>()), budgets,
        constView(store.fetch<OneTimeTransaction>()), spending, now, calendar);
    HomeFigures f { .allowance = snapshot.allowance, .freeBalance = snapshot.freeBalance,
                    .spent = budgetsSpent(store), .charges = {} };
    for (const SpendingRecord *record : spending) {
        std::vector<const FlexibleBudget *> running;
        for (const FlexibleBudget *budget : budgets)
            if (budget->runsOn(record->date(), calendar))
                running.push_back(budget);
        const FlexibleBudget *charged = SpendingLedger::chargedBudget(*record, running);
        f.charges << record->title() + QStringLiteral(" → ") + (charged ? charged->title() : QStringLiteral("—"));
    }
    f.charges.sort();
    return f;
}

/// The household's figures, worked by hand. Today's limits are what each budget had left when
/// the day began over its days left: "Еда" (3000 - 300) / 8 = 337.5, "Кафе" 700 / 7 = 100;
/// less today's 200 + 140 taken, 97.5 remain. Free: 10000 - (3000 + 700) - 500 outside the plan.
inline HomeFigures budgetHouseholdFigures()
{
    return { .allowance = *Decimal::parse(std::string_view("97.5")),
             .freeBalance = Decimal(5800),
             .spent = { QStringLiteral("Еда: 500"), QStringLiteral("Кафе: 140") },
             .charges = { QStringLiteral("Кофе → Кафе"), QStringLiteral("Продукты → Еда"), QStringLiteral("Такси → —"),
                          QStringLiteral("Хлеб → Еда") } };
}

/// Which creation times a snapshot is stripped of: another client writes none for budgets.
enum class Stripped { Nothing, BudgetTimes, SpendingTimes, Both };

inline const char *strippedName(Stripped s)
{
    switch (s) {
    case Stripped::Nothing: return "nothing";
    case Stripped::BudgetTimes: return "budget_times";
    case Stripped::SpendingTimes: return "spending_times";
    case Stripped::Both: return "both";
    }
    return "?";
}

inline void PrintTo(Stripped s, std::ostream *os)
{
    *os << strippedName(s);
}

inline bool stripsBudgets(Stripped s)
{
    return s == Stripped::BudgetTimes || s == Stripped::Both;
}
inline bool stripsSpending(Stripped s)
{
    return s == Stripped::SpendingTimes || s == Stripped::Both;
}

/// The snapshot object `bytes` with "createdAt" taken from the arrays `stripped` names.
inline QJsonObject strippedSnapshot(const QByteArray &bytes, Stripped stripped)
{
    QJsonObject root = QJsonDocument::fromJson(bytes).object();
    for (const auto &[key, strip] : { std::pair { QStringLiteral("budgets"), stripsBudgets(stripped) },
                                      std::pair { QStringLiteral("spending"), stripsSpending(stripped) } }) {
        if (!strip)
            continue;
        QJsonArray records = root.value(key).toArray();
        for (qsizetype i = 0; i < records.size(); ++i) {
            QJsonObject record = records.at(i).toObject();
            EXPECT_TRUE(record.contains(QStringLiteral("createdAt"))) << key.toStdString();
            record.remove(QStringLiteral("createdAt"));
            records.replace(i, record);
        }
        root.insert(key, records);
    }
    return root;
}

/// Whether every record of `key` in the snapshot `bytes` carries "createdAt".
inline std::vector<bool> carriesCreationTimes(const QByteArray &bytes, const QString &key)
{
    std::vector<bool> out;
    for (const QJsonValue &record : QJsonDocument::fromJson(bytes).object().value(key).toArray())
        out.push_back(record.toObject().contains(QStringLiteral("createdAt")));
    return out;
}

} // namespace tarvelo::test
