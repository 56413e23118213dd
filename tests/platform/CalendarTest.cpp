#include "support/TestSupport.h"

#include "platform/Calendar.h"

namespace tarvelo {
namespace {

using C = Calendar::Component;

class CalendarTest : public ::testing::TestWithParam<QByteArray> {
protected:
    Calendar cal = test::calendarIn(GetParam());
    QDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0) const
    {
        return cal.date(y, m, d, h, mi, s);
    }
};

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
    EXPECT_EQ(cal.differences({ C::Year, C::Month, C::Day }, at(2025, 12, 31), at(2027, 1, 1)),
              (std::vector<int> { 1, 0, 1 }));
    EXPECT_EQ(cal.differences({ C::Year, C::Month, C::Day, C::Hour, C::Minute, C::Second },
                              at(2025, 1, 1, 8), at(2025, 3, 15, 10, 30, 5)),
              (std::vector<int> { 0, 2, 14, 2, 30, 5 }));
}

TEST_P(CalendarTest, StartOfDayAndWeekday)
{
    const QDateTime evening = at(2026, 3, 8, 23, 59);
    EXPECT_EQ(cal.local(cal.startOfDay(evening)).time(), QTime(0, 0));
    EXPECT_EQ(cal.dateOf(cal.startOfDay(evening)), QDate(2026, 3, 8));
    EXPECT_TRUE(cal.isSameDay(at(2026, 3, 8, 0, 0), evening));
    EXPECT_EQ(cal.weekday(at(2026, 12, 13)), 1); // Sunday
    EXPECT_EQ(cal.weekday(at(2026, 12, 14)), 2); // Monday
    EXPECT_EQ(cal.weekday(at(2026, 12, 19)), 7); // Saturday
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
    EXPECT_EQ(before.secsTo(after), 23 * 3600);
    EXPECT_EQ(cal.difference(C::Day, before, after), 1);
    EXPECT_EQ(cal.difference(C::Hour, before, after), 23);
}

TEST(CalendarDstTest, WallTimeInTheGapMovesForward)
{
    const Calendar cal(QTimeZone("America/New_York"));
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
    EXPECT_EQ(cal.dateOf(cal.date(2018, 11, 4)), QDate(2018, 11, 4));
}

} // namespace
} // namespace tarvelo
