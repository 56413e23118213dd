/*
 * Checks the next payday under three rules: a fixed day of the month, every N days from the
 * schedule's start, and every N counted shifts. The first two look ahead from a given moment, with
 * today allowed as the answer. The shift rule works from the stored marks instead and can name a
 * day already past, or none.
 */
#include "WorkFixture.h"

#include "contexts/work/WorkPayday.h"

using namespace tarvelo;

namespace tarvelo::test {
namespace {

class WorkPaydayTest : public WorkFixture {
protected:
    // Reads the marks from the store on each call, so a test can add marks or change the job
    // between two calls.
    [[nodiscard]] std::optional<QDateTime> payday(const QDateTime &from) const
    {
        return nextPayday(job, from, entries(), cal);
    }
    [[nodiscard]] std::optional<QDateTime> day(int year, int month, int d) const
    {
        return cal.startOfDay(QDate(year, month, d));
    }
    // Leaves the job with one segment. Its start is given in seconds since the epoch, with a
    // fraction allowed.
    void startScheduleOn(const QDateTime &start)
    {
        job.segments = { { "s", static_cast<double>(start.toSecsSinceEpoch()), job.pattern } };
    }
};

// A day beyond the month's end becomes its last day, and values below 1 read as 1: on 5 March a
// value of 0 gives 1 April.
TEST_P(WorkPaydayTest, MonthlyDayClampsToTheMonth)
{
    job.paydayRule = WorkPaydayRule::monthlyDay;
    const struct {
        int value;
        QDate on;
        QDate payday;
    } cases[] = {
        { 10, { 2026, 3, 5 }, { 2026, 3, 10 } },
        { 10, { 2026, 3, 10 }, { 2026, 3, 10 } },
        { 10, { 2026, 3, 11 }, { 2026, 4, 10 } },
        { 10, { 2026, 12, 11 }, { 2027, 1, 10 } },
        { 31, { 2026, 4, 5 }, { 2026, 4, 30 } },
        { 31, { 2026, 1, 31 }, { 2026, 1, 31 } },
        { 31, { 2026, 2, 1 }, { 2026, 2, 28 } },
        { 31, { 2028, 2, 1 }, { 2028, 2, 29 } },
        { 30, { 2026, 1, 31 }, { 2026, 2, 28 } },
        { 0, { 2026, 3, 5 }, { 2026, 4, 1 } },
        { -3, { 2026, 3, 1 }, { 2026, 3, 1 } },
        { 45, { 2026, 3, 5 }, { 2026, 3, 31 } },
    };
    // Asked at 23:30, so a payday falling today must still count late in the evening.
    for (const auto &c : cases) {
        job.paydayValue = c.value;
        EXPECT_EQ(payday(cal.date(c.on.year(), c.on.month(), c.on.day(), 23, 30)),
                  day(c.payday.year(), c.payday.month(), c.payday.day()))
            << c.value << " on " << c.on.toString(Qt::ISODate).toStdString();
    }
}

// Calendar days are counted, not spans of 24 hours: a start 14 days ago at 15:00 gives today
// although it is only 14:00. From 15 days ago the next multiple of 14 is 28, hence 13 days ahead.
// An interval of 0 reads as 1, so every day is a payday.
TEST_P(WorkPaydayTest, EveryNDaysCountsFromTheScheduleStart)
{
    job.paydayRule = WorkPaydayRule::everyNDays;
    job.paydayValue = 14;
    const QDateTime today = cal.startOfDay(now);
    startScheduleOn(dayFromToday(-14, 15));
    EXPECT_EQ(payday(now), today);
    startScheduleOn(dayFromToday(-15));
    EXPECT_EQ(payday(now), cal.startOfDay(dayFromToday(13)));
    startScheduleOn(dayFromToday(3, 18));
    EXPECT_EQ(payday(now), cal.startOfDay(dayFromToday(3)));
    startScheduleOn(dayFromToday(20)); // before the start the rhythm runs backwards too
    EXPECT_EQ(payday(now), cal.startOfDay(dayFromToday(6)));
    job.paydayValue = 0;
    EXPECT_EQ(payday(now), today);
}

// Rounding the start to whole milliseconds would move it to 13 February. Counted from the 12th,
// the next multiple of 15 after 26 is 30, four days ahead; from the 13th it is five.
TEST_P(WorkPaydayTest, AScheduleStartingInTheLastInstantOfADayCountsFromThatDay)
{
    job.paydayRule = WorkPaydayRule::everyNDays;
    job.paydayValue = 15;
    // 12 February 23:59:59.9996: 26 days before today, so payday is in four days, not five.
    job.segments = { { "s", static_cast<double>(at(2, 12, 23, 59).toSecsSinceEpoch()) + 59.9996, job.pattern } };
    EXPECT_EQ(payday(now), cal.startOfDay(at(3, 14)));
    job.segments.front().startMillis = static_cast<double>(at(2, 13).toSecsSinceEpoch()); // a moment later
    EXPECT_EQ(payday(now), cal.startOfDay(at(3, 15)));
}

// The payday is the day of the latest counted shift, and only when the number of all counted
// shifts is a multiple of N.
TEST_P(WorkPaydayTest, EveryNShiftsNeedsACompletedBlock)
{
    job.paydayRule = WorkPaydayRule::everyNShifts;
    job.paydayValue = 5;
    EXPECT_EQ(payday(now), std::nullopt);

    const WorkShiftKind counted[] = { WorkShiftKind::day, WorkShiftKind::night, WorkShiftKind::custom,
                                      WorkShiftKind::cover };
    for (int i = 0; i < 10; ++i)
        mark(at(2, 10 + i, 9), counted[i % 4]);
    // Not counted: days off, being covered, another job's shifts, an untagged mark, a task.
    mark(at(3, 1), WorkShiftKind::off);
    mark(at(3, 2), WorkShiftKind::replaced);
    mark(at(3, 3), WorkShiftKind::day, {}, "K");
    insertEntry(at(3, 4), "shift", "day", "");
    insertEntry(at(3, 5), "work_task", "day", "job:J");
    // Ten shifts make two blocks of five, and the tenth was on 19 February. Had any of the March
    // entries counted, there would be no payday.
    EXPECT_EQ(payday(now), cal.startOfDay(at(2, 19)));

    // An eleventh shift breaks the block even though it is dated before the others, since the
    // total decides.
    mark(at(2, 1), WorkShiftKind::day);
    EXPECT_EQ(payday(now), std::nullopt);

    // A planned shift ahead that completes the block makes that day the payday.
    for (int i = 0; i < 4; ++i)
        mark(dayFromToday(5 + i), WorkShiftKind::day);
    // 11 + 4 = 15 completes the third block, on the last planned day.
    EXPECT_EQ(payday(now), cal.startOfDay(dayFromToday(8)));

    job.paydayValue = 1;
    EXPECT_EQ(payday(now), cal.startOfDay(dayFromToday(8)));
}

INSTANTIATE_TEST_SUITE_P(Zones, WorkPaydayTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
