/*
 * Checks the savings plan, which says how many months a goal needs and how much each takes, and
 * the weekly share of a budget. savingsPlan() returns an optional, so tests first assert that a
 * plan exists and only then read it. A positive monthly amount decides the number of months;
 * without one the target date does. The numeric limits are tested in a table of decimal strings,
 * because the month count is a 64-bit integer while amounts may be far larger.
 */
#include "engine/AnalyticsEngine.h"

#include "EngineFixture.h"

#include <limits>

namespace tarvelo {
namespace {

using SavingsPlanTest = test::EngineFixture;

// A plan needs something left to save and a way to spread it. A goal that is reached or exceeded
// gives none even with a date and an amount, and neither does an open goal with no date and an
// amount that is zero or absent.
TEST_P(SavingsPlanTest, NoPlanWhenNothingIsMissingOrNothingIsGiven)
{
    const QDateTime now = at(2025, 3, 15, 10);
    const std::optional<QDateTime> date = at(2025, 12, 1);
    EXPECT_FALSE(AnalyticsEngine::savingsPlan(10000, 10000, date, Decimal(3000), now, cal));
    EXPECT_FALSE(AnalyticsEngine::savingsPlan(10000, 12000, date, Decimal(3000), now, cal));
    EXPECT_FALSE(AnalyticsEngine::savingsPlan(10000, 0, std::nullopt, Decimal(0), now, cal));
    EXPECT_FALSE(AnalyticsEngine::savingsPlan(10000, 0, std::nullopt, std::nullopt, now, cal));
}

// The months are the remainder divided by the amount, rounded up: 9000 / 3000 is 3, 10000 / 3000
// is 4, and 20000 a month still takes one whole month. The last row adds a date in 2030, which is
// ignored in favour of the amount.
TEST_P(SavingsPlanTest, ByMonthlyAmount)
{
    const QDateTime now = at(2025, 3, 15, 10);
    struct Case {
        int saved;
        int monthly;
        bool withDate;
        qint64 months;
    };
    for (const Case &c : { Case { 1000, 3000, false, 3 }, Case { 0, 3000, false, 4 }, Case { 0, 20000, false, 1 },
                           Case { 1000, 3000, true, 3 } }) {
        SCOPED_TRACE(c.saved + c.monthly);
        const std::optional<QDateTime> date = c.withDate ? std::optional(at(2030, 1, 1)) : std::nullopt;
        const auto plan = AnalyticsEngine::savingsPlan(10000, c.saved, date, Decimal(c.monthly), now, cal);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->monthsNeeded, c.months);
        EXPECT_EQ(plan->monthlyNeeded, Decimal(c.monthly));
        EXPECT_EQ(plan->remaining, Decimal(10000 - c.saved));
        // The plan sets its own date here: today plus the months, at the start of that day. Three
        // months from 15 March at 10:00 give midnight of 15 June.
        EXPECT_EQ(plan->targetDate, cal.startOfDay(QDate(2025, 3, 15).addMonths(int(c.months))));
    }
    // The month is clamped: 31 January + 1 month is 28 February.
    const auto clamped = AnalyticsEngine::savingsPlan(100, 0, std::nullopt, Decimal(100), at(2025, 1, 31, 20), cal);
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->targetDate, dayStart(2025, 2, 28));
}

// A month counts as 30 days and a started one counts whole: 31 days give 2 months, 91 give 4. A
// deadline today or already past gives 1, which also keeps the division of the amount away from
// zero.
TEST_P(SavingsPlanTest, ByDeadline)
{
    const QDateTime now = at(2025, 3, 1, 10); // spans the New York change to summer time
    struct Case {
        int days;
        qint64 months;
    };
    for (const Case &c : { Case { 30, 1 }, Case { 31, 2 }, Case { 90, 3 }, Case { 91, 4 }, Case { 0, 1 }, Case { -1, 1 } }) {
        SCOPED_TRACE(c.days);
        const QDate d = QDate(2025, 3, 1).addDays(c.days);
        // The target is at 09:00 and now at 10:00, so 31 calendar days hold fewer than 31 full
        // days of hours. The expected 2 months hold only if dates are subtracted, not instants.
        const QDateTime target = cal.date(d.year(), d.month(), d.day(), 9);
        // A monthly amount of zero counts as not given, so the date decides.
        const auto plan = AnalyticsEngine::savingsPlan(9000, 0, target, Decimal(0), now, cal);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->monthsNeeded, c.months);
        EXPECT_EQ(plan->monthlyNeeded, Decimal(9000) / Decimal(c.months));
        // The given date comes back with its time, unlike the date computed from a monthly amount.
        EXPECT_EQ(plan->targetDate, target);
        EXPECT_EQ(plan->remaining, Decimal(9000));
    }
}

