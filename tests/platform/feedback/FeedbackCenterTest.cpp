/*
 * Drives the feedback center with real timers, shortened by the fixture so that the tests stay
 * quick. Toasts and notifications follow the same pattern: show, wait inside the Qt event loop
 * until the item is gone, then compare the elapsed time with the delay. Signal spies count the
 * change notices on the way.
 */
#include "platform/feedback/FeedbackCenter.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

// The toast delay must stay clearly below the notification delay: ChannelsAreIndependent needs the
// gap, here 100 ms, to see the notification outlive the toast.
constexpr int toastMs = 300;
constexpr int notificationMs = 400;

class FeedbackCenterTest : public ::testing::Test {
protected:
    FeedbackCenterTest() { center.setHideDelaysForTesting(toastMs, notificationMs); }
    FeedbackCenter center{ nullptr };
};

TEST_F(FeedbackCenterTest, RealDelaysAreTheDocumentedOnes)
{
    EXPECT_EQ(FeedbackCenter::toastHideMs, 1700);
    EXPECT_EQ(FeedbackCenter::notificationHideMs, 4500);
}

TEST_F(FeedbackCenterTest, ToastHidesAfterItsDelay)
{
    EXPECT_FALSE(center.toastVisible());
    QElapsedTimer clock;
    clock.start();
    center.showToast(QStringLiteral("Запись добавлена"));
    EXPECT_EQ(center.toast(), QStringLiteral("Запись добавлена"));
    // The wait runs the event loop, without which the hide timer could not fire. It returns once
    // the toast is gone, so 5000 ms is only a ceiling, and a slow machine can lengthen the delay
    // without failing the lower bound below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !center.toastVisible(); }, 5000));
    EXPECT_GE(clock.elapsed(), toastMs);
    EXPECT_EQ(center.toast(), std::nullopt);
}

TEST_F(FeedbackCenterTest, NewerToastReplacesAtOnceAndRestartsTheTimer)
{
    center.showToast(QStringLiteral("Отпуск сохранён"));
    // 200 of the 300 ms pass here, so a first timer left running would hide the second toast about
    // 100 ms into its life, well short of the bound checked below.
    QTest::qWait(toastMs * 2 / 3);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    center.showToast(QStringLiteral("Момент сохранён"));
    EXPECT_EQ(center.toastText(), QStringLiteral("Момент сохранён"));

    // The older timer, cancelled, never clears the newer text: it stays for a full delay.
    QSignalSpy changes(&center, &FeedbackCenter::toastChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !center.toastVisible(); }, 5000));
    EXPECT_GE(sinceSecond.elapsed(), toastMs);
    // The spy starts after the second toast is shown, so the one change counted is the hiding.
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(FeedbackCenterTest, SameToastAgainDoesNotNotifyButPostponesHiding)
{
    center.showToast(QStringLiteral("Готово"));
    QTest::qWait(toastMs * 2 / 3);
    QSignalSpy changes(&center, &FeedbackCenter::toastChanged);
    QElapsedTimer sinceRepeat;
    sinceRepeat.start();
    center.showToast(QStringLiteral("Готово"));
    EXPECT_EQ(changes.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !center.toastVisible(); }, 5000));
    EXPECT_GE(sinceRepeat.elapsed(), toastMs);
}

TEST_F(FeedbackCenterTest, EqualNotificationsAreDistinctAndRestartTheTimer)
{
    QSignalSpy changes(&center, &FeedbackCenter::inAppNotificationChanged);
    center.showInAppNotification(QStringLiteral("Платёж"), QStringLiteral("Аренда завтра"));
    // Kept as a value, so the second notification can be compared with it after taking its place.
    const InAppNotification first = *center.inAppNotification();
    QTest::qWait(notificationMs * 2 / 3);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    center.showInAppNotification(QStringLiteral("Платёж"), QStringLiteral("Аренда завтра"));
    const InAppNotification second = *center.inAppNotification();
    // Title and body are the same in both calls, so equality must rest on something besides the
    // text.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.title, second.title);
    EXPECT_EQ(changes.count(), 2);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !center.notificationVisible(); }, 5000));
    EXPECT_GE(sinceSecond.elapsed(), notificationMs);
}

TEST_F(FeedbackCenterTest, ChannelsAreIndependent)
{
    // Shown before the toast, the notification has used slightly more of its time, yet its longer
    // delay still ends last.
    center.showInAppNotification(QStringLiteral("Напоминание"), QString());
    center.showToast(QStringLiteral("Сохранено"));
    EXPECT_TRUE(center.toastVisible());
    EXPECT_TRUE(center.notificationVisible());
    EXPECT_TRUE(center.notificationBody().isEmpty());
    // The toast hides first; the notification is untouched by it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !center.toastVisible(); }, 5000));
    EXPECT_TRUE(center.notificationVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !center.notificationVisible(); }, 5000));
}

TEST(FeedbackCenterShared, QmlSeesTheSharedInstance)
{
    EXPECT_EQ(FeedbackCenter::create(nullptr, nullptr), FeedbackCenter::shared());
}

} // namespace
} // namespace tarvelo
