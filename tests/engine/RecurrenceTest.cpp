/*
 * Checks how AnalyticsEngine expands a recurrence rule into the days it falls on within a range,
 * and how it measures a month. Unlike the other engine tests it brings its own small fixture with
 * a calendar for the zone under test. Most cases go through expand(), which calls the engine and
 * turns its instants into plain dates, so one table of expected days serves all zones. The later
 * tests cover bounds with a time of day, reversed ranges and the separate monthly function.
 */
#include "engine/AnalyticsEngine.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

class RecurrenceTest : public ::testing::TestWithParam<QByteArray> {
protected:
    // The test parameter is set before the fixture is constructed, so GetParam() may be used in
    // this initializer.
    Calendar cal = test::calendarIn(GetParam());

    QDateTime at(int y, int m, int d, int h = 0, int mi = 0) const { return cal.date(y, m, d, h, mi); }

    // Calls the engine and strips the zone from the result. Each instant must equal the start of
    // its own day, otherwise the conversion to a date would hide a stray time.
    std::vector<QDate> expand(Recurrence rule, int dayOfMonth, const QDateTime &anchor,
                              const QDateTime &start, const QDateTime &end) const
    {
        std::vector<QDate> days;
        for (const QDateTime &d : AnalyticsEngine::occurrences(rule, dayOfMonth, anchor, start, end, cal)) {
            // An EXPECT and not an ASSERT, because a fatal assertion returns without a value and
            // does not compile in a function that returns a vector.
            EXPECT_EQ(d, cal.startOfDay(d)) << "not a start of day";
            days.push_back(cal.dateOf(d));
        }
        return days;
    }
};

// One row of the rule table, given as dates so that it holds in any zone. The day of the month
// matters to monthly rows only; the others repeat from their anchor and carry a 1 as filler.
struct Case {
    const char *name;
    Recurrence rule;
    int dayOfMonth;
    QDate anchor;
    QDate start;
    QDate end;
    std::vector<QDate> expected;
};

// Monthly rules clamp each month afresh, so day 31 gives 28 February and then 31 March again.
// Longer rules step from the previous result, so a clamped day stays: 31 August, 28 February, 28
// August. For the same reason a yearly rule from 29 February 2024 gives the 28th even in the leap
// year 2028.
TEST_P(RecurrenceTest, ExpandsRulesOverRanges)
{
    // Monthly rows may yield days before their anchor, while yearly rows start at it. In the
    // two-year row the steps from 2015 reach 10 March 2025, one day before the range, so 2027
    // comes first.
    const std::vector<Case> cases = {
        { "once inside", Recurrence::once, 1, { 2025, 3, 10 }, { 2025, 3, 1 }, { 2025, 3, 31 }, { { 2025, 3, 10 } } },
        { "once outside", Recurrence::once, 1, { 2025, 4, 1 }, { 2025, 3, 1 }, { 2025, 3, 31 }, {} },
        { "monthly 31 over Jan-Apr, common year", Recurrence::monthly, 31, { 2030, 1, 1 }, { 2025, 1, 1 }, { 2025, 4, 30 },
          { { 2025, 1, 31 }, { 2025, 2, 28 }, { 2025, 3, 31 }, { 2025, 4, 30 } } },
        { "monthly 31 over Jan-Apr, leap year", Recurrence::monthly, 31, { 2024, 1, 1 }, { 2024, 1, 1 }, { 2024, 4, 30 },
          { { 2024, 1, 31 }, { 2024, 2, 29 }, { 2024, 3, 31 }, { 2024, 4, 30 } } },
        { "monthly 15 between the 20th and the 10th", Recurrence::monthly, 15, { 2025, 1, 1 }, { 2025, 1, 20 }, { 2025, 2, 10 }, {} },
        { "monthly before its anchor", Recurrence::monthly, 5, { 2026, 1, 1 }, { 2025, 1, 1 }, { 2025, 2, 28 },
          { { 2025, 1, 5 }, { 2025, 2, 5 } } },
        { "monthly day below 1 reads as the 1st", Recurrence::monthly, 0, { 2025, 1, 1 }, { 2025, 1, 1 }, { 2025, 1, 31 },
          { { 2025, 1, 1 } } },
        { "yearly anchor after the range", Recurrence::yearly, 1, { 2026, 1, 1 }, { 2025, 1, 1 }, { 2025, 12, 31 }, {} },
        { "yearly anchor inside is the first", Recurrence::yearly, 1, { 2025, 6, 1 }, { 2024, 1, 1 }, { 2027, 12, 31 },
          { { 2025, 6, 1 }, { 2026, 6, 1 }, { 2027, 6, 1 } } },
        { "yearly from 29 Feb stays on the 28th", Recurrence::yearly, 1, { 2024, 2, 29 }, { 2025, 1, 1 }, { 2028, 12, 31 },
          { { 2025, 2, 28 }, { 2026, 2, 28 }, { 2027, 2, 28 }, { 2028, 2, 28 } } },
        { "every 2 years from ten years back", Recurrence::every2Years, 1, { 2015, 3, 10 }, { 2025, 3, 11 }, { 2029, 12, 31 },
          { { 2027, 3, 10 }, { 2029, 3, 10 } } },
        { "every 6 months drifts from the 31st", Recurrence::every6Months, 1, { 2025, 8, 31 }, { 2025, 9, 1 }, { 2027, 12, 31 },
          { { 2026, 2, 28 }, { 2026, 8, 28 }, { 2027, 2, 28 }, { 2027, 8, 28 } } },
        { "every 6 months, anchor on range start", Recurrence::every6Months, 1, { 2025, 8, 31 }, { 2025, 8, 31 }, { 2026, 3, 1 },
          { { 2025, 8, 31 }, { 2026, 2, 28 } } },
        { "every 6 months, stepped onto the range start", Recurrence::every6Months, 1, { 2020, 1, 15 }, { 2025, 7, 15 }, { 2025, 7, 15 },
          { { 2025, 7, 15 } } },
    };
    for (const Case &c : cases) {
        // Adds the row's name to a failure, as all rows share the assertion below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expand(c.rule, c.dayOfMonth, cal.startOfDay(c.anchor), cal.startOfDay(c.start),
                         cal.startOfDay(c.end)),
                  c.expected);
    }
}

