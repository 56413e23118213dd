/*
 * Checks how the reminder service rebuilds the pending notifications from stored expenses and
 * settings, with the clock set to 09:30 on 10 March 2026 and one expense due on day 10. The tests
 * change a setting or the permission, ask for a reschedule and read the outcome from the centre's
 * pending list. Asking and running are separate steps, so expectations about a run come after
 * endTurn(). Requests without the app's identifier prefix stand for other owners and have to
 * survive.
 */
#include "model/FixedExpense.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/NotificationSettings.h"
#include "notifications/AppNotifications.h"
#include "notifications/LocalNotificationService.h"
#include "notifications/NotificationsFixture.h"
#include "platform/Defaults.h"
#include "platform/feedback/FeedbackCenter.h"

namespace tarvelo::test {
namespace {

/// The reminder service over a real centre, real settings and an in-memory store.
class RescheduleTest : public CenterTest {
protected:
    // The body runs after the members below are built, so the address of service is valid when the
    // settings receive it. Payment reminders need no switching on here: later tests count them
    // without such a call.
    RescheduleTest()
    {
        clock.set(at(2026, 3, 10, 9, 30));
        store->insert(FixedExpense::create({ .title = QStringLiteral("Аренда"), .amount = 30000, .dayOfMonth = 10 },
                                           clock.now()));
        settings.notifications().setNotifyMood(true);
        settings.setNotificationRemover(&service);
    }

    /// Runs a reschedule to its end and tells whether its completion was reported.
    bool reschedule()
    {
        // Stays false if the callback has not come by the end of the turn. Tests expect true even
        // for runs that schedule nothing, because a caller waiting on the completion must still be
        // released.
        bool done = false;
        service.rescheduleAllNotifications(*store, [&] { done = true; });
        endTurn();
        return done;
    }
    [[nodiscard]] QStringList pendingOf(const char *word) const
    {
        // filter() keeps identifiers that contain the text, so "payment" also matches
        // tarvelo-payment-gone-2026-03-20, and a stale request left behind would raise the count.
        return pendingIds(*center).filter(QLatin1String("tarvelo-") + QLatin1String(word));
    }

