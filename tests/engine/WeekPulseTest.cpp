/*
 * Checks the weekly pulse: how much was spent since the start of the week and how much the active
 * budgets allow for a week. weekPulse() takes spending, budgets, a flag that adds installments to
 * the spent sum, a flag for weeks that begin on Monday, and the current time. The first two tests
 * vary the spending and the flags, the last one the budgets.
 */
#include "engine/AnalyticsEngine.h"

#include "EngineFixture.h"

namespace tarvelo {
namespace {

using WeekPulseTest = test::EngineFixture;

// Amounts are powers of two, 1 on the 2nd up to 2^18 on the 20th, so each sum belongs to one set
// of days and a start wrong by a single day cannot pass.
TEST_P(WeekPulseTest, WeekStart)
{
    // 10 March 2025 is a Monday; each record's amount marks its day.
    for (int day = 2; day <= 20; ++day)
        spending.push_back(spend(Decimal(1 << (day - 2)), at(2025, 3, day, 23, 30)));
    // Expected sum from the first day of the week to the last record on the 20th, including the
    // days after today.
    auto spentFrom = [&](int firstDay) {
        Decimal sum;
        for (int day = firstDay; day <= 20; ++day)
            sum += Decimal(1 << (day - 2));
        return sum;
    };
    // With the Monday flag off the week is today and the six days before it: the 12th starts on
    // the 6th. With it on, Sunday the 9th still belongs to the week of the 3rd.
    struct Case {
        int today;
        bool monday;
        int firstDay;
    };
    // Monday start on a Monday and on a Sunday; a rolling week on a Wednesday (from Thursday).
    for (const Case &c : { Case { 10, true, 10 }, Case { 16, true, 10 }, Case { 15, true, 10 }, Case { 12, false, 6 },
                           Case { 9, true, 3 } }) {
        SCOPED_TRACE(c.today);
        const WeekPulse p = AnalyticsEngine::weekPulse(spending, {}, true, c.monday, at(2025, 3, c.today, 8), cal);
        EXPECT_EQ(p.householdSpent, spentFrom(c.firstDay)); // later records count too
        EXPECT_EQ(p.spent, p.householdSpent);
        EXPECT_EQ(p.installmentSpent, Decimal(0));
    }
}

// Savings of 100 enter no sum. Installments need the exact category name, so the lower-case 5 is
// household money: 5 + 7 = 12, or 42 with the 30 of installments added.
TEST_P(WeekPulseTest, Categories)
{
    spending = { spend(100, at(2025, 3, 11), "Накопление"),
                                                         spend(30, at(2025, 3, 11), "Рассрочка"),
                                                         spend(5, at(2025, 3, 12), "рассрочка"),
                                                         spend(7, at(2025, 3, 12), "Еда") };
    const WeekPulse with = AnalyticsEngine::weekPulse(spending, {}, true, true, at(2025, 3, 12, 8), cal);
    EXPECT_EQ(with.installmentSpent, Decimal(30));
    EXPECT_EQ(with.householdSpent, Decimal(12));
    EXPECT_EQ(with.spent, Decimal(42));
    const WeekPulse without = AnalyticsEngine::weekPulse(spending, {}, false, true, at(2025, 3, 12, 8), cal);
    // The flag changes only the combined sum; the installments are still reported on their own.
    EXPECT_EQ(without.installmentSpent, Decimal(30));
    EXPECT_EQ(without.spent, Decimal(12));
}

// Each budget that runs today adds its weekly share. Activity goes by day, so the one that starts
// at 20:00 counts at 08:00, and so does the one that ended at 00:01 today.
TEST_P(WeekPulseTest, PlanFromBudgetsActiveToday)
{
    const QDateTime now = at(2025, 3, 12, 8);
    EXPECT_EQ(AnalyticsEngine::weekPulse({}, {}, true, true, now, cal).plan, Decimal(0));
    budgets = {
        budget(700, 0, at(2025, 3, 10), at(2025, 3, 16)),             // Monday to Sunday: 700
        budget(300, 0, at(2025, 3, 1), at(2025, 3, 30)),              // 30 days: 70
        budget(10, 0, at(2025, 3, 12, 20), at(2025, 3, 12, 21)),      // today only: 70
        budget(1, 0, at(2025, 3, 5), at(2025, 3, 12, 0, 1)),          // ends today: 7 / 8 days
        budget(1000, 0, at(2025, 3, 1), at(2025, 3, 11, 23, 59)),     // ended yesterday
        budget(1000, 0, at(2025, 3, 13), at(2025, 3, 20)),            // starts tomorrow
    };
    // 700 + 70 + 70 make 840. The budget of 1 runs from the 5th to the 12th, eight days, and adds
    // 7/8.
    EXPECT_EQ(AnalyticsEngine::weekPulse({}, budgets, true, true, now, cal).plan,
              Decimal(840) + Decimal(7) / Decimal(8));
}

INSTANTIATE_TEST_SUITE_P(Zones, WeekPulseTest, ::testing::ValuesIn(test::testZones()), test::ZoneName());

} // namespace
} // namespace tarvelo