// A bound with a time of day stands for its whole day, at both ends of the range.
TEST_P(RecurrenceTest, OnlyTheDaysOfTheBoundsCount)
{
    // Same-day range, end in the middle of the day, start in the middle of the day.
    EXPECT_EQ(expand(Recurrence::monthly, 10, at(2025, 1, 1), at(2025, 3, 10, 9), at(2025, 3, 10, 9)),
              std::vector<QDate>{ QDate(2025, 3, 10) });
    // The end is one minute into the 10th, and the payment of that day is in.
    EXPECT_EQ(expand(Recurrence::monthly, 10, at(2025, 1, 1), at(2025, 3, 1), at(2025, 3, 10, 0, 1)),
              std::vector<QDate>{ QDate(2025, 3, 10) });
    // The start is one minute before the 10th is over; comparing instants would lose the midnight
    // occurrence of that day.
    EXPECT_EQ(expand(Recurrence::monthly, 10, at(2025, 1, 1), at(2025, 3, 10, 23, 59), at(2025, 3, 20)),
              std::vector<QDate>{ QDate(2025, 3, 10) });
    // A "once" anchor at 18:30 gives the start of its day.
    EXPECT_EQ(expand(Recurrence::once, 1, at(2025, 3, 9, 18, 30), at(2025, 3, 1), at(2025, 3, 31)),
              std::vector<QDate>{ QDate(2025, 3, 9) });
    // Across the spring-forward night of New York the start of day is still midnight.
    EXPECT_EQ(expand(Recurrence::once, 1, at(2025, 3, 9, 12), at(2025, 3, 9, 12), at(2025, 3, 9, 12)),
              std::vector<QDate>{ QDate(2025, 3, 9) });
}

// The range is reversed by a single day, and both the anchor and the day of the month fall on its
// end, so an expansion that ignored the order of the bounds would be likely to return the 10th.
TEST_P(RecurrenceTest, RangeThatStartsAfterItEndsIsEmpty)
{
    for (Recurrence rule : allRecurrences)
        EXPECT_TRUE(expand(rule, 10, at(2025, 3, 10), at(2025, 3, 11), at(2025, 3, 10)).empty())
            << rawValue(rule).toStdString();
    EXPECT_TRUE(AnalyticsEngine::monthlyOccurrences(10, at(2025, 4, 1), at(2025, 3, 1), cal).empty());
}

TEST_P(RecurrenceTest, MonthlyOccurrencesAreStartsOfDays)
{
    // Asks for day 31 in a leap year. February gives the 29th, and March returns to the 31st
    // because the clamped day is not carried over.
    const auto got = AnalyticsEngine::monthlyOccurrences(31, at(2024, 1, 1), at(2024, 3, 31), cal);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], cal.startOfDay(QDate(2024, 2, 29)));
    EXPECT_EQ(got[2], cal.startOfDay(QDate(2024, 3, 31)));
}

// Covers both lengths of February, a long and a short month, and a month number past December,
// which rolls into the next year: 14 is read as month 2 of 2026.
TEST_P(RecurrenceTest, DaysInMonth)
{
    EXPECT_EQ(AnalyticsEngine::daysInMonth(2024, 2, cal), 29);
    EXPECT_EQ(AnalyticsEngine::daysInMonth(2025, 2, cal), 28);
    EXPECT_EQ(AnalyticsEngine::daysInMonth(2025, 1, cal), 31);
    EXPECT_EQ(AnalyticsEngine::daysInMonth(2025, 4, cal), 30);
    EXPECT_EQ(AnalyticsEngine::daysInMonth(2025, 14, cal), 28); // February 2026, formed leniently
}

INSTANTIATE_TEST_SUITE_P(Zones, RecurrenceTest, ::testing::ValuesIn(test::testZones()), test::ZoneName());

} // namespace
} // namespace tarvelo
