/*
 * Checks when a screen is told to refresh: on a record of a watched kind, on a money setting, or
 * on a new day. Each test runs once per test zone, with the fixture's clock standing in for real
 * time.
 */
#include "ui/screen/LiveRefresh.h"

#include "finance/home/HomeFixture.h"
#include "model/settings/FinanceSettings.h"

#include <QSignalSpy>

namespace tarvelo::test {
namespace {

class LiveRefreshTest : public HomeFixture {};

TEST_P(LiveRefreshTest, FiresForWatchedKindsAndMoneySettings)
{
    LiveRefresh refresh(env(), { RecordKind::FlexibleBudget });
    QSignalSpy spy(&refresh, &LiveRefresh::refreshNeeded);
    // A spending is not a watched kind, so ending the turn brings no signal.
    spending("Кофе", 100, "Еда", false);
    endTurn();
    EXPECT_EQ(spy.count(), 0);
    budget("Продукты", "Еда", 1000, 0, 0, 9);
    endTurn();
    EXPECT_EQ(spy.count(), 1);
    settings.finance().setRoundMoney(true);
    EXPECT_EQ(spy.count(), 2);
}

TEST_P(LiveRefreshTest, ArmsForTheNextLocalMidnight)
{
    LiveRefresh refresh(env(), {});
    EXPECT_EQ(refresh.msecsToNextDay(), now().msecsTo(day(1)));
    EXPECT_EQ(refresh.rolloverInterval(), now().msecsTo(day(1)) + 1000);

    // 8 March 2026 is one hour short in New York.
    clock.set(cal.date(2026, 3, 7, 23, 30));
    refresh.dayTurned();
    EXPECT_EQ(refresh.msecsToNextDay(), 30 * 60 * 1000);
    // Noon lies after the clock shift, so twelve hours remain in each zone.
    clock.set(cal.date(2026, 3, 8, 12, 0));
    refresh.dayTurned();
    EXPECT_EQ(refresh.msecsToNextDay(), 12 * 3600 * 1000);
    clock.set(cal.date(2026, 3, 8, 0, 30));
    QSignalSpy spy(&refresh, &LiveRefresh::refreshNeeded);
    refresh.dayTurned();
    EXPECT_EQ(spy.count(), 1);
    // From 00:30 to midnight is 23.5 hours, or 22.5 where the day loses one.
    const qint64 expected = GetParam() == "America/New_York" ? 22.5 * 3600 * 1000 : 23.5 * 3600 * 1000;
    EXPECT_EQ(refresh.msecsToNextDay(), expected);
}

INSTANTIATE_TEST_SUITE_P(Zones, LiveRefreshTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
