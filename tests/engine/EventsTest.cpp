/*
 * Checks how AnalyticsEngine turns incomes, fixed expenses and one-time transactions into dated
 * calendar events, and how events and spending records are then summed by day and by category. A
 * test fills the lists it needs, calls a static engine function with a range and the fixture's
 * calendar, and compares the results by position, so the order of the output is part of what is
 * checked. What events() returns is also the input of daySummaries(). The suite repeats for each
 * zone from testZones(), because the start of a day is a different instant in each.
 */
#include "engine/AnalyticsEngine.h"

#include "EngineFixture.h"

namespace tarvelo {
namespace {

using EventsTest = test::EngineFixture;

// Builds the date part of an expected identifier: whole epoch seconds with a literal ".0" behind
// them, as in "1735678800.0".
QString secondsOf(const QDateTime &d) { return QString::number(d.toSecsSinceEpoch()) + QStringLiteral(".0"); }

// Four events share 10 March, so the date cannot order them: incomes come first, then fixed
// expenses, then one-time transactions, and the two incomes keep the order of their input list.
TEST_P(EventsTest, SameDayOrderIdentifiersAndFields)
{
    Income *a = income("Зарплата", 1000, 10);
    Income *b = income("Аванс", 500, 10);
    FixedExpense *rent = expense("Аренда", 300, 10);
    // The gift is booked at 23:59, yet its event is expected at the start of 10 March like the
    // others.
    OneTimeTransaction *gift = oneTime("Подарок", 50, at(2025, 3, 10, 23, 59), true, "Подарки");
    incomes = { a, b };
    expenses = { rent };
    oneTimes = { gift };

    const auto events = AnalyticsEngine::events(incomes, expenses, oneTimes, at(2025, 3, 1), at(2025, 3, 31, 12), cal);
    ASSERT_EQ(events.size(), 4u);
    const QDateTime tenth = dayStart(2025, 3, 10);
    EXPECT_EQ(events[0].id, "income-" + a->identity() + "-" + secondsOf(tenth));
    EXPECT_EQ(events[1].id, "income-" + b->identity() + "-" + secondsOf(tenth));
    EXPECT_EQ(events[2].id, "expense-" + rent->identity() + "-" + secondsOf(tenth));
    // A one-time event carries no seconds in its identifier; its identity alone is enough, as it
    // occurs once.
    EXPECT_EQ(events[3].id, "once-" + gift->identity());
    for (const CalendarEvent &e : events)
        EXPECT_EQ(e.date, tenth);

    const CalendarEvent &r = events[2];
    EXPECT_EQ(r.title, "Аренда");
    EXPECT_EQ(r.amount, Decimal(300));
    EXPECT_FALSE(r.isIncome);
    // No category was given to the rent above, so this is the default of the fixture's expense()
    // helper.
    EXPECT_EQ(r.category, "Дом");
    EXPECT_EQ(r.source, "recurring");
    EXPECT_EQ(r.entityKind, "expense");
    EXPECT_EQ(r.entityID, rent->identity());
    EXPECT_EQ(events[0].entityKind, "income");
    EXPECT_TRUE(events[0].isIncome);
    EXPECT_EQ(events[3].source, "oneTime");
    EXPECT_EQ(events[3].entityKind, "oneTime");
    EXPECT_TRUE(events[3].isIncome);
    EXPECT_EQ(events[3].category, "Подарки");

    // Stable from call to call.
    const auto again = AnalyticsEngine::events(incomes, expenses, oneTimes, at(2025, 3, 1), at(2025, 3, 31), cal);
    // Stops the test before the loop indexes both lists with the same i. The second call ends the
    // range at midnight instead of noon, which must change nothing.
    ASSERT_EQ(again.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(again[i].id, events[i].id);
}

// The expected seconds are written out instead of computed with secondsOf(), so a mistake shared
// by helper and engine would show. Zones other than Moscow are compared with the New York value; a
// further test zone needs its own number here.
TEST_P(EventsTest, IdentifierCarriesSecondsSince1970)
{
    const Income *salary = income("Зарплата", 1000, 1);
    incomes = { salary };
    // Start and end are the same instant, and that single day still yields its payment.
    const auto events = AnalyticsEngine::events(incomes, {}, {}, at(2025, 1, 1), at(2025, 1, 1), cal);
    ASSERT_EQ(events.size(), 1u);
    // Midnight of 1 January 2025: 21:00 UTC the day before in Moscow, 05:00 UTC in New York.
    const QString seconds = GetParam() == "Europe/Moscow" ? "1735678800.0" : "1735707600.0";
    EXPECT_EQ(events[0].id, "income-" + salary->identity() + "-" + seconds);
}

// Dates outrank the kind of event: the rent of the 1st precedes the salary of the 5th, although
// incomes lead within one day. The salary's two events share an identity and differ only in the
// seconds of their identifiers.
TEST_P(EventsTest, TwoOccurrencesSortedByDateWithDistinctIdentifiers)
{
    incomes = { income("Зарплата", 1000, 5) };
    expenses = { expense("Аренда", 300, 1) };
    const auto events = AnalyticsEngine::events(incomes, expenses, {}, at(2025, 3, 1), at(2025, 4, 30), cal);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].date, dayStart(2025, 3, 1));
    EXPECT_EQ(events[1].date, dayStart(2025, 3, 5));
    EXPECT_EQ(events[2].date, dayStart(2025, 4, 1));
    EXPECT_EQ(events[3].date, dayStart(2025, 4, 5));
    EXPECT_NE(events[1].id, events[3].id);
}

// Decides what enters the range of March: entries created with a final false yield nothing, and
// one-time transactions are taken by their day.
TEST_P(EventsTest, WhatCounts)
{
    Income *odd = income("Премия", 10, 10);
    odd->setRecurrenceRaw("каждый вторник"); // an unknown rule reads as monthly
    incomes = { income("Спит", 1000, 10, Recurrence::monthly, {}, false), odd };
    expenses = { expense("Спит", 300, 10, Recurrence::monthly, {}, false) };
    // The range ends at midnight of 31 March, yet 23:59 of that day is inside, because the day of
    // the bound counts and not its time. The first minute of April and the last of February are
    // outside.
    oneTimes = {
        oneTime("Последний день", 7, at(2025, 3, 31, 23, 59), false),
        oneTime("Следующий месяц", 8, at(2025, 4, 1), false),
        oneTime("До начала", 9, at(2025, 2, 28, 23, 59), false),
    };
    const auto events = AnalyticsEngine::events(incomes, expenses, oneTimes, at(2025, 3, 1), at(2025, 3, 31), cal);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].title, "Премия");
    EXPECT_EQ(events[1].title, "Последний день");
    EXPECT_EQ(events[1].date, dayStart(2025, 3, 31));

    // A range whose start lies after its end gives an empty list, not an error.
    EXPECT_TRUE(AnalyticsEngine::events(incomes, expenses, oneTimes, at(2025, 4, 1), at(2025, 3, 1), cal).empty());
}

