#include "IntimateFixture.h"

#include "model/contexts/cycle/IntimateTypeItem.h"

using namespace tarvelo;

namespace tarvelo::test {
namespace {

using IntimateStatisticsTest = IntimateFixture;
namespace Stats = IntimateStatistics;

struct DailyCase {
    const char *name;
    std::vector<int> dayOffsets; ///< one entry per offset from today
    int mostPerDay;
    int currentDaily;
    int bestDaily;
};

TEST_P(IntimateStatisticsTest, DailyFigures)
{
    const std::vector<DailyCase> cases {
        { "no entries", {}, 0, 0, 0 },
        { "today only", { 0 }, 1, 1, 1 },
        { "yesterday and the day before", { -1, -2 }, 1, 2, 2 },
        { "plus four days ago", { -1, -2, -4 }, 1, 2, 2 },
        { "plus three days ago", { -1, -2, -3 }, 1, 3, 3 },
        { "three on one day", { -10, -10, -10 }, 3, 0, 1 },
        { "a gap yesterday", { 0, -2, -3, -4 }, 1, 1, 3 },
        { "nothing today or yesterday", { -2, -3 }, 1, 0, 2 },
        { "only tomorrow", { 1 }, 1, 0, 1 },
        { "today and the next days", { 0, 1, 2 }, 1, 1, 3 },
    };
    for (const DailyCase &c : cases) {
        SCOPED_TRACE(c.name);
        store = ModelContext::open(dir.filePath(QString::fromUtf8(c.name)), modelSchema());
        // Late evening and just after midnight: days are local days, not 24-hour spans.
        bool late = false;
        for (int offset : c.dayOffsets) {
            insertEntry(late ? dayFromToday(offset, 23, 59) : dayFromToday(offset, 0, 0));
            late = !late;
        }
        const Stats::Summary s = Stats::summarize(intimateEntries(), now(), cal);
        EXPECT_EQ(s.mostPerDay, c.mostPerDay);
        EXPECT_EQ(s.currentDaily, c.currentDaily);
        EXPECT_EQ(s.bestDaily, c.bestDaily);
        EXPECT_EQ(Stats::mostEntriesOnOneDay(intimateEntries(), cal), c.mostPerDay);
        if (c.dayOffsets.empty()) {
            EXPECT_EQ(s, Stats::Summary {});
        }
    }
}

/// Entries at noon on the given days of March 2026 (2 March is a Monday).
struct WeekCase {
    const char *name;
    std::vector<QDate> days;
    int currentWeekly;
    int bestWeekly;
};

QDate march(int day)
{
    return QDate(2026, 3, day);
}

TEST_P(IntimateStatisticsTest, WeeklyStreaksOverMondayWeeks)
{
    // Thursday 12 March: the current week began on Monday 9 March.
    clock.set(cal.date(2026, 3, 12, 14));
    const auto weekBack = [](int weeks, int weekday) { return march(9).addDays(-7 * weeks + weekday - 1); };
    const auto week = [&](int weeksBack) {
        return std::vector<QDate> { weekBack(weeksBack, 1), weekBack(weeksBack, 3), weekBack(weeksBack, 7) };
    };
    const auto join = [](std::initializer_list<std::vector<QDate>> parts) {
        std::vector<QDate> out;
        for (const auto &p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const std::vector<WeekCase> cases {
        { "no entries", {}, 0, 0 },
        { "Monday, Tuesday and Wednesday qualify", { march(2), march(3), march(4) }, 1, 1 },
        { "Monday twice and Tuesday: two days", { march(2), march(2), march(3) }, 0, 0 },
        // In Sunday-first weeks these three days would be one week; here Sunday 1 March
        // belongs to the week before.
        { "Sunday, Monday and Tuesday", { march(1), march(2), march(3) }, 0, 0 },
        { "Monday to the following Sunday is one week", { march(2), march(5), march(8) }, 1, 1 },
        { "the current week and the one before", join({ week(0), week(1) }), 2, 2 },
        { "two days so far this week: the run ending last week",
          join({ { march(9), march(10) }, week(1), week(2) }), 2, 2 },
        // A run is current only while its latest week is this week or the last one.
        { "weeks five, three and two back", join({ week(5), week(3), week(2) }), 0, 2 },
        { "a run of three that ended ten weeks ago", join({ week(10), week(11), week(12) }), 0, 3 },
        { "a run that ended a month ago", join({ week(4), week(5), week(6), week(7) }), 0, 4 },
        { "a gap last week", join({ week(0), week(2), week(3) }), 1, 2 },
        { "a qualifying week ahead is not counted", join({ week(-1), week(1) }), 1, 1 },
    };
    for (const WeekCase &c : cases) {
        SCOPED_TRACE(c.name);
        store = ModelContext::open(dir.filePath(QString::fromUtf8(c.name)), modelSchema());
        for (QDate d : c.days)
            insertEntry(cal.date(d.year(), d.month(), d.day(), 12));
        const Stats::Summary s = Stats::summarize(intimateEntries(), now(), cal);
        EXPECT_EQ(s.currentWeekly, c.currentWeekly);
        EXPECT_EQ(s.bestWeekly, c.bestWeekly);
    }
}

TEST_P(IntimateStatisticsTest, WeeksBeginOnMondayAtLocalMidnight)
{
    const auto weekOf = [&](const QDateTime &date) { return Stats::entryWeekStart(*insertEntry(date), cal); };
    // Sunday late evening and Monday just after midnight fall into two weeks.
    EXPECT_EQ(weekOf(cal.date(2026, 3, 8, 23, 59)), march(2));
    EXPECT_EQ(weekOf(cal.date(2026, 3, 9, 0, 0)), march(9));
    EXPECT_EQ(weekOf(cal.date(2026, 3, 15, 23, 59)), march(9));
    // Across a year's end: Thursday 1 January 2026 is in the week of Monday 29 December.
    EXPECT_EQ(weekOf(cal.date(2026, 1, 1, 8)), QDate(2025, 12, 29));
    EXPECT_FALSE(weekOf(QDateTime()).isValid());
}

TEST_P(IntimateStatisticsTest, SixRollingWindowsFromToday)
{
    EXPECT_EQ(Stats::weeklyEntryCounts(intimateEntries(), now(), cal), (std::array<double, 6> {}));

    insertEntry(dayFromToday(0, 0, 0));   // today at 00:00: the last window ("сейч.")
    insertEntry(dayFromToday(6, 23, 59)); // six days ahead: still the last window
    insertEntry(dayFromToday(7, 0, 0));   // seven days ahead: none
    insertEntry(dayFromToday(-1, 23, 59)); // yesterday 23:59: "-1"
    insertEntry(dayFromToday(-7, 0, 0));  // "-1" as well
    insertEntry(dayFromToday(-8, 23, 59)); // "-2"
    insertEntry(dayFromToday(-35, 0, 0)); // 35 days ago at 00:00: the first window ("-5")
    insertEntry(dayFromToday(-36, 23, 59)); // 36 days ago: none
    insertEntry(dayFromToday(-20), QStringLiteral("gone")); // a removed type counts like any
    EXPECT_EQ(Stats::weeklyEntryCounts(intimateEntries(), now(), cal), (std::array<double, 6> { 1, 0, 1, 1, 2, 2 }));
}

TEST_P(IntimateStatisticsTest, OnlyIntimateEntriesOfTheIntimateKind)
{
    insertEntry(dayFromToday(0));
    insertEntry(dayFromToday(0), QStringLiteral("phone"), {}, QStringLiteral("cycle"));
    insertEntry(dayFromToday(-1), QStringLiteral("phone"), {}, QStringLiteral("intimate"), QStringLiteral("note"));
    insertEntry(dayFromToday(-2), QStringLiteral("phone"), {}, QStringLiteral("mood"), QStringLiteral("intimate"));
    const Stats::Summary s = Stats::summarize(intimateEntries(), now(), cal);
    EXPECT_EQ(intimateEntries().size(), 1U);
    EXPECT_EQ(s.mostPerDay, 1);
    EXPECT_EQ(s.currentDaily, 1);
    EXPECT_EQ(s.bestDaily, 1);
}

TEST(IntimateTypeNameTest, FirstMatchingTypeElseTheRawId)
{
    const QList<IntimateTypeItem> types { { "solo", "Соло", true },
                                          { "x", "Своё", false },
                                          { "x", "Второе с тем же id", false } };
    EXPECT_EQ(IntimateTypeItem::typeName("solo", types), QStringLiteral("Соло"));
    EXPECT_EQ(IntimateTypeItem::typeName("x", types), QStringLiteral("Своё"));
    EXPECT_EQ(IntimateTypeItem::typeName("toys", types), QStringLiteral("toys"));
    EXPECT_EQ(IntimateTypeItem::typeName("entry", {}), QStringLiteral("entry"));
    EXPECT_EQ(IntimateTypeItem::typeName("", types), QString());
}

INSTANTIATE_TEST_SUITE_P(Zones, IntimateStatisticsTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
