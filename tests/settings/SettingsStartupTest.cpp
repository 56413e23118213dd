/*
 * Pins down what the settings store reports when nothing has been saved yet, what it writes on
 * that first launch, and what survives a second one. The tests open the store through the
 * fixture's start(), and restart() opens it again over what the first launch left. The first test
 * reads values through the store's getters, while the second looks at the raw keys and bytes
 * behind them, so a changed default and a changed stored form fail in different places.
 */
#include "SettingsTestSupport.h"

#include "support/TestSupport.h"

#include <QJsonDocument>

namespace tarvelo::test {
namespace {

using StartupTest = SettingsFixture;

TEST_F(StartupTest, FreshStoreHasEveryDefault)
{
    const AppSettingsStore &s = start();
    EXPECT_EQ(s.colorSchemeOption(), ColorSchemeOption::system);
    EXPECT_EQ(s.accentPreset(), AccentPreset::velt);
    EXPECT_EQ(s.activeContextID(), AppContextID::finance);
    EXPECT_EQ(s.contextOrder(), QList<AppContextID>(allAppContexts.begin(), allAppContexts.end()));
    EXPECT_TRUE(s.disabledContexts().empty());
    EXPECT_TRUE(s.disabledTabsByContext().isEmpty());
    for (AppContextID c : allAppContexts)
        EXPECT_EQ(s.contextTabOrders().value(c), defaultTabOrder(c));
    EXPECT_TRUE(s.lastSelectedTabByContext().isEmpty());
    EXPECT_EQ(s.planSectionOrder(), QList<PlanSectionID>(allPlanSections.begin(), allPlanSections.end()));
    EXPECT_TRUE(s.notificationsEnabled());
    EXPECT_TRUE(s.notifyPayments());
    EXPECT_TRUE(s.notifyInstallments());
    EXPECT_TRUE(s.notifyMilestones());
    EXPECT_TRUE(s.notifyCycle());
    EXPECT_FALSE(s.notifyMood());
    EXPECT_FALSE(s.notifyIncome());
    EXPECT_EQ(s.reminderHour(), 10);
    EXPECT_FALSE(s.notificationsPermissionAsked());
    EXPECT_FALSE(s.cloudSyncEnabled());
    EXPECT_TRUE(s.hapticsEnabled());
    EXPECT_TRUE(s.compactTabBar());
    EXPECT_FALSE(s.roundMoney());
    EXPECT_TRUE(s.showWeekPulse());
    EXPECT_TRUE(s.showOverviewForecast());
    EXPECT_FALSE(s.confirmShoppingCheck());
    EXPECT_FALSE(s.hidePurchasedItems());
    EXPECT_TRUE(s.weekStartsOnMonday());
    EXPECT_TRUE(s.pulseIncludeInstallments());
    EXPECT_FALSE(s.veltSessionActive());
    // These getters are tested as booleans: an unset value has to convert to false, so a
    // placeholder name or date would fail here.
    EXPECT_FALSE(s.userName());
    EXPECT_FALSE(s.userID());
    EXPECT_FALSE(s.lastBackupDate());
    EXPECT_EQ(s.cycleLengthDays(), 28);
    EXPECT_FALSE(s.cyclePeriodStart());
    EXPECT_EQ(s.cyclePeriodLengthDays(), 5);
    EXPECT_TRUE(s.calendarVerticalScrollByContext().isEmpty());
    EXPECT_FALSE(s.selectedMilestoneKey());
    // An assertion that stops the test, because the next lines call first(), which needs a
    // non-empty list.
    ASSERT_EQ(s.workJobs().size(), 1);
    EXPECT_EQ(s.workJobs().first().name, QStringLiteral("Основная"));
    // The job's id is not known beforehand, so the check is that the active id names the one job
    // there is.
    EXPECT_EQ(s.activeWorkJobId(), s.workJobs().first().id);
    EXPECT_TRUE(s.contextColorHexMap().isEmpty());
    EXPECT_TRUE(s.contextNotifyEnabled().isEmpty());
    EXPECT_FALSE(s.notifyIntimate());
    EXPECT_FALSE(s.notifyWorkShift());
    EXPECT_FALSE(s.notifyNotes());
    EXPECT_EQ(s.moodReminderHour(), 21);
    EXPECT_EQ(s.zodiacSignRaw(), QStringLiteral("leo"));
    EXPECT_TRUE(s.disabledHolidayIds().isEmpty());
    EXPECT_TRUE(s.holidaysMasterEnabled());
    EXPECT_EQ(s.intimateTypes(), IntimateTypeItem::builtIns());
    EXPECT_TRUE(s.cycleCustomSymptoms().isEmpty());
    EXPECT_TRUE(s.cycleCustomDischarge().isEmpty());
    EXPECT_EQ(s.cycleContraceptiveKindRaw(), QStringLiteral("none"));
    EXPECT_EQ(s.cycleContraceptiveKind(), CycleContraceptiveKind::none);
    EXPECT_EQ(s.cycleContraceptiveHour(), 21);
    EXPECT_EQ(s.cycleContraceptiveMinute(), 0);
    // Built from the hour 21 and the minute 0 checked above; the minute is padded to two digits.
    EXPECT_EQ(s.contraceptiveTimeText(), QStringLiteral("21:00"));
    EXPECT_EQ(s.cyclePatchWeekday(), 2);
    EXPECT_TRUE(s.workVacations().isEmpty());
    EXPECT_EQ(s.milestoneReminderOffsets(), QList<int>({ 1440, 0 }));
    EXPECT_FALSE(s.pendingTabSwitchRaw());
    EXPECT_TRUE(s.customCategoriesByKind().isEmpty());
}

TEST_F(StartupTest, FirstLaunchWritesExactlyTheStartKeys)
{
    start();
    // The whole key list is compared, so a default that gets written at launch merely because it
    // was read fails the test. A new start key has to be added here in its sorted place.
    EXPECT_EQ(defaults->keys(), QStringList({ "activeWorkJobId", "contextOrder", "contextTabOrders",
                                              "financeContextMigrationDone", "workJobs" }));
    EXPECT_EQ(defaults->boolValue("financeContextMigrationDone"), true);
    // Compared as bytes, which fixes the order of the contexts and the compact form without
    // blanks.
    EXPECT_EQ(storedData("contextOrder"),
              QByteArray(R"(["finance","notes","cycle","work","mood","lunar","intimate","milestones"])"));
    // Parsed rather than compared as text, so the order of the members does not matter here. The
    // eight entries match the eight contexts listed above.
    const QJsonObject orders = QJsonDocument::fromJson(storedData("contextTabOrders")).object();
    EXPECT_EQ(orders.size(), 8);
    EXPECT_EQ(orders.value("work").toVariant().toStringList(),
              QStringList({ "home", "calendar", "plan", "overview", "settings" }));
}

TEST_F(StartupTest, SecondLaunchKeepsTheDefaultJobTheActiveIdNames)
{
    // The id is copied out before restart(), so the comparison does not lean on the first store. A
    // second launch that made a new default job would show up as a different id.
    const QString firstId = start().workJobs().first().id;
    const AppSettingsStore &again = restart();
    ASSERT_EQ(again.workJobs().size(), 1);
    EXPECT_EQ(again.workJobs().first().id, firstId);
    EXPECT_EQ(again.activeWorkJobId(), firstId);
}

} // namespace
} // namespace tarvelo::test
