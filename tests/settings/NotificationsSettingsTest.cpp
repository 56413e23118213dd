/*
 * Checks that the reminder settings and the pending notifications stay in step. A switch or an
 * hour chosen in a view model is stored, the service rebuilds the reminders some time later, and
 * the centre then holds the new set. Tests therefore wait for the total number of runs expected so
 * far before they read the pending requests, and fetch them again after each further run. The
 * reminders of one category are found by the prefix of their identifiers.
 */
#include "model/FixedExpense.h"
#include "model/settings/MoodSettings.h"
#include "model/settings/NotificationSettings.h"
#include "settings/ContextCalendarSettingsViewModel.h"
#include "settings/NotificationsSettingsViewModel.h"
#include "settings/SettingsWorld.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <set>

namespace tarvelo::test {
namespace {

class NotificationsSettings : public ::testing::Test, public SettingsWorld {
protected:
    NotificationsSettingsViewModel vm { env(), &service, &center };

    /// Waits until the screen's count shows what the centre holds after the last run.
    [[nodiscard]] bool settled(int runs) const
    {
        // A finished run is not enough, as the screen may take over the new count later than the
        // centre. It is polled too, for up to two seconds.
        return waitForRuns(runs) && QTest::qWaitFor([&] { return vm.pendingCount() == pending(); }, 2000);
    }
};

TEST_F(NotificationsSettings, TheValuesFoundOnArrivalRescheduleNothing)
{
    QAbstractItemModelTester tester(vm.switches());
    vm.appeared();
    // Gives a run that the arrival might have started time to show up before the count is read.
    QTest::qWait(30);
    EXPECT_EQ(service.runCount(), 0);
    QStringList keys;
    for (const SettingsRow &row : vm.switchList().rows())
        keys << row.title;
    EXPECT_EQ(keys, QStringList({ "Обязательные платежи", "Рассрочки", "Важные даты", "Цикл",
                                  "Напоминание о настроении", "Ожидаемые доходы" }));
}

TEST_F(NotificationsSettings, EveryCategoryChangeReschedulesAndCounts)
{
    EXPECT_EQ(vm.pendingText(), QStringLiteral("0"));
    // Run counts are totals: switching on makes the first run, and switching off the second, which
    // has to remove what the first one added.
    vm.setSwitch(QStringLiteral("notifyMood"), true);
    EXPECT_TRUE(settings.notifications().notifyMood());
    ASSERT_TRUE(settled(1));
    EXPECT_GT(vm.pendingCount(), 0);
    EXPECT_FALSE(pendingWith(QStringLiteral("tarvelo-mood-")).empty());

    vm.setSwitch(QStringLiteral("notifyMood"), false);
    ASSERT_TRUE(settled(2));
    EXPECT_TRUE(pendingWith(QStringLiteral("tarvelo-mood-")).empty());
}

TEST_F(NotificationsSettings, MasterOffLeavesNoPendingReminderAndKeepsTheCategories)
{
    vm.setSwitch(QStringLiteral("notifyMood"), true);
    ASSERT_TRUE(settled(1));
    ASSERT_GT(pending(), 0);

    // The master switch empties the centre without touching the category switches, which is why
    // the third run can bring the mood reminders back.
    vm.setNotificationsEnabled(false);
    EXPECT_FALSE(vm.notificationsEnabled());
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(vm.pendingText(), QStringLiteral("0"));

    // Back on, the choice of categories made before is still there.
    vm.setNotificationsEnabled(true);
    ASSERT_TRUE(settled(3));
    EXPECT_TRUE(vm.switchList().isOn(QStringLiteral("notifyMood")));
    EXPECT_FALSE(pendingWith(QStringLiteral("tarvelo-mood-")).empty());
}

TEST_F(NotificationsSettings, TheHourPickerRunsFromSixToTwentyOne)
{
    const QStringList hours = NotificationsSettingsViewModel::hourOptions();
    // The hours 6 to 21, both included, make 16 choices. An index is the hour less 6, so 10:00 is
    // index 4.
    ASSERT_EQ(hours.size(), 16);
    EXPECT_EQ(hours.first(), QStringLiteral("06:00"));
    EXPECT_EQ(hours.last(), QStringLiteral("21:00"));
    EXPECT_FALSE(hours.contains(QStringLiteral("22:00")));
    EXPECT_EQ(vm.hourIndex(), 4); // 10:00 by default

    // An hour stored outside the choices shows no choice and is kept.
    settings.notifications().setReminderHour(22);
    EXPECT_EQ(vm.hourIndex(), -1);
    // The last index is 15, so this one names no choice and the stored 22 stays.
    vm.chooseHour(16);
    EXPECT_EQ(settings.notifications().reminderHour(), 22);
}

TEST_F(NotificationsSettings, AnEarlierHourMovesThePaymentRemindersAtOnce)
{
    store->insert(FixedExpense::create({ .title = QStringLiteral("Аренда"), .amount = dec("30000"), .dayOfMonth = 15,
                                         .anchorDate = at(2025, 1, 15) },
                                       now()));
    vm.refreshSchedule();
    ASSERT_TRUE(settled(1));
    auto payments = pendingWith(QStringLiteral("tarvelo-payment-"));
    ASSERT_FALSE(payments.empty());
    // std::get throws if the trigger is of another kind, so the kind is checked together with the
    // hour.
    EXPECT_EQ(std::get<CalendarTrigger>(payments.front().trigger).hour, 10);

    // Index 1 is the hour 6 + 1 = 7. The list read above is a copy that still says 10, so it is
    // fetched again once the second run is done.
    vm.chooseHour(1); // 07:00
    EXPECT_EQ(settings.notifications().reminderHour(), 7);
    ASSERT_TRUE(settled(2));
    payments = pendingWith(QStringLiteral("tarvelo-payment-"));
    ASSERT_FALSE(payments.empty());
    for (const NotificationRequest &r : payments) {
        EXPECT_EQ(std::get<CalendarTrigger>(r.trigger).hour, 7) << r.identifier.toStdString();
        EXPECT_EQ(std::get<CalendarTrigger>(r.trigger).minute, 0);
    }
}

TEST_F(NotificationsSettings, TwoQuickRefreshesLeaveOneConsistentSet)
{
    settings.notifications().setNotifyMood(true); // by another screen: this one reschedules too
    vm.refreshSchedule();
    vm.refreshSchedule();
    ASSERT_TRUE(settled(1));
    // How many runs the change and the two refreshes lead to is left open. One has to come, and
    // the pause lets a further one finish before the set is read.
    QTest::qWait(30);
    std::set<QString> identifiers;
    // Inserting an identifier that is already in the set reports false, which catches a request
    // pending twice.
    for (const NotificationRequest &r : center.pendingRequests())
        EXPECT_TRUE(identifiers.insert(r.identifier).second) << "twice: " << r.identifier.toStdString();
    EXPECT_EQ(vm.pendingCount(), pending());
    EXPECT_GT(pending(), 0);
}

TEST_F(NotificationsSettings, TheFooterNamesTheMoodHour)
{
    EXPECT_EQ(vm.footer(),
              QStringLiteral("Платежи, рассрочки и важные даты — в выбранное время. Настроение — в 21:00."));
    // Written to the settings and not through the screen's model, so the footer has to pick the
    // hour up from there, padded to two digits.
    settings.mood().setMoodReminderHour(8);
    EXPECT_EQ(vm.footer(),
              QStringLiteral("Платежи, рассрочки и важные даты — в выбранное время. Настроение — в 08:00."));
}

TEST_F(NotificationsSettings, ThePermissionRowOpensTheAppsOwnPage)
{
    EXPECT_FALSE(center.isSettingsPageOpen());
    vm.openPermission();
    EXPECT_TRUE(center.isSettingsPageOpen());
}

// The reminder switches of a calendar's settings reschedule at once, like the screen above.
TEST_F(NotificationsSettings, CalendarReminderSwitchesAndTheMoodHourRescheduleAtOnce)
{
    // A second view model on the same service and centre as the fixture's own, so the run counts
    // are shared.
    ContextCalendarSettingsViewModel mood(env(), AppContextID::mood, &service, &center);
    mood.setSwitch(QStringLiteral("notifyMood"), true);
    ASSERT_TRUE(waitForRuns(1));
    auto moods = pendingWith(QStringLiteral("tarvelo-mood-"));
    ASSERT_FALSE(moods.empty());
    EXPECT_EQ(std::get<CalendarTrigger>(moods.front().trigger).hour, 21);

    mood.setMoodHour(8);
    EXPECT_EQ(settings.mood().moodReminderHour(), 8);
    ASSERT_TRUE(waitForRuns(2));
    moods = pendingWith(QStringLiteral("tarvelo-mood-"));
    ASSERT_FALSE(moods.empty());
    for (const NotificationRequest &r : moods)
        EXPECT_EQ(std::get<CalendarTrigger>(r.trigger).hour, 8);

    // Hours outside the day are refused.
    mood.setMoodHour(24);
    EXPECT_EQ(settings.mood().moodReminderHour(), 8);

    ContextCalendarSettingsViewModel finance(env(), AppContextID::finance, &service, &center);
    finance.setSwitch(QStringLiteral("notifyIncome"), true);
    EXPECT_TRUE(settings.notifications().notifyIncome());
    EXPECT_TRUE(waitForRuns(3));
}

} // namespace
} // namespace tarvelo::test
