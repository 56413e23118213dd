/*
 * Checks the money figures of a whole home at one moment. A test fills the fixture's record lists,
 * compute passes them on with the moment and the calendar, and the snapshot gives the next payday,
 * the free balance up to it, the upcoming expenses and the budgets of today. The window runs from
 * today through payday, both included, and falls back to 30 days when no income is in reach.
 * Budgets are held back by their totals, so spending that a budget took must not be subtracted a
 * second time.
 */
#include "engine/BudgetSnapshot.h"

#include "EngineFixture.h"

namespace tarvelo {
namespace {

class BudgetSnapshotTest : public test::EngineFixture {
protected:
    // The lists are read at the call, so a test may change one and compute again.
    BudgetSnapshot compute(const QDateTime &now) const
    {
        return BudgetSnapshot::compute(incomes, expenses, budgets, oneTimes, spending, now, cal);
    }
};

TEST_P(BudgetSnapshotTest, WholeHomeFigures)
{
    const QDateTime now = at(2025, 3, 10, 14); // payday is the 20th
    incomes = { income("Зарплата", 100000, 20), income("Пенсия", 5000, 25, Recurrence::monthly, {}, false) };
    expenses = { expense("Аренда", 30000, 15), expense("Спортзал", 2000, 12, Recurrence::monthly, {}, false),
                 expense("Налог", 4000, 20, Recurrence::yearly, at(2024, 3, 20, 18)) };
    // One-time records are cut at the moment, not the day: the 7000 dated 08:00 has passed by
    // 14:00 and is left out, while the refund at 22:00 on payday still counts.
    oneTimes = { oneTime("Ремонт", 5000, at(2025, 3, 12, 9), false), oneTime("Вчерашнее", 7000, at(2025, 3, 10, 8), false),
                 oneTime("Возврат", 2000, at(2025, 3, 20, 22), true), oneTime("После", 900, at(2025, 3, 21), false) };
    // The February budget ended before today and no longer holds money back.
    budgets = { budget(20000, 5000, at(2025, 3, 1), at(2025, 3, 31, 12), "Еда", "Продукты"),
                budget(9000, 1000, at(2025, 2, 1), at(2025, 2, 28), "Февраль"),
                budget(8000, 0, at(2025, 3, 25), at(2025, 4, 5), "Поездка"),
                budget(600, 0, at(2025, 3, 20, 23), at(2025, 3, 22), "С зарплаты") };
    // Spending goes by the day instead: 00:05 today is in although it is before now, and so is
    // 23:59 on payday. The 1000 is left out because its budget already holds back 20000.
    spending = { spend(300, at(2025, 3, 10, 0, 5)), spend(200, at(2025, 3, 20, 23, 59)), spend(999, at(2025, 3, 21)),
                 spend(888, at(2025, 3, 9, 23, 59)), spend(1000, at(2025, 3, 11), "Еда", true, "budget:Еда") };

    // A budget starting inside the window holds back its total, even late on payday: the 600 is
    // in, the 8000 starting on the 25th is not. The food budget counts as 20000, not as the 15000
    // remaining.
    const BudgetSnapshot s = compute(now);
    EXPECT_EQ(s.nextIncomeTitle, "Зарплата");
    EXPECT_EQ(s.nextIncomeAmount, Decimal(100000));
    EXPECT_EQ(s.daysUntilPayday, 10);
    // (100000 + 2000) - (30000 + 4000 + 5000) - (20000 + 600) - (300 + 200)
    EXPECT_EQ(s.freeBalance, Decimal(41900));

    ASSERT_EQ(s.upcomingExpenses.size(), 3u);
    EXPECT_EQ(s.upcomingExpenses[0].title, "Ремонт");
    // The hour of 09:00 is dropped. One-time and recurring expenses share one list, ordered by
    // date.
    EXPECT_EQ(s.upcomingExpenses[0].date, dayStart(2025, 3, 12));
    EXPECT_EQ(s.upcomingExpenses[0].daysUntil, 2);
    EXPECT_EQ(s.upcomingExpenses[1].title, "Аренда");
    EXPECT_EQ(s.upcomingExpenses[1].daysUntil, 5);
    EXPECT_EQ(s.upcomingExpenses[2].title, "Налог"); // due on payday itself
    EXPECT_EQ(s.upcomingExpenses[2].daysUntil, 10);
    EXPECT_NE(s.upcomingExpenses[0].id, s.upcomingExpenses[1].id);

    // A budget needs to run today to be listed, so the one starting on payday lowers the free
    // balance but has no entry here.
    ASSERT_EQ(s.activeBudgets.size(), 1u);
    const ActiveBudgetInfo &food = s.activeBudgets[0];
    EXPECT_EQ(food.title, "Еда");
    EXPECT_EQ(food.category, "Продукты");
    EXPECT_EQ(food.remaining, Decimal(15000));
    EXPECT_EQ(food.daysLeft, 22);
    EXPECT_EQ(food.dailyLimit, Decimal(15000) / Decimal(22));
    EXPECT_DOUBLE_EQ(food.progress, 0.25);
    EXPECT_EQ(s.totalDailyLimit, food.dailyLimit);
}

TEST_P(BudgetSnapshotTest, NoIncomeWithinSixtyDays)
{
    // The anchor sets the date of a yearly income, not dayOfMonth: 1 May would be 52 days ahead
    // and in reach, while 15 May is 66 days ahead and is not.
    incomes = { income("Премия", 50000, 1, Recurrence::yearly, at(2025, 5, 15)) };
    const BudgetSnapshot s = compute(at(2025, 3, 10, 14));
    EXPECT_EQ(s.daysUntilPayday, 30);
    // A fixed fallback title, not that of the income out of reach.
    EXPECT_EQ(s.nextIncomeTitle, "Зарплата");
    EXPECT_EQ(s.nextIncomeAmount, Decimal(0));
    EXPECT_EQ(s.freeBalance, Decimal(0));
    EXPECT_TRUE(s.activeBudgets.empty());
    EXPECT_EQ(s.totalDailyLimit, Decimal(0));

    // Sixty days ahead is still within the horizon.
    incomes = { income("Премия", 50000, 1, Recurrence::once, at(2025, 5, 9, 23)) };
    EXPECT_EQ(compute(at(2025, 3, 10, 14)).daysUntilPayday, 60);
}

TEST_P(BudgetSnapshotTest, IncomeDueTodayAndTies)
{
    // Payday is today, so the window is this single day and both incomes, 1000 and 10, enter the
    // free balance.
    incomes = { income("Зарплата", 1000, 10) };
    oneTimes = { oneTime("Кэшбэк", 10, at(2025, 3, 10, 23), true) };
    const BudgetSnapshot s = compute(at(2025, 3, 10, 14));
    EXPECT_EQ(s.daysUntilPayday, 0);
    EXPECT_EQ(s.nextIncomeTitle, "Зарплата"); // the recurring income wins the tie
    EXPECT_EQ(s.freeBalance, Decimal(1010));
}

TEST_P(BudgetSnapshotTest, BudgetDetails)
{
    const QDateTime now = at(2025, 3, 10, 14);
    // The budget ending at 01:00 today still runs at 14:00 with one day left, and 10 through 19
    // March are ten days. With no income, the 30-day window takes the totals 0, 1000, 900 and
    // 1000; the overspent budget holds back 1000, not 1500.
    budgets = { budget(0, 0, at(2025, 3, 1), at(2025, 3, 31), "Пустой"),
                budget(1000, 1500, at(2025, 3, 1), at(2025, 3, 31), "Перерасход"),
                budget(900, 0, at(2025, 3, 1), at(2025, 3, 10, 1), "До сегодня"),
                budget(1000, 0, at(2025, 3, 10, 23), at(2025, 3, 19), "Девять дней"),
                budget(500, 0, at(2025, 3, 9), at(2025, 3, 9, 23, 59), "Вчера") };
    const BudgetSnapshot s = compute(now);
    ASSERT_EQ(s.activeBudgets.size(), 4u);
    EXPECT_EQ(s.activeBudgets[0].progress, 0.0);
    EXPECT_EQ(s.activeBudgets[1].remaining, Decimal(0));
    EXPECT_EQ(s.activeBudgets[1].dailyLimit, Decimal(0));
    EXPECT_EQ(s.activeBudgets[1].progress, 1.0);
    EXPECT_EQ(s.activeBudgets[2].daysLeft, 1);
    EXPECT_EQ(s.activeBudgets[2].dailyLimit, Decimal(900));
    EXPECT_EQ(s.activeBudgets[3].daysLeft, 10);
    EXPECT_EQ(s.activeBudgets[3].dailyLimit, Decimal(100));
    EXPECT_EQ(s.totalDailyLimit, Decimal(1000));
    // The budget of yesterday holds nothing back; the four running ones hold their totals.
    EXPECT_EQ(s.freeBalance, -Decimal(2900));
}

TEST_P(BudgetSnapshotTest, TodaysLimitsAreThoseOfTheDaysStart)
{
    const QDateTime now = at(2025, 3, 10, 14);
    // The day's limit puts today's spending back before dividing. For the first budget 600 - 500 =
    // 100 was spent earlier, so (3000 - 100) / 10 = 290, while the limit from now on is (3000 -
    // 600) / 10 = 240.
    budgets = { budget(3000, 600, at(2025, 3, 10), at(2025, 3, 19), "Еда", "Продукты"),
                budget(1000, 50, at(2025, 3, 1), at(2025, 3, 10, 1), "Кино", "Отдых"),
                // Charged today by its category, though its spent amount never took the record in.
                budget(500, 0, at(2025, 3, 10), at(2025, 3, 14), "Дом", "Дом") };
    spending = { spend(100, at(2025, 3, 9, 23, 59), "Еда", true, "budget:Еда"),
                 spend(200, at(2025, 3, 10), "Еда", true, "budget:Еда"),
                 spend(300, at(2025, 3, 10, 23, 59), "Продукты", true, "", QStringLiteral("Продукты")),
                 spend(400, at(2025, 3, 11), "Еда", true, "budget:Еда"),
                 spend(50, at(2025, 3, 10, 12), "Кино", true, "budget:Кино", QStringLiteral("Продукты")),
                 spend(100, at(2025, 3, 10, 12), "Дом", true, "", QStringLiteral("Дом")),
                 spend(70, at(2025, 3, 10, 12), "Еда", false) };

    const BudgetSnapshot s = compute(now);
    ASSERT_EQ(s.activeBudgets.size(), 3u);
    const ActiveBudgetInfo &food = s.activeBudgets[0];
    EXPECT_EQ(food.spentToday, Decimal(500)); // yesterday's, tomorrow's and the unplanned record left out
    EXPECT_EQ(food.todayLimit, Decimal(290)); // 2900 over 10 days
    EXPECT_EQ(food.dailyLimit, Decimal(240)); // what is left now, over the same days
    const ActiveBudgetInfo &cinema = s.activeBudgets[1];
    EXPECT_EQ(cinema.spentToday, Decimal(50)); // the tag wins over the category
    EXPECT_EQ(cinema.todayLimit, Decimal(1000));
    EXPECT_EQ(cinema.dailyLimit, Decimal(950));
    const ActiveBudgetInfo &home = s.activeBudgets[2];
    EXPECT_EQ(home.spentToday, Decimal(100));
    // Here 0 - 100 would make the earlier spending negative and the limit 600 / 5 = 120; held at 0
    // it stays 500 / 5 = 100.
    EXPECT_EQ(home.todayLimit, Decimal(100)); // earlier spending never counts below 0
    EXPECT_EQ(s.totalDailyLimit, Decimal(1290));
    // The sum is held at 0, not each budget: food is 210 over its limit, and this comes off what
    // the cinema budget leaves. Cutting each budget at 0 would give 950.
    EXPECT_EQ(s.allowance, Decimal(740)); // (290 + 1000 + 100) - (500 + 50 + 100)

    // Spending beyond the day's limits leaves nothing, never less.
    spending.push_back(spend(2000, at(2025, 3, 10, 20), "Кино", true, "budget:Кино"));
    // The limits still add up to 1390 against 2650 spent today, so the difference is negative and
    // becomes 0.
    EXPECT_EQ(compute(now).allowance, Decimal(0));
}

// The free money takes the spending of its days that no budget took, however it is stored: a
// record saved planned while no budget ran, or before the budget it names was made, is in no
// budget's total and would fall out of every figure. The shopping list and a month's booking
// plan their records themselves.
TEST_P(BudgetSnapshotTest, SpendingNoBudgetTookIsOutsideThePlan)
{
    struct Case {
        const char *name;
        const char *note;
        const char *budgetCategory; ///< null: none
        bool planned;
        int dayOffset;
        bool budgetMadeAfter; ///< «Еда» made after the record
        int free;
        int allowance;
    };
    const char *installment = "installment-InstallmentPlan/00000000000000000000000000000001-2025-3";
    // A record that touches nothing leaves 47000 and 300. The 100 lowers the allowance to 200 when
    // a budget took it today, or the free balance to 46900 when none did and its day is in the
    // window. The shopping and installment records are told apart by their notes and lower
    // neither.
    const Case cases[] = {
        { "taken by the budget it names", "budget:Еда", "Еда", true, 0, false, 47000, 200 },
        { "taken by its category's budget", "", "Еда", true, 0, false, 47000, 200 },
        { "naming a budget made after it", "budget:Еда", "Еда", true, 0, true, 46900, 300 },
        { "of a category whose budget was made after it", "", "Еда", true, 0, true, 46900, 300 },
        { "planned while no budget ran", "", nullptr, true, 0, false, 46900, 300 },
        { "naming a budget that ended yesterday", "budget:Подарки", "Подарки", true, 0, false, 46900, 300 },
        { "outside the plan", "", nullptr, false, 0, false, 46900, 300 },
        { "a purchase no budget took", "shopping-ShoppingItem/00000000000000000000000000000002", "Быт", true, 0,
          false, 47000, 300 },
        { "an installment payment", installment, nullptr, true, 0, false, 47000, 300 },
        { "tomorrow, taken", "budget:Еда", "Еда", true, 1, false, 47000, 300 },
        { "tomorrow, planned while no budget ran", "", nullptr, true, 1, false, 46900, 300 },
        { "yesterday, outside the window", "", nullptr, false, -1, false, 47000, 300 },
    };
    const QDateTime now = at(2025, 3, 10, 14); // payday is the 20th
    incomes = { income("Зарплата", 50000, 20) };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 50 000 - 3 000 held by «Еда» (300 a day); «Подарки» ended before the window.
        const auto food = [this] { return budget(3000, 0, at(2025, 3, 10), at(2025, 3, 19), "Еда", "Еда"); };
        const FlexibleBudget *gifts = budget(1000, 0, at(2025, 3, 1), at(2025, 3, 9), "Подарки", "Подарки");
        const FlexibleBudget *madeBefore = c.budgetMadeAfter ? nullptr : food();
        // The plain category is «Еда» in every row and ties the record to no budget, as the rows
        // with a null budgetCategory show.
        const SpendingRecord *record
            = spend(100, cal.addingDays(c.dayOffset, dayStart(2025, 3, 10)), "Еда", c.planned,
                    QString::fromUtf8(c.note),
                    c.budgetCategory ? std::optional<QString>(QString::fromUtf8(c.budgetCategory)) : std::nullopt);
        // Moves the stamp past the record, so a budget made below is a minute younger than it. One
        // made before the record shares its stamp, and equal stamps still let the budget take it.
        created = created.addSecs(60);
        // Records of earlier rows stay in the store, but compute is not given them.
        budgets = { gifts, madeBefore ? madeBefore : food() };
        spending = { record };
        const BudgetSnapshot s = compute(now);
        EXPECT_EQ(s.freeBalance, Decimal(c.free));
        EXPECT_EQ(s.allowance, Decimal(c.allowance));
    }
}

TEST_P(BudgetSnapshotTest, AcrossTheSummerTimeChange)
{
    // New York moves its clocks on 9 March 2025; the day count stays a calendar count.
    incomes = { income("Зарплата", 1000, 12) };
    expenses = { expense("Связь", 10, 9) };
    // The expense's day begins half an hour later, yet it counts as one day ahead, because dates
    // are compared and not hours.
    const BudgetSnapshot s = compute(at(2025, 3, 8, 23, 30));
    EXPECT_EQ(s.daysUntilPayday, 4);
    ASSERT_EQ(s.upcomingExpenses.size(), 1u);
    EXPECT_EQ(s.upcomingExpenses[0].daysUntil, 1);
    EXPECT_EQ(s.upcomingExpenses[0].date, dayStart(2025, 3, 9));
}

// Runs each TEST_P above once per test zone; without this line none of them would run.
INSTANTIATE_TEST_SUITE_P(Zones, BudgetSnapshotTest, ::testing::ValuesIn(test::testZones()), test::ZoneName());

} // namespace
} // namespace tarvelo