// The share is the total divided by the days of the budget, both ends included, times seven: 5000
// / 10 × 7 = 3500. At least one day is assumed, so a budget that ends before it starts gives 100 ×
// 7 = 700.
TEST_P(SavingsPlanTest, WeeklyShare)
{
    struct Case {
        QDateTime start;
        QDateTime end;
        int total;
        Decimal share;
    };
    const std::vector<Case> cases {
        { at(2025, 3, 3, 18), at(2025, 3, 3, 9), 100, 700 },    // one day
        { at(2025, 3, 1), at(2025, 3, 10, 23), 5000, 3500 },    // ten days
        { at(2025, 3, 10), at(2025, 3, 1), 100, 700 },          // ends before it starts
        { at(2025, 3, 3), at(2025, 3, 9), 700, 700 },           // Monday to Sunday
        { at(2025, 3, 1), at(2025, 3, 30), 300, 70 },           // thirty days, across summer time
    };
    for (const Case &c : cases) {
        const FlexibleBudget *b = budget(c.total, 0, c.start, c.end);
        EXPECT_EQ(AnalyticsEngine::weeklyShare(*b, cal), c.share) << c.total;
    }
}

// The quotient must be rounded up in exact decimals. 9223372036854775806.5 rounds up to the
// largest 64-bit value and still fits, while 4611686018427387903.75 / 0.5 rounds up to one more
// and is held at that value instead of wrapping.
TEST_P(SavingsPlanTest, MonthsNeededIsExactOverSixtyFourBitsAndSaturatesOnlyBeyond)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    struct Case {
        // Amounts are kept as text, since a double literal would lose the digits these rows depend
        // on.
        const char *remaining;
        const char *monthly;
        qint64 months;
    };
    const Case cases[] = {
        { "10", "3", 4 },
        // 150 000 / 7 as stored: 7 and a unit in the last digit are 7 months, a real excess is not
        { "150000", "21428.571428571428571428571428571428571", 7 },
        { "150000.00000000000000000001", "21428.571428571428571428571428571428571", 8 },
        { "200000", "66666.666666666666666666666666666666667", 3 },
        { "9007199254740993", "1", 9007199254740993 }, // 2^53 + 1: a double says 2^53
        { "9223372036854775806", "1", largest - 1 },
        { "9223372036854775806.5", "1", largest },
        { "9223372036854775807", "1", largest },
        { "18446744073709551614", "2", largest },
        { "4611686018427387903.75", "0.5", largest },
        { "9223372036854775808", "1", largest }, // beyond: saturates
        { "1000000000000000000000000000000", "3", largest },
    };
    const QDateTime now = at(2025, 3, 15, 10);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.remaining) + " / " + c.monthly);
        // The parse result is dereferenced unchecked, so each string in the table has to be a
        // valid decimal.
        const Decimal remaining = *Decimal::parse(std::string_view(c.remaining));
        const auto plan = AnalyticsEngine::savingsPlan(remaining, 0, std::nullopt,
                                                       *Decimal::parse(std::string_view(c.monthly)), now, cal);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->monthsNeeded, c.months);
        EXPECT_EQ(plan->remaining, remaining);
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, SavingsPlanTest, ::testing::ValuesIn(test::testZones()), test::ZoneName());

} // namespace
} // namespace tarvelo
