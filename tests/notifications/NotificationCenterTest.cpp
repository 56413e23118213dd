/*
 * Drives a reminder center with a clock that stands still and a file in a temporary folder; the
 * parameterized tests run once per zone. Time passes when a test sets the clock and calls
 * timeChanged(), after which it looks at the pending list, the delivered list and the signals.
 * Delivery needs a granted authorization, so tests that expect one set it before the due time.
 * Persistence is checked by ending one center and opening another on the same path, which then has
 * nothing but the file to go by.
 */
#include "notifications/AppNotifications.h"
#include "notifications/NotificationsFixture.h"
#include "support/BlockingCall.h"
#include "support/HugeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

namespace tarvelo::test {
namespace {

using ReminderCenterTest = CenterTest;

// The moment is compared with its seconds, before the trigger drops them. At 08:00:00 a request
// for 08:00:00 is refused, while one for 08:00:01 is kept, although both fall in the same minute.
TEST_P(ReminderCenterTest, AMomentNowOrEarlierAddsNothing)
{
    auto center = openCenter();
    scheduleNotification(*center, QStringLiteral("tarvelo-now"), QStringLiteral("t"), QStringLiteral("b"), clock.now());
    scheduleNotification(*center, QStringLiteral("tarvelo-past"), QStringLiteral("t"), QStringLiteral("b"),
                         clock.now().addSecs(-60));
    EXPECT_TRUE(center->pendingRequests().empty());
    scheduleNotification(*center, QStringLiteral("tarvelo-later"), QStringLiteral("t"), QStringLiteral("b"),
                         clock.now().addSecs(1));
    EXPECT_EQ(pendingIds(*center), QStringList { QStringLiteral("tarvelo-later") });
}

// A calendar trigger has no field for seconds, so 09:00:45 becomes 09:00 and the reminder comes 45
// seconds before the moment asked for. The clock is stopped at 08:59:59 and then at 09:00:00 to
// pin down both sides of that minute.
TEST_P(ReminderCenterTest, SecondsAreDroppedAndTheReminderFiresOnTheMinute)
{
    auto center = openCenter();
    QSignalSpy delivered(center.get(), &NotificationCenter::notificationDelivered);
    center->setAuthorization(NotificationAuthorization::authorized);
    scheduleNotification(*center, QStringLiteral("tarvelo-a"), QStringLiteral("Заголовок"), QStringLiteral("Текст"),
                         at(2026, 3, 10, 9, 0, 45));
    ASSERT_EQ(center->pendingRequests().size(), 1u);
    EXPECT_EQ(center->pendingRequests()[0].trigger, NotificationTrigger(CalendarTrigger { 2026, 3, 10, 9, 0 }));
    EXPECT_EQ(center->fireTime(QStringLiteral("tarvelo-a")), at(2026, 3, 10, 9, 0));

    clock.set(at(2026, 3, 10, 8, 59, 59));
    center->timeChanged();
    EXPECT_EQ(delivered.count(), 0);
    clock.set(at(2026, 3, 10, 9, 0));
    center->timeChanged();
    // An ASSERT, because the next line indexes the first emission and must not run on an empty
    // spy.
    ASSERT_EQ(delivered.count(), 1);
    const auto request = delivered.at(0).at(0).value<NotificationRequest>();
    EXPECT_EQ(request.title, QStringLiteral("Заголовок"));
    EXPECT_EQ(request.body, QStringLiteral("Текст"));
    EXPECT_TRUE(center->pendingRequests().empty());
    ASSERT_EQ(center->deliveredNotifications().size(), 1u);
}

// The prefix is "tarvelo-" with its hyphen and in lower case, so "tarvelo", "Tarvelo-x" and
// "TARVELO-y" all stay. What has already been delivered stays as well, even with a matching
// identifier.
TEST_P(ReminderCenterTest, RemovalTakesOnlyPendingRequestsWithTheExactPrefix)
{
    auto center = openCenter();
    center->setAuthorization(NotificationAuthorization::authorized);
    const QDateTime soon = clock.now().addSecs(60);
    const QDateTime later = clock.now().addSecs(3600);
    // Due at 08:01, while the others are due at 09:00, so moving the clock to this moment delivers
    // this one and leaves the rest pending.
    scheduleNotification(*center, QStringLiteral("tarvelo-delivered"), QStringLiteral("t"), {}, soon);
    for (const char *id : { "tarvelo-a", "Tarvelo-x", "TARVELO-y", "other-z", "tarvelo" })
        scheduleNotification(*center, QString::fromLatin1(id), QStringLiteral("t"), {}, later);
    clock.set(soon);
    center->timeChanged();
    ASSERT_EQ(center->deliveredNotifications().size(), 1u);
    // A pending update notice goes like every other request of the app.
    scheduleUpdateNotification(*center, QStringLiteral("1.4 (27)"), {});
    EXPECT_EQ(pendingAppNotificationCount(*center), 2); // "tarvelo-a" and the update notice

    removeAllAppNotifications(*center);
    EXPECT_EQ(pendingIds(*center), (QStringList { QStringLiteral("Tarvelo-x"), QStringLiteral("TARVELO-y"),
                                                  QStringLiteral("other-z"), QStringLiteral("tarvelo") }));
    EXPECT_EQ(pendingAppNotificationCount(*center), 0);
    ASSERT_EQ(center->deliveredNotifications().size(), 1u);
    EXPECT_EQ(center->deliveredNotifications().front().identifier, QStringLiteral("tarvelo-delivered"));
}

// A removal that finds nothing must not emit pendingChanged, or listeners would react to a change
// that did not take place.
TEST_P(ReminderCenterTest, WithNothingPendingTheCountIsZeroAndRemovalChangesNothing)
{
    auto center = openCenter();
    QSignalSpy changed(center.get(), &NotificationCenter::pendingChanged);
    EXPECT_EQ(pendingAppNotificationCount(*center), 0);
    removeAllAppNotifications(*center);
    EXPECT_EQ(pendingAppNotificationCount(*center), 0);
    EXPECT_EQ(changed.count(), 0);
}

// Both requests made before the decision share one prompt, and answerPrompt() calls their
// callbacks before it returns. Once a decision is stored, a request is answered from it and
// promptChanged stays quiet.
TEST_P(ReminderCenterTest, TheFirstRequestPromptsAndLaterOnesHearTheStoredDecision)
{
    auto center = openCenter();
    // 0 stands for no decision yet; after the refusal below the same call gives 1.
    EXPECT_EQ(notificationAuthorizationStatus(*center), 0);
    std::vector<bool> answers;
    center->requestAuthorization([&](bool granted) { answers.push_back(granted); });
    center->requestAuthorization([&](bool granted) { answers.push_back(granted); });
    endTurn();
    EXPECT_TRUE(center->isPromptPending());
    EXPECT_TRUE(answers.empty());

    center->answerPrompt(false);
    EXPECT_FALSE(center->isPromptPending());
    EXPECT_EQ(answers, (std::vector<bool> { false, false }));
    EXPECT_EQ(notificationAuthorizationStatus(*center), 1);

    QSignalSpy prompt(center.get(), &NotificationCenter::promptChanged);
    center->requestAuthorization([&](bool granted) { answers.push_back(granted); });
    EXPECT_FALSE(center->isPromptPending());
    // The answer is looked at after a turn of the event loop, so the test does not depend on its
    // coming within the call itself.
    endTurn();
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_FALSE(answers.back());
    EXPECT_EQ(prompt.count(), 0);

    // The permission page changes the decision without a prompt.
    center->setAuthorization(NotificationAuthorization::authorized);
    center->requestAuthorization([&](bool granted) { answers.push_back(granted); });
    endTurn();
    EXPECT_TRUE(answers.back());
    EXPECT_EQ(prompt.count(), 0);
}

// The clock stays at 08:00 for the first restart, so nothing is due and the whole list returns in
// its order. On the second it is 08:00 the next day: the 09:00 reminder and the update notice have
// passed, and the one for 12 March is still ahead.
TEST_P(ReminderCenterTest, RequestsAndTheDecisionSurviveARestartAndMissedOnesAreDropped)
{
    {
        auto center = openCenter();
        center->setAuthorization(NotificationAuthorization::authorized);
        scheduleNotification(*center, QStringLiteral("tarvelo-early"), QStringLiteral("Рано"), QStringLiteral("1"),
                             at(2026, 3, 10, 9, 0));
        scheduleNotification(*center, QStringLiteral("tarvelo-late"), QStringLiteral("Поздно"), QStringLiteral("2"),
                             at(2026, 3, 12, 21, 30));
        scheduleUpdateNotification(*center, QStringLiteral("1.4 (27)"), QStringLiteral("Заметки"));
        ASSERT_TRUE(center->flush());
    }
    // The file is examined after the first center is gone, so what is read here is what the next
    // one will find.
    const QFileInfo file(centerPath());
    // Owner-only: nothing for group or others.
    EXPECT_EQ(int(file.permissions() & 0x00FF), 0);
    EXPECT_TRUE(file.permissions().testFlag(QFileDevice::WriteOwner));
    // The folder is held to the same rule as the file: the mask 0x00FF covers Qt's group and other
    // permission bits.
    EXPECT_EQ(int(QFileInfo(file.absolutePath()).permissions() & 0x00FF), 0);

    // Started again before anything was due: everything is back.
    {
        auto center = openCenter();
        EXPECT_EQ(center->authorizationStatus(), NotificationAuthorization::authorized);
        EXPECT_EQ(pendingIds(*center), (QStringList { QStringLiteral("tarvelo-early"), QStringLiteral("tarvelo-late"),
                                                      QStringLiteral("tarvelo-app-update-available") }));
        EXPECT_EQ(center->pendingRequests()[1].title, QStringLiteral("Поздно"));
        // The notice is still due two seconds after it was added. The clock has not moved since,
        // so now plus 2 is the original moment.
        EXPECT_EQ(center->fireTime(QStringLiteral("tarvelo-app-update-available")), clock.now().addSecs(2));
    }
    // Started again the next day: what was due meanwhile is gone, not delivered late.
    clock.set(at(2026, 3, 11, 8, 0));
    auto center = openCenter();
    QSignalSpy delivered(center.get(), &NotificationCenter::notificationDelivered);
    center->timeChanged();
    EXPECT_EQ(pendingIds(*center), QStringList { QStringLiteral("tarvelo-late") });
    EXPECT_EQ(delivered.count(), 0);
}

// The text breaks off before the pending array and the outer object are closed, so it is not valid
// JSON. Nothing is salvaged from it: neither the authorization value nor the second entry, though
// both can be read by eye.
TEST_P(ReminderCenterTest, AnUnreadableFileStartsEmpty)
{
    QDir().mkpath(QFileInfo(centerPath()).absolutePath());
    QFile f(centerPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"format\":1,\"authorization\":2,\"pending\":[{\"id\":5},{\"id\":\"tarvelo-x\",\"title\":\"t\",\"body\":\"b\","
            "\"added\":0,\"calendar\":[2026,3,11]}");
    f.close();
    auto center = openCenter();
    EXPECT_EQ(center->authorizationStatus(), NotificationAuthorization::notDetermined);
    EXPECT_TRUE(center->pendingRequests().empty());
}

// Reading it whole aborted every start.
TEST_P(ReminderCenterTest, AFileFarLargerThanAnyRemindersFileStartsEmptyUnread)
{
    // A sparse file reports its full size without taking up that much disk, which keeps the test
    // cheap.
    ASSERT_TRUE(makeSparseFile(centerPath(), hugeFileBytes));
    // Peak memory never falls, so the growth after this reading covers what opening the center
    // needed, even if it was released again.
    const qint64 peakBefore = peakResidentBytes();
    auto center = openCenter();
    EXPECT_EQ(center->authorizationStatus(), NotificationAuthorization::notDetermined);
    EXPECT_TRUE(center->pendingRequests().empty());
    // The limit is 64 MiB, 64 shifted left by 20 bits.
    EXPECT_LT(peakResidentBytes() - peakBefore, qint64(64) << 20);

    // The next change replaces it.
    center->setAuthorization(NotificationAuthorization::authorized);
    ASSERT_TRUE(center->flush());
    // A size under 1 KiB shows that the large file was replaced, not written into or appended to.
    EXPECT_LT(QFileInfo(centerPath()).size(), 1024);
    EXPECT_EQ(openCenter()->authorizationStatus(), NotificationAuthorization::authorized);
}

// Opened the usual way, a fifo there held the start before any window for good: it is never
// opened, and the next change replaces it.
TEST_P(ReminderCenterTest, AFifoInPlaceOfTheFileStartsEmptyUnopened)
{
    // Opening a fifo for reading blocks until some process opens it for writing, and here none
    // does.
    ASSERT_TRUE(makeFifo(centerPath()));
    // Opened the usual way, the fifo would hold the test for good: it fails instead. The center
    // is made, used and ended on the guard's thread.
    ASSERT_TRUE(returnsWithin([path = centerPath(), clock = clock, cal = cal] {
        NotificationCenter center(path, clock, [cal] { return cal; });
        EXPECT_EQ(center.authorizationStatus(), NotificationAuthorization::notDetermined);
        EXPECT_TRUE(center.pendingRequests().empty());
        center.setAuthorization(NotificationAuthorization::authorized);
        EXPECT_TRUE(center.flush());
    }));
    // isFile() is true for a regular file and false for a fifo, so this shows that flush() put a
    // new file in its place.
    EXPECT_TRUE(QFileInfo(centerPath()).isFile());
    EXPECT_EQ(openCenter()->authorizationStatus(), NotificationAuthorization::authorized);
}

// A due request leaves the pending list even when it may not be shown. If it stayed, granting
// permission later could bring up a reminder whose time had long passed.
TEST_P(ReminderCenterTest, WithoutPermissionADueReminderIsNotShown)
{
    auto center = openCenter();
    center->setAuthorization(NotificationAuthorization::denied);
    QSignalSpy delivered(center.get(), &NotificationCenter::notificationDelivered);
    scheduleNotification(*center, QStringLiteral("tarvelo-a"), QStringLiteral("t"), {}, clock.now().addSecs(60));
    clock.advanceSeconds(60);
    center->timeChanged();
    EXPECT_EQ(delivered.count(), 0);
    EXPECT_TRUE(center->pendingRequests().empty());
}

// The two kinds of trigger react differently to a new zone. A calendar trigger keeps its
// wall-clock time, so 20 March 10:00 is 07:00 UTC in Moscow and 14:00 UTC in New York. The update
// notice counts seconds from the moment it was added and stays at the same instant.
TEST_P(ReminderCenterTest, AWallClockReminderFollowsAChangeOfTimeZone)
{
    auto center = openCenter();
    scheduleNotification(*center, QStringLiteral("tarvelo-a"), QStringLiteral("t"), {}, at(2026, 3, 20, 10, 0));
    scheduleUpdateNotification(*center, QStringLiteral("1 (2)"), {});
    const QDateTime update = *center->fireTime(QStringLiteral("tarvelo-app-update-available"));

    // Picks a zone other than the one under test; with the same zone the change would have no
    // effect and the test would prove nothing.
    const QByteArray other = GetParam() == "Europe/Moscow" ? QByteArrayLiteral("America/New_York")
                                                            : QByteArrayLiteral("Europe/Moscow");
    // The center asks for its calendar through the callback given by openCenter(), so assigning
    // the member is enough; timeChanged() makes it look again.
    cal = calendarIn(other);
    center->timeChanged();
    EXPECT_EQ(center->fireTime(QStringLiteral("tarvelo-a")), cal.date(2026, 3, 20, 10, 0));
    EXPECT_EQ(center->fireTime(QStringLiteral("tarvelo-app-update-available")), update);
}

// One second after scheduling nothing may come, and after the next one the notice is due. With
// empty notes the body falls back to the line with the version.
TEST_P(ReminderCenterTest, TheUpdateNoticeFiresTwoSecondsLaterWithItsBody)
{
    auto center = openCenter();
    center->setAuthorization(NotificationAuthorization::authorized);
    QSignalSpy delivered(center.get(), &NotificationCenter::notificationDelivered);
    scheduleUpdateNotification(*center, QStringLiteral("1.4 (27)"), {});
    clock.advanceSeconds(1);
    center->timeChanged();
    EXPECT_EQ(delivered.count(), 0);
    clock.advanceSeconds(1);
    center->timeChanged();
    ASSERT_EQ(delivered.count(), 1);
    const auto request = delivered.at(0).at(0).value<NotificationRequest>();
    EXPECT_EQ(request.identifier, QStringLiteral("tarvelo-app-update-available"));
    EXPECT_EQ(request.title, QStringLiteral("Доступно обновление Tarvelo"));
    EXPECT_EQ(request.body, QStringLiteral("Версия 1.4 (27). Открой профиль и нажми «Обновить»."));
}

// The replacement takes its place at the end of the list and not that of the old request, so
// "tarvelo-a", added first, comes after "tarvelo-b".
TEST_P(ReminderCenterTest, ANewRequestReplacesTheOneWithItsIdentifier)
{
    auto center = openCenter();
    scheduleNotification(*center, QStringLiteral("tarvelo-a"), QStringLiteral("old"), {}, at(2026, 3, 11, 9, 0));
    scheduleNotification(*center, QStringLiteral("tarvelo-b"), QStringLiteral("b"), {}, at(2026, 3, 11, 9, 0));
    scheduleNotification(*center, QStringLiteral("tarvelo-a"), QStringLiteral("new"), {}, at(2026, 3, 12, 9, 0));
    EXPECT_EQ(pendingIds(*center), (QStringList { QStringLiteral("tarvelo-b"), QStringLiteral("tarvelo-a") }));
    EXPECT_EQ(center->pendingRequests()[1].title, QStringLiteral("new"));
}

INSTANTIATE_TEST_SUITE_P(Zones, ReminderCenterTest, ::testing::ValuesIn(testZones()), ZoneName());

// Notes are used unless they are empty. They are not trimmed first, so three spaces count as notes
// and become the body as they are.
TEST(UpdateNotificationBodyTest, EmptyNotesGiveTheVersionLineAndSpacesStayNotes)
{
    EXPECT_EQ(updateNotificationBody(QStringLiteral("1.4 (27)"), {}),
              QStringLiteral("Версия 1.4 (27). Открой профиль и нажми «Обновить»."));
    EXPECT_EQ(updateNotificationBody(QStringLiteral("1.4 (27)"), QStringLiteral("   ")), QStringLiteral("   "));
    EXPECT_EQ(updateNotificationBody(QStringLiteral("1.4 (27)"), QStringLiteral("Новое")), QStringLiteral("Новое"));
}

} // namespace
} // namespace tarvelo::test