// Only days with events get a summary, so 31 days of March give two. On the 12th the fixed 20 and
// the one-time 5.5 add up to 25.5, and the missing income reads as zero.
TEST_P(EventsTest, DaySummaries)
{
    incomes = { income("Зарплата", 1000, 10) };
    expenses = { expense("Аренда", 300, 10), expense("Связь", 20, 12) };
    oneTimes = { oneTime("Кино", dec("5.5"), at(2025, 3, 12, 20), false) };
    const auto events = AnalyticsEngine::events(incomes, expenses, oneTimes, at(2025, 3, 1), at(2025, 3, 31), cal);

    const auto days = AnalyticsEngine::daySummaries(events, at(2025, 3, 1), at(2025, 3, 31), cal);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].date, dayStart(2025, 3, 10));
    EXPECT_EQ(days[0].income, Decimal(1000));
    EXPECT_EQ(days[0].expense, Decimal(300));
    EXPECT_EQ(days[0].events.size(), 2u);
    EXPECT_EQ(days[1].date, dayStart(2025, 3, 12));
    EXPECT_EQ(days[1].income, Decimal(0));
    EXPECT_EQ(days[1].expense, dec("25.5"));
    ASSERT_EQ(days[1].events.size(), 2u);
    EXPECT_EQ(days[1].events[0].title, "Связь");
    EXPECT_EQ(days[1].events[1].title, "Кино");

    // Events outside the range are dropped; a narrower range keeps only its day.
    EXPECT_TRUE(AnalyticsEngine::daySummaries(events, at(2025, 4, 1), at(2025, 4, 30), cal).empty());
    // The events of the 12th stand at midnight, before the 01:00 end, while those of the 10th lie
    // before the start.
    const auto one = AnalyticsEngine::daySummaries(events, at(2025, 3, 11, 9), at(2025, 3, 12, 1), cal);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].date, dayStart(2025, 3, 12));
}

// Totals are sorted from largest to smallest and categories are compared with case: "Еда" gets 10
// + 20 = 30 while "еда" keeps its own 5.
TEST_P(EventsTest, CategoryTotals)
{
    std::vector<CalendarEvent> events;
    // Only the first element spells out std::pair: the type of the initializer list is deduced
    // from it, and the other braces convert to that type.
    for (auto [category, amount] : { std::pair { "Еда", 10 }, { "еда", 5 }, { "Еда", 20 }, { "Дом", 7 } })
        events.push_back(CalendarEvent { {}, {}, {}, Decimal(amount), false, category, {}, {}, {} });

    // The flag labels the totals and does not filter: the events were built with false, yet all of
    // them are counted here under true.
    const auto totals = AnalyticsEngine::categoryTotals(events, true);
    ASSERT_EQ(totals.size(), 3u);
    EXPECT_EQ(totals[0], (CategoryTotal { "Еда", 30, true }));
    EXPECT_EQ(totals[1], (CategoryTotal { "Дом", 7, true }));
    EXPECT_EQ(totals[2], (CategoryTotal { "еда", 5, true }));
    EXPECT_EQ(totals[0].id(), "true-Еда");
    EXPECT_EQ(AnalyticsEngine::categoryTotals(events, false)[1].id(), "false-Дом");
}

// Spending records are summed straight from their categories: 40 + 70 = 110 puts "Еда" ahead of
// the single 100. Savings and installments are listed like any other category.
TEST_P(EventsTest, SpendingCategoryTotals)
{
    EXPECT_TRUE(AnalyticsEngine::spendingCategoryTotals({}).empty());
    spending = {
        spend(100, at(2025, 3, 1), "Накопление"), spend(40, at(2025, 3, 2), "Еда"),
        spend(70, at(2025, 3, 3), "Еда"), spend(5, at(2025, 3, 3), "Рассрочка"),
    };
    const auto totals = AnalyticsEngine::spendingCategoryTotals(spending);
    ASSERT_EQ(totals.size(), 3u);
    EXPECT_EQ(totals[0], (CategoryTotal { "Еда", 110, false }));
    EXPECT_EQ(totals[1], (CategoryTotal { "Накопление", 100, false }));
    EXPECT_EQ(totals[2], (CategoryTotal { "Рассрочка", 5, false }));
}

INSTANTIATE_TEST_SUITE_P(Zones, EventsTest, ::testing::ValuesIn(test::testZones()), test::ZoneName());

} // namespace
} // namespace tarvelo
