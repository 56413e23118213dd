/*
 * Checks the figures a budget yields for one day: whether it runs, its days left, its daily limit
 * and its progress. Each test stores a budget through the fixture, turns a moment into a one-day
 * DayGrid and hands both to build, which returns nothing when the budget does not run on that day.
 * The suite repeats in every test zone.
 */
#include "engine/ActiveBudgetInfo.h"

#include "platform/DayGrid.h"

#include "EngineFixture.h"

#include <ostream>

namespace tarvelo {
namespace {

/// A budget given by its days relative to 10 March 2025 and the hour of its end.
struct BudgetCase {
    const char *name;
    const char *total;
    const char *spent;
    int firstDay; ///< offset from 10 March
    int lastDay;
    int lastHour;
    // When false, build must return nothing and the loop skips the columns below.
    bool runs;
    int daysLeft;
    // Text, so that dec can give a decimal with more digits than a double holds.
    const char *dailyLimit;
    double progress;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BudgetCase.
void PrintTo(const BudgetCase &c, std::ostream *os) { *os << c.name; }

class ActiveBudgetInfoTest : public test::EngineFixture {
protected:
    [[nodiscard]] DayGrid today(const QDateTime &now) const
    {
        const QDate day = cal.dateOf(now);
        return DayGrid(cal, day, day);
    }
};

TEST_P(ActiveBudgetInfoTest, FiguresOfTheDay)
{
    // Both end days count whatever the hour: offsets -3 to 6 leave days 0 through 6, so seven.
    // Overspending stops at a limit of 0 and a progress of 1, and a total of 0 gives progress 0
    // instead of a division by zero.
    const BudgetCase cases[] = {
        { "ends today at midnight", "900", "0", -9, 0, 0, true, 1, "900", 0.0 },
        { "ends today late", "900", "300", -9, 0, 23, true, 1, "600", 1.0 / 3 },
        { "starts late today, ten days", "1000", "0", 0, 9, 0, true, 10, "100", 0.0 },
        { "overspent", "10000", "12000", -3, 6, 0, true, 7, "0", 1.0 },
        { "spent in full", "700", "700", -3, 6, 0, true, 7, "0", 1.0 },
        { "no total", "0", "0", -3, 6, 0, true, 7, "0", 0.0 },
        { "thirds stay exact", "1000", "0", 0, 2, 0, true, 3, "333.33333333333333333333333333333333333", 0.0 },
        { "ended yesterday", "500", "0", -5, -1, 23, false, 0, "", 0.0 },
        { "starts tomorrow", "500", "0", 1, 5, 0, false, 0, "", 0.0 },
        { "inverted range", "500", "0", 3, -3, 0, false, 0, "", 0.0 },
    };
    const QDateTime now = at(2025, 3, 10, 14);
    for (const BudgetCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        const QDate first = QDate(2025, 3, 10).addDays(c.firstDay);
        const QDate last = QDate(2025, 3, 10).addDays(c.lastDay);
        const FlexibleBudget *b = budget(dec(c.total), dec(c.spent), dayStart(first.year(), first.month(), first.day()),
                                         at(last.year(), last.month(), last.day(), c.lastHour), QString::fromUtf8(c.name));
        const std::optional<ActiveBudgetInfo> info = ActiveBudgetInfo::build(*b, today(now));
        ASSERT_EQ(info.has_value(), c.runs);
        if (!info)
            continue;
        EXPECT_EQ(info->identity, b->identity());
        EXPECT_EQ(info->title, b->title());
        EXPECT_EQ(info->category, b->category());
        EXPECT_EQ(info->remaining, b->remaining());
        EXPECT_EQ(info->daysLeft, c.daysLeft);
        EXPECT_EQ(info->dailyLimit, dec(c.dailyLimit));
        EXPECT_DOUBLE_EQ(info->progress, c.progress);
    }
}

TEST_P(ActiveBudgetInfoTest, EveryBuildHasANewId)
{
    const FlexibleBudget *b = budget(1000, 0, at(2025, 3, 1), at(2025, 3, 31));
    const DayGrid day = today(at(2025, 3, 10, 14));
    EXPECT_NE(ActiveBudgetInfo::build(*b, day)->id, ActiveBudgetInfo::build(*b, day)->id);
}

TEST_P(ActiveBudgetInfoTest, DaysLeftCountCalendarDaysAcrossTheSummerTimeChange)
{
    // New York moves its clocks on 9 March 2025: 8 March through 12 March are five days.
    const FlexibleBudget *b = budget(500, 0, at(2025, 3, 1), dayStart(2025, 3, 12));
    // In New York the start of 12 March is 95 hours after the start of 8 March, not 96. Counting
    // whole 24-hour spans would give 3 plus today, so 4 instead of 5.
    const std::optional<ActiveBudgetInfo> info = ActiveBudgetInfo::build(*b, today(at(2025, 3, 8, 23, 30)));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->daysLeft, 5);
    EXPECT_EQ(info->dailyLimit, Decimal(100));
}

INSTANTIATE_TEST_SUITE_P(Zones, ActiveBudgetInfoTest, ::testing::ValuesIn(test::testZones()), test::ZoneName());

} // namespace
} // namespace tarvelo
