#include "IntimateFixture.h"

#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/common/LongHistory.h"
#include "contexts/cycle/IntimateViewModel.h"

#include <map>

namespace tarvelo::test {
namespace {

/// Years of intimate entries, two on some days, and other contexts' entries beside them, at
/// moments on both sides of the zone's transitions.
class IntimateHistoryTest : public IntimateFixture {
protected:
    IntimateHistoryTest()
    {
        int i = 0;
        for (const QDateTime &moment : historyMoments(cal, QDate(2021, 1, 1), QDate(2026, 3, 10), 1)) {
            if (i % 7 != 3) // runs of days with a gap now and then
                insertEntry(moment);
            if (i % 5 == 0)
                insertEntry(moment.addSecs(60));
            insertEntry(moment, QStringLiteral("solo"), {}, QStringLiteral("cycle"));
            ++i;
        }
    }
};

// Each entry is placed on the day the zone's own conversion gives: the statistics of all time
// come from those days, and the calendar marks those of them it can show.
TEST_P(IntimateHistoryTest, StatisticsAndMarksAreThoseOfEachEntrysDay)
{
    std::map<QDate, int> perDay;
    for (const ContextEntry *e : intimateEntries())
        ++perDay[zoneDay(e->date(), cal)];
    std::vector<QDate> days;
    int most = 0;
    for (const auto &[day, count] : perDay) {
        days.push_back(day);
        most = std::max(most, count);
    }
    const std::vector<QDate> weeks = IntimateStatistics::qualifyingWeeks(days, IntimateStatistics::weeklyStreakMinimumDays);
    IntimateStatistics::Summary expected {
        .mostPerDay = most,
        .currentDaily = IntimateStatistics::currentDailyStreak(days, today()),
        .bestDaily = IntimateStatistics::bestDailyStreak(days),
        .currentWeekly = IntimateStatistics::currentWeeklyStreak(weeks, today()),
        .bestWeekly = IntimateStatistics::bestWeeklyStreak(weeks),
        .weeklyCounts = IntimateStatistics::weeklyEntryCounts(intimateEntries(), now(), cal),
    };
    ASSERT_GT(expected.bestDaily, 1);

    IntimateViewModel vm(env(), AppTab::calendar);
    EXPECT_EQ(vm.summary(), expected);
    for (const QDateTime &month : { now(), at(2025, 3, 31, 23), at(2023, 10, 1), at(2021, 2, 1) }) {
        SCOPED_TRACE(month.toString(Qt::ISODate).toStdString());
        vm.showMonth(month);
        const auto [first, last] = vm.calendar()->shownDays();
        ASSERT_TRUE(first.isValid() && first < last);
        QHash<QDate, QColor> shown;
        for (auto it = perDay.lower_bound(first); it != perDay.end() && it->first <= last; ++it)
            shown.insert(it->first, vm.contextColor());
        EXPECT_EQ(vm.marks(), shown);
        EXPECT_EQ(vm.calendar()->marks().markedDays, shown);
        EXPECT_EQ(vm.summary(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, IntimateHistoryTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
