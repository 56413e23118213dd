/*
 * Runs the app's root view through the notification permission flow, from the prompt to the
 * settings page, and through the delivery of a reminder as a banner. The first test uses the
 * shared notification centre and sets its starting state itself. The second puts its own centre
 * and service in place before the view is built, so that a fixed clock decides when a reminder
 * fires. Both answer the prompt by a tap and then check the state of the centre.
 */
#include "platform/feedback/FeedbackCenter.h"
#include "notifications/AppNotifications.h"
#include "notifications/LocalNotificationService.h"
#include "notifications/NotificationCenter.h"
#include "platform/Clock.h"
#include "screens/ScreenHarness.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/LookSettings.h"
#include "model/settings/NotificationSettings.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

// The parameter is true for the dark scheme and false for the light one.
class NotificationScreensTest : public ::testing::TestWithParam<bool> {};

// The prompt over the shell and the permission page, in the light and the dark scheme.
TEST_P(NotificationScreensTest, ThePromptAndThePermissionPageRenderWithoutWarnings)
{
    const bool dark = GetParam();
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    ScreenHarness harness;
    NotificationCenter &center = NotificationCenter::shared();
    // The shared centre may hold the answer left by an earlier run of this test, so both the
    // status and the asked flag are reset before the view is shown. Otherwise no prompt would be
    // pending.
    center.setAuthorization(NotificationAuthorization::notDetermined);
    harness.settings().notifications().setNotificationsPermissionAsked(false);
    if (dark)
        harness.settings().look().setColorSchemeOption(ColorSchemeOption::dark);
    QQuickItem *root = harness.show(QStringLiteral("App/RootView.qml"));
    ASSERT_NE(root, nullptr) << harness.warningText();
    ASSERT_TRUE(center.isPromptPending());
    harness.render(QStringLiteral("notification-prompt-") + scheme);

    harness.tap(harness.named(QStringLiteral("denyNotifications")));
    harness.settle();
    EXPECT_FALSE(center.isPromptPending());
    EXPECT_EQ(center.authorizationStatus(), NotificationAuthorization::denied);

    openSystemSettings(center);
    harness.settle();
    QObject *toggle = harness.named(QStringLiteral("allowSwitch"));
    ASSERT_NE(toggle, nullptr);
    // The switch mirrors the status: after the denial above it has to be off.
    EXPECT_FALSE(toggle->property("checked").toBool());
    QObject *page = root->findChild<QObject *>(QStringLiteral("notificationSettingsPage"));
    ASSERT_NE(page, nullptr);
    // The sheet slides in before it is drawn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->property("position").toDouble() == 1.0; }, 3000));
    harness.render(QStringLiteral("notification-page-") + scheme);
    // In Qt Quick Controls toggle() changes the checked state without emitting toggled(), which is
    // kept for user input. The signal is therefore raised by hand, so that its handler runs as
    // after a tap.
    QMetaObject::invokeMethod(toggle, "toggle");
    QMetaObject::invokeMethod(toggle, "toggled");
    harness.settle();
    EXPECT_EQ(center.authorizationStatus(), NotificationAuthorization::authorized);
    center.closeSettingsPage();
    harness.settle();
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
}

// The lambda turns the parameter into a readable suffix, so the tests end in Light and Dark
// instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Schemes, NotificationScreensTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

// A new user as they would start: past the welcome screen the app asks once for permission,
// the user allows it, the reminders are built from the data, and when the clock reaches the
// first one its banner shows in the app.
TEST(ReminderScriptedRunTest, ANewUserAllowsRemindersAndSeesTheFirstOneAsABanner)
{
    // The centre's file goes into a temporary folder, so the run starts without stored requests
    // and leaves none behind.
    QTemporaryDir dir;
    // Declared before the centre that uses it, as the centre is before the service, so each is
    // destroyed before what it depends on.
    FixedClock clock(QDateTime(QDate(2026, 3, 12), QTime(9, 0), QTimeZone::utc()));
    NotificationCenter center(dir.filePath(QStringLiteral("tarvelo-notifications.json")), clock);
    LocalNotificationService service(&center);

    ScreenHarness harness;
    // Replaced before show(), so that the shell meets this centre and service from the start.
    NotificationCenter::setShared(&center);
    NotificationService::setShared(&service);
    // A minute for both delays, so the banner cannot hide itself between firing, the checks and
    // the render.
    FeedbackCenter::shared()->setHideDelaysForTesting(60'000, 60'000);
    service.installDelegate(*FeedbackCenter::shared());
    harness.settings().account().setVeltSessionActive(false);
    harness.settings().notifications().setNotificationsPermissionAsked(false);

    QQuickItem *root = harness.show(QStringLiteral("App/RootView.qml"));
    ASSERT_NE(root, nullptr) << harness.warningText();
    QMetaObject::invokeMethod(ScreenHarness::objectProperty(ScreenHarness::objectProperty(root, "content"), "model"), "continueWithoutAccount");
    harness.settle();
    ASSERT_TRUE(center.isPromptPending());
    // Nothing may be scheduled before the user has agreed.
    EXPECT_TRUE(center.pendingRequests().empty());

    harness.tap(harness.named(QStringLiteral("allowNotifications")));
    harness.settle();
    EXPECT_FALSE(center.isPromptPending());
    EXPECT_TRUE(harness.settings().notifications().notificationsPermissionAsked());
    ASSERT_GT(pendingAppNotificationCount(center), 0);
    const QStringList ids = [&] {
        QStringList out;
        for (const NotificationRequest &r : center.pendingRequests())
            out << r.identifier;
        return out;
    }();
    // The fixture's rent falls due on the 15th.
    EXPECT_FALSE(ids.filter(QStringLiteral("tarvelo-payment-")).isEmpty()) << ids.join(' ').toStdString();

    const auto next = center.nextFireTime();
    ASSERT_TRUE(next);
    std::optional<NotificationRequest> first;
    // Keeps a copy of the first request due at the next fire time, as its title and body are still
    // needed once it has fired.
    for (const NotificationRequest &r : center.pendingRequests())
        if (!first && center.fireTime(r.identifier) == next)
            first = r;
    ASSERT_TRUE(first);
    // Tests the boundary from both sides: for a reminder due at 09:00:00 there is no banner at
    // 08:59:59 and there is one at 09:00:00. The clock moves only by set(), and timeChanged()
    // makes the centre look at it again.
    clock.set(next->addSecs(-1));
    center.timeChanged();
    harness.settle();
    EXPECT_FALSE(FeedbackCenter::shared()->notificationVisible());
    clock.set(*next);
    center.timeChanged();
    harness.settle();
    ASSERT_TRUE(FeedbackCenter::shared()->notificationVisible());
    EXPECT_EQ(FeedbackCenter::shared()->notificationTitle(), first->title);
    EXPECT_EQ(FeedbackCenter::shared()->notificationBody(), first->body);
    QTest::qWait(400); // the banner slides in
    harness.render(QStringLiteral("reminder-banner"));
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();

    // The shared banner leaves no trace for the tests after this one.
    FeedbackCenter::shared()->setHideDelaysForTesting(FeedbackCenter::toastHideMs, 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return !FeedbackCenter::shared()->notificationVisible(); }, 2000));
    // The usual delays return only after the banner has gone. The zero delay above was there to
    // hide it at once.
    FeedbackCenter::shared()->setHideDelaysForTesting(FeedbackCenter::toastHideMs, FeedbackCenter::notificationHideMs);
}

} // namespace
} // namespace tarvelo::test