    std::unique_ptr<NotificationCenter> center = openCenter();
    Defaults defaults { QDir(dir.path()).filePath(QStringLiteral("defaults.json")) };
    AppSettingsStore settings { defaults, clock, cal };
    std::unique_ptr<ModelContext> store = memoryStore();
    // Declared last, so it is built after the centre and settings it points to and destroyed
    // before them.
    LocalNotificationService service { center.get(), &settings };
};

TEST_P(RescheduleTest, WithRemindersSwitchedOffItOnlyRemovesTheAppsRequests)
{
    center->add({ { QStringLiteral("tarvelo-old"), QStringLiteral("t"), {}, CalendarTrigger { 2026, 4, 1, 10, 0 } },
                  { QStringLiteral("other-keep"), QStringLiteral("t"), {}, CalendarTrigger { 2026, 4, 1, 10, 0 } } });
    settings.notifications().setNotificationsEnabled(false); // the settings store removes at once
    EXPECT_EQ(pendingIds(*center), QStringList { QStringLiteral("other-keep") });

    // The switch has already removed the first request, so a new one is needed to show that the
    // reschedule itself removes too.
    center->add({ QStringLiteral("tarvelo-again"), QStringLiteral("t"), {}, CalendarTrigger { 2026, 4, 1, 10, 0 } });
    // Permission was never asked: a run with the switch off does not need it.
    ASSERT_EQ(center->authorizationStatus(), NotificationAuthorization::notDetermined);
    EXPECT_TRUE(reschedule());
    EXPECT_EQ(pendingIds(*center), QStringList { QStringLiteral("other-keep") });
    EXPECT_FALSE(center->isPromptPending());
}

TEST_P(RescheduleTest, WithoutPermissionNothingChanges)
{
    for (auto status : { NotificationAuthorization::notDetermined, NotificationAuthorization::denied }) {
        center->setAuthorization(status);
        // The second pass adds the same identifier again, yet one entry is expected: a new request
        // replaces the pending one with that identifier.
        center->add({ QStringLiteral("tarvelo-old"), QStringLiteral("t"), {}, CalendarTrigger { 2026, 4, 1, 10, 0 } });
        EXPECT_TRUE(reschedule());
        EXPECT_EQ(pendingIds(*center), QStringList { QStringLiteral("tarvelo-old") });
        EXPECT_FALSE(center->isPromptPending());
    }
}

TEST_P(RescheduleTest, WithPermissionTheWholeSetIsRebuiltAndTheUpdateNoticeGoes)
{
    center->setAuthorization(NotificationAuthorization::authorized);
    scheduleUpdateNotification(*center, QStringLiteral("1.4 (27)"), {});
    // Belongs to no expense in the store, so it disappears only if old requests are removed before
    // the new ones are added.
    center->add({ QStringLiteral("tarvelo-payment-gone-2026-03-20"), QStringLiteral("t"), {},
                  CalendarTrigger { 2026, 3, 20, 10, 0 } });
    center->add({ QStringLiteral("other-keep"), QStringLiteral("t"), {}, CalendarTrigger { 2026, 4, 1, 10, 0 } });
    EXPECT_TRUE(reschedule());

    const QStringList ids = pendingIds(*center);
    EXPECT_EQ(ids.first(), QStringLiteral("other-keep"));
    EXPECT_EQ(pendingOf("payment").size(), 3);
    EXPECT_EQ(pendingOf("mood").size(), 7);
    EXPECT_FALSE(ids.contains(QStringLiteral("tarvelo-app-update-available")));
    EXPECT_FALSE(ids.contains(QStringLiteral("tarvelo-payment-gone-2026-03-20")));

    // A second run with the same data gives the same requests.
    const auto before = center->pendingRequests();
    EXPECT_TRUE(reschedule());
    EXPECT_EQ(center->pendingRequests(), before);
}

TEST_P(RescheduleTest, OverlappingRequestsEndWithTheLatestState)
{
    center->setAuthorization(NotificationAuthorization::authorized);
    int done = 0;
    // Both calls fall into one turn and share one run: two callbacks, runCount 1. That run sees
    // payments switched off although the first call came before the change.
    service.rescheduleAllNotifications(*store, [&] { ++done; });
    settings.notifications().setNotifyPayments(false);
    service.rescheduleAllNotifications(*store, [&] { ++done; });
    endTurn();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(service.runCount(), 1);
    EXPECT_TRUE(pendingOf("payment").isEmpty());
    EXPECT_EQ(pendingOf("mood").size(), 7);

    // A request made while a run is going (here: by a listener of the centre) runs it once more,
    // so the mood reminders switched off meanwhile do not stay.
    bool asked = false;
    QObject::connect(center.get(), &NotificationCenter::pendingChanged, &service, [&] {
        // The repeated run changes the pending list too; without this guard each run could ask for
        // another. The flag is set before the settings change, so a nested signal also stops here.
        if (asked)
            return;
        asked = true;
        settings.notifications().setNotifyMood(false);
        settings.notifications().setNotifyPayments(true);
        service.rescheduleAllNotifications(*store, [&] { ++done; });
    });
    // This call starts run 2 and the listener's request causes run 3, which brings the callbacks
    // from 2 to 4. The switches are swapped in between, so the final list shows which settings the
    // last run used.
    service.rescheduleAllNotifications(*store, [&] { ++done; });
    endTurn();
    EXPECT_EQ(done, 4);
    EXPECT_EQ(service.runCount(), 3);
    EXPECT_TRUE(pendingOf("mood").isEmpty());
    EXPECT_EQ(pendingOf("payment").size(), 3);
}

TEST_P(RescheduleTest, APermissionGivenOnThePageBringsTheRemindersBack)
{
    FeedbackCenter feedback(nullptr);
    service.installDelegate(feedback);
    center->setAuthorization(NotificationAuthorization::denied);
    // Nothing is scheduled while permission is denied, but this call hands the service the store.
    // The later permission change has to bring the reminders back without another explicit
    // reschedule.
    EXPECT_TRUE(reschedule());
    EXPECT_TRUE(center->pendingRequests().empty());

    center->setAuthorization(NotificationAuthorization::authorized);
    endTurn();
    EXPECT_EQ(pendingOf("payment").size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Zones, RescheduleTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
