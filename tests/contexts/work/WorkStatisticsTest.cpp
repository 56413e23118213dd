#include "WorkFixture.h"

#include "contexts/work/WorkStatistics.h"
#include "ui/money/MoneyFormatting.h"

using namespace tarvelo;

namespace tarvelo::test {
namespace {

using WorkStatisticsTest = WorkFixture;

WorkShiftMeta times(int start, int end)
{
    return { start, end, QString(), QString() };
}

TEST_P(WorkStatisticsTest, PerShiftMonth)
{
    job.rate = Decimal(3500);
    for (int d = 1; d <= 12; ++d)
        mark(at(3, d), WorkShiftKind::day, times(540, 1080));
    // Neither days off, being covered, another job, an untagged mark nor the next month count.
    mark(at(3, 20), WorkShiftKind::off, times(540, 1080));
    mark(at(3, 21), WorkShiftKind::replaced, times(540, 1080));
    mark(at(3, 22), WorkShiftKind::day, {}, "K");
    insertEntry(at(3, 23), "shift", "day", "");
    mark(at(4, 1), WorkShiftKind::day);
    insertEntry(at(3, 24, 12), "shift", "holiday", "job:J");

    const WorkMonthStats stats = monthStats(job, at(3, 15, 18), entries(), cal);
    EXPECT_EQ(stats.shifts, 12);
    EXPECT_DOUBLE_EQ(stats.hours, 108);
    EXPECT_EQ(stats.salary, Decimal(42000));
    EXPECT_EQ(formatMoney(stats.salary), QStringLiteral("42\u00A0000\u00A0₽"));

    job.rate = Decimal(0);
    EXPECT_TRUE(monthStats(job, at(3, 15), entries(), cal).salary.isZero());
    EXPECT_EQ(monthStats(job, at(2, 15), entries(), cal).shifts, 0);
}

TEST_P(WorkStatisticsTest, HourlyMonth)
{
    job.rate = Decimal(450);
    job.payMode = WorkPayMode::hourly;
    for (int d = 2; d <= 11; ++d) // ten shifts of 9 h 45 min
        mark(at(3, d), WorkShiftKind::custom, times(540, 1125));
    const WorkMonthStats stats = monthStats(job, at(3, 1), entries(), cal);
    EXPECT_EQ(stats.shifts, 10);
    EXPECT_DOUBLE_EQ(stats.hours, 97.5);
    EXPECT_EQ(formatMoney(stats.salary), QStringLiteral("43\u00A0875\u00A0₽"));

    // A night over midnight counts 12 h; a mark with unreadable details the default 9 h; the
    // first instant of the month is in it.
    mark(at(3, 20), WorkShiftKind::night, times(1200, 480));
    insertEntry(at(3, 1), "shift", "cover", "job:J\nstart=x;end=");
    const WorkMonthStats more = monthStats(job, at(3, 31, 23), entries(), cal);
    EXPECT_EQ(more.shifts, 12);
    EXPECT_DOUBLE_EQ(more.hours, 97.5 + 12 + 9);
    // Hours enter the estimate as whole minutes: 20 minutes at 450 are 150, not 149.99….
    WorkJob twenty = job;
    twenty.id = QStringLiteral("T");
    mark(at(3, 5), WorkShiftKind::custom, times(600, 620), "T");
    EXPECT_EQ(monthStats(twenty, at(3, 5), entries(), cal).salary, Decimal(150));
}

TEST_P(WorkStatisticsTest, WeeklyWindowsEndWhereTheyShould)
{
    EXPECT_EQ(weeklyShiftHours(job, entries(), now, cal), (std::array<double, 6> {}));

    mark(now, WorkShiftKind::day, times(540, 1080));            // today: last window, 9 h
    mark(dayFromToday(6), WorkShiftKind::day);                   // +6 days: last window, default 9 h
    mark(dayFromToday(7), WorkShiftKind::day);                   // +7 days: no window
    mark(dayFromToday(-1), WorkShiftKind::night, times(1200, 480)); // over midnight: 12 h
    mark(dayFromToday(-7), WorkShiftKind::cover);                // fifth window
    insertEntry(cal.startOfDay(dayFromToday(-35)), "shift", "day", "job:J"); // first window
    insertEntry(cal.startOfDay(dayFromToday(-36)), "shift", "day", "job:J"); // no window
    mark(dayFromToday(-14), WorkShiftKind::off, times(540, 1080));
    mark(dayFromToday(-14), WorkShiftKind::replaced, {}, "J2");
    mark(dayFromToday(-21), WorkShiftKind::day, {}, "K");
    insertEntry(dayFromToday(-21), "shift", "day", "");
    insertEntry(dayFromToday(-28), "cycle", "shift", "job:J\nday");

    EXPECT_EQ(weeklyShiftHours(job, entries(), now, cal), (std::array<double, 6> { 9, 0, 0, 0, 9 + 12, 9 + 9 }));

    // An untagged mark belongs to the job whose id is empty.
    WorkJob unnamed = job;
    unnamed.id.clear();
    EXPECT_EQ(weeklyShiftHours(unnamed, entries(), now, cal), (std::array<double, 6> { 0, 0, 9, 0, 0, 0 }));

    // Defaults that wrap midnight give 12 h, defaults of no length 8 h.
    WorkJob night = job;
    night.defaultStartMinutes = 1200;
    night.defaultEndMinutes = 480;
    EXPECT_EQ(weeklyShiftHours(night, entries(), now, cal)[5], 9 + 12);
    night.defaultStartMinutes = night.defaultEndMinutes = 0;
    EXPECT_EQ(weeklyShiftHours(night, entries(), now, cal)[0], 8);
}

INSTANTIATE_TEST_SUITE_P(Zones, WorkStatisticsTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
