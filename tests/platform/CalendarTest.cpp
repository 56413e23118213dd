/*
 * Checks the calendar's arithmetic on wall times: forming dates, adding units, counting
 * differences and finding where a day starts. The parameterised rules run once per test zone and
 * build their instants through the same calendar they question, so one expected wall time serves
 * each zone. The daylight-saving and midnight-change tests name their zones, because their answers
 * depend on real transitions, and compare elapsed seconds or fixed UTC instants.
 */
#include "support/TestSupport.h"

#include "platform/Calendar.h"

namespace tarvelo {
namespace {

using C = Calendar::Component;

class CalendarTest : public ::testing::TestWithParam<QByteArray> {
protected:
    Calendar cal = test::calendarIn(GetParam());
    // Reads the fields as wall time in the zone under test, so the instant differs from zone to
    // zone while the expected local date and time stay the same.
    QDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0) const
    {
        return cal.date(y, m, d, h, mi, s);
    }
};

// Fields out of range carry over instead of failing: 29 February 2025 becomes 1 March, month 13
// becomes January of the next year, day 0 the last day of the month before, and hour 25 falls on
// the next day.
TEST_P(CalendarTest, FormsDatesLeniently)
{
    EXPECT_EQ(cal.dateOf(at(2025, 2, 29)), QDate(2025, 3, 1));
    EXPECT_EQ(cal.dateOf(at(2024, 2, 29)), QDate(2024, 2, 29));
    EXPECT_EQ(cal.dateOf(at(2025, 13, 1)), QDate(2026, 1, 1));
    EXPECT_EQ(cal.dateOf(at(2025, 1, 0)), QDate(2024, 12, 31));
    EXPECT_EQ(cal.dateOf(at(2025, 4, 31)), QDate(2025, 5, 1));
    EXPECT_EQ(cal.local(at(2025, 3, 10, 14, 30, 45)).time(), QTime(14, 30, 45));
    EXPECT_EQ(cal.local(at(2025, 3, 10, 25, 0)).date(), QDate(2025, 3, 11));
}

TEST_P(CalendarTest, AddsMonthsAndYearsWithoutWrapping)
{
    struct Case {
        QDate from;
        C unit;
        int amount;
        QDate expected;
    };
    // A day the target month lacks is cut to that month's last day and does not spill over: 31
    // August plus 6 months is 28 February 2026, not 3 March. Forming a date, by contrast, does
    // spill over.
    const Case cases[] = {
        { { 2025, 1, 31 }, C::Month, 1, { 2025, 2, 28 } },
        { { 2024, 1, 31 }, C::Month, 1, { 2024, 2, 29 } },
        { { 2025, 8, 31 }, C::Month, 6, { 2026, 2, 28 } },
        { { 2025, 3, 31 }, C::Month, -1, { 2025, 2, 28 } },
        { { 2024, 2, 29 }, C::Year, 1, { 2025, 2, 28 } },
        { { 2025, 12, 31 }, C::Day, 1, { 2026, 1, 1 } },
        { { 2025, 1, 1 }, C::Day, -1, { 2024, 12, 31 } },
    };
    for (const Case &c : cases) {
        const QDateTime from = cal.date(c.from.year(), c.from.month(), c.from.day(), 9, 15);
        const QDateTime result = cal.adding(c.unit, c.amount, from);
        EXPECT_EQ(cal.dateOf(result), c.expected) << c.from.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(cal.local(result).time(), QTime(9, 15)) << "keeps the wall time";
    }
}

TEST_P(CalendarTest, DifferencesFollowThePlatformRule)
{
    struct Case {
        QDateTime a, b;
        C unit;
        int expected;
    };
    // Whole units are counted and the rest is dropped towards zero: 12:59 back to 10:00 is -2
    // hours, not -3. A month counts as complete when adding it, with the day cut to the month's
    // end, reaches the second date, so 31 January to 28 February is 1 and to 27 February is 0.
    const Case cases[] = {
        { at(2025, 1, 31), at(2025, 2, 28), C::Month, 1 },
        { at(2025, 1, 31), at(2025, 2, 27), C::Month, 0 },
        { at(2025, 3, 31), at(2025, 2, 28), C::Month, -1 },
        { at(2025, 3, 10), at(2025, 3, 3), C::Month, 0 },
        { at(2025, 3, 10), at(2025, 1, 10), C::Month, -2 },
        { at(2025, 3, 10), at(2025, 1, 11), C::Month, -1 },
        { at(2024, 2, 29), at(2025, 2, 28), C::Year, 1 },
        { at(2025, 1, 1), at(2025, 12, 31), C::Year, 0 },
        { at(2025, 1, 1, 10), at(2025, 1, 2, 9), C::Day, 0 },
        { at(2025, 1, 1, 10), at(2025, 1, 2, 10), C::Day, 1 },
        { at(2025, 1, 5), at(2025, 1, 1), C::Day, -4 },
        { at(2025, 1, 1, 10), at(2025, 1, 1, 12, 59), C::Hour, 2 },
        { at(2025, 1, 1, 12, 59), at(2025, 1, 1, 10), C::Hour, -2 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(cal.difference(c.unit, c.a, c.b), c.expected)
            << c.a.toString(Qt::ISODate).toStdString() << " -> " << c.b.toString(Qt::ISODate).toStdString();
}

TEST_P(CalendarTest, SequentialDifferences)
{
    // Units are taken largest first, each from where the previous one ended: one year leads to 31
    // December 2026, no whole month fits, and one day is left.
    EXPECT_EQ(cal.differences({ C::Year, C::Month, C::Day }, at(2025, 12, 31), at(2027, 1, 1)),
              (std::vector<int> { 1, 0, 1 }));
    // Two months lead to 1 March 08:00 and 14 days to 15 March 08:00, leaving 2:30:05. Days keep
    // the wall time, so a clock change in between does not alter the hours.
    EXPECT_EQ(cal.differences({ C::Year, C::Month, C::Day, C::Hour, C::Minute, C::Second },
                              at(2025, 1, 1, 8), at(2025, 3, 15, 10, 30, 5)),
              (std::vector<int> { 0, 2, 14, 2, 30, 5 }));
}

TEST_P(CalendarTest, StartOfDayAndWeekday)
{
    // New York changes its clocks on this date, so there the evening's offset is not the one in
    // force at midnight; subtracting the elapsed wall time from the instant would miss the start
    // of the day.
    const QDateTime evening = at(2026, 3, 8, 23, 59);
    EXPECT_EQ(cal.local(cal.startOfDay(evening)).time(), QTime(0, 0));
    EXPECT_EQ(cal.dateOf(cal.startOfDay(evening)), QDate(2026, 3, 8));
    EXPECT_TRUE(cal.isSameDay(at(2026, 3, 8, 0, 0), evening));
    EXPECT_EQ(cal.weekday(at(2026, 12, 13)), 1); // Sunday
    EXPECT_EQ(cal.weekday(at(2026, 12, 14)), 2); // Monday
    EXPECT_EQ(cal.weekday(at(2026, 12, 19)), 7); // Saturday
    // Dates are counted, not 24-hour periods: 23:00 on the 7th to 01:00 on the 9th is little more
    // than a day, yet two dates apart.
    EXPECT_EQ(cal.daysBetween(at(2026, 3, 7, 23), at(2026, 3, 9, 1)), 2);
}

INSTANTIATE_TEST_SUITE_P(Zones, CalendarTest, ::testing::ValuesIn(test::testZones()), test::ZoneName());

// DST-specific behaviour, in the zone that has DST.
TEST(CalendarDstTest, DaysAcrossTheSpringGapKeepWallTime)
{
    const Calendar cal(QTimeZone("America/New_York"));
    const QDateTime before = cal.date(2026, 3, 7, 12, 0);
    const QDateTime after = cal.adding(C::Day, 1, before);
    EXPECT_EQ(cal.local(after).time(), QTime(12, 0));
    // Noon to noon across the change is 23 real hours. The day difference is still 1 because it
    // follows wall time, while the hour difference follows elapsed time.
    EXPECT_EQ(before.secsTo(after), 23 * 3600);
    EXPECT_EQ(cal.difference(C::Day, before, after), 1);
    EXPECT_EQ(cal.difference(C::Hour, before, after), 23);
}

TEST(CalendarDstTest, WallTimeInTheGapMovesForward)
{
    const Calendar cal(QTimeZone("America/New_York"));
    // 02:30 does not exist on this day. Read with the offset before the change, -5, it is 07:30
    // UTC, which the clocks show as 03:30 at -4.
    const QDateTime inGap = cal.date(2026, 3, 8, 2, 30);
    ASSERT_TRUE(inGap.isValid());
    EXPECT_EQ(cal.local(inGap).time(), QTime(3, 30));
    EXPECT_EQ(cal.dateOf(inGap), QDate(2026, 3, 8));
}

TEST(CalendarDstTest, StartOfDayWhenMidnightIsSkipped)
{
    // São Paulo skipped midnight on 4 Nov 2018: the day starts at 01:00.
    const Calendar cal(QTimeZone("America/Sao_Paulo"));
    const QDateTime start = cal.startOfDay(QDate(2018, 11, 4));
    EXPECT_EQ(cal.local(start).time(), QTime(1, 0));
    // Asking for the skipped midnight itself must still land on the 4th, not slip back to 23:00 on
    // the 3rd.
    EXPECT_EQ(cal.dateOf(cal.date(2018, 11, 4)), QDate(2018, 11, 4));
}

// Days whose midnight the clocks step over, in zones that change at midnight, next to the two
// zones every rule runs in: each day starts at its first instant.
struct DayStartCase {
    // Becomes the last part of the test's name, so it must be unique and hold just letters, digits
    // and underscores.
    const char *name;
    QByteArray zone;
    QDate date;
    QDateTime expectedUtc;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DayStartCase; failures then show the case's name instead of raw bytes.
void PrintTo(const DayStartCase &c, std::ostream *os)
{
    *os << c.name;
}

class CalendarMidnightChangeTest : public ::testing::TestWithParam<DayStartCase> {};

QDateTime utc(int y, int m, int d, int h)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::UTC);
}

TEST_P(CalendarMidnightChangeTest, StartOfDayIsTheFirstInstantOfTheDay)
{
    const DayStartCase &c = GetParam();
    const Calendar cal = test::calendarIn(c.zone);
    const QDateTime start = cal.startOfDay(c.date);
    EXPECT_EQ(start, c.expectedUtc);
    EXPECT_EQ(cal.dateOf(start), c.date);
    // Together with the check above, this pins the start to the millisecond: a start that came
    // late would leave the instant before it on the same date.
    EXPECT_EQ(cal.dateOf(start.addMSecs(-1)), c.date.addDays(-1));
    // Any instant of the day gives the same start.
    EXPECT_EQ(cal.startOfDay(start.addSecs(90 * 60)), start);
    // The bulk query must agree with the single one, also where midnight is skipped or occurs
    // twice.
    EXPECT_EQ(cal.dayStartsMs(c.date, c.date), std::vector<qint64> { start.toMSecsSinceEpoch() });
}

INSTANTIATE_TEST_SUITE_P(
    Zones, CalendarMidnightChangeTest,
    ::testing::Values(
        // 01:00 back to 00:00: midnight occurs at 04:00 and again at 05:00 UTC.
        DayStartCase { "Havana_midnight_twice", "America/Havana", QDate(2026, 11, 1), utc(2026, 11, 1, 4) },
        DayStartCase { "Havana_day_after", "America/Havana", QDate(2026, 11, 2), utc(2026, 11, 2, 5) },
        DayStartCase { "Havana_midnight_skipped", "America/Havana", QDate(2026, 3, 8), utc(2026, 3, 8, 5) },
        // 00:00 back to 23:00: the Saturday has 25 hours, the Sunday starts once.
        DayStartCase { "Santiago_long_saturday", "America/Santiago", QDate(2026, 4, 4), utc(2026, 4, 4, 3) },
        DayStartCase { "Santiago_sunday_after", "America/Santiago", QDate(2026, 4, 5), utc(2026, 4, 5, 4) },
        DayStartCase { "Santiago_midnight_skipped", "America/Santiago", QDate(2026, 9, 6), utc(2026, 9, 6, 4) },
        DayStartCase { "Beirut_long_saturday", "Asia/Beirut", QDate(2026, 10, 24), utc(2026, 10, 23, 21) },
        DayStartCase { "Beirut_sunday_after", "Asia/Beirut", QDate(2026, 10, 25), utc(2026, 10, 24, 22) },
        DayStartCase { "Beirut_midnight_skipped", "Asia/Beirut", QDate(2026, 3, 29), utc(2026, 3, 28, 22) },
        DayStartCase { "Moscow", "Europe/Moscow", QDate(2026, 11, 1), utc(2026, 10, 31, 21) },
        DayStartCase { "New_York_fall_back", "America/New_York", QDate(2026, 11, 1), utc(2026, 11, 1, 4) },
        DayStartCase { "New_York_spring_forward", "America/New_York", QDate(2026, 3, 8), utc(2026, 3, 8, 5) }),
    [](const ::testing::TestParamInfo<DayStartCase> &info) { return std::string(info.param.name); });

// Day by day through a year in each of these zones: the start belongs to its day and the
// instant before it to the day before.
TEST(CalendarMidnightChangeSweep, EveryDayStartsAtItsFirstInstant)
{
    for (const QByteArray zone : { "America/Havana", "America/Santiago", "Asia/Beirut", "Europe/Moscow", "America/New_York" }) {
        SCOPED_TRACE(zone.toStdString());
        const Calendar cal = test::calendarIn(zone);
        // Steps by calendar date, not by 24 hours, so days of 23 or 25 hours neither skip nor
        // repeat a date.
        for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1)) {
            const QDateTime start = cal.startOfDay(d);
            ASSERT_EQ(cal.dateOf(start), d) << d.toString(Qt::ISODate).toStdString();
            ASSERT_EQ(cal.dateOf(start.addMSecs(-1)), d.addDays(-1)) << d.toString(Qt::ISODate).toStdString();
        }
    }
}

} // namespace
} // namespace tarvelo
