/*
 * Drives the shell's view model through appearing, first frame, activation, tab and context
 * changes, swipes, connectivity and sign-in, and checks what it does at each step. Most tests
 * share a fixture that pairs a fake world of services with an in-memory store; effects are read
 * back from the world's log, the fake account's calls, the settings and the spending records in
 * the store. Order matters throughout: work asked for by appearing or by the start's activation is
 * held until the first frame is reported, and disappearing before that drops it. The last test
 * puts the real account service and a loopback server in place of the fake account, to follow a
 * restored session from offline to its first sync.
 */
#include "account/SecretStore.h"
#include "account/VeltAuthService.h"
#include "app/ContentViewModel.h"
#include "app/ShellFakes.h"
#include "model/OneTimeTransaction.h"
#include "model/ShoppingItem.h"
#include "model/SpendingLinks.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/LookSettings.h"
#include "model/settings/NotificationSettings.h"
#include "model/SpendingRecord.h"
#include "support/LoopbackAccountServer.h"
#include "support/MemorySecretStore.h"
#include "support/TestSupport.h"

#include <QQuickWindow>
#include <algorithm>
#include <functional>
#include <QTest>

namespace tarvelo::test {
namespace {

// Members are destroyed in reverse order, so the shell goes before the store and the world whose
// services it was given; keep the shell declared last.
class ContentViewModelTest : public ::testing::Test {
protected:
    // The log takes update checks, permission requests and reschedulings in the order they happen,
    // while account.calls takes the account's pulls and revalidations. Tests clear both to count
    // from a chosen moment.
    ShellWorld world;
    std::unique_ptr<ModelContext> store = memoryStore();
    std::unique_ptr<ContentViewModel> shell;

    // Settings, token and connectivity that a test wants in force from the start are set on the
    // world before this call. The shell is not on screen yet: a test still has to call appeared().
    void makeShell()
    {
        // A second call builds the new shell while the old one is still alive, and only the
        // assignment destroys the old one. Both work on the same world and store, so logs and
        // settings carry over.
        shell = std::make_unique<ContentViewModel>(world.services());
        shell->setModelContext(store.get());
    }
    AppSettingsStore &settings() { return *world.settings; }

    /// A one-time expense saved while its day was ahead and due since yesterday: a
    /// reconciliation gives it its spending mirror, so the mirror count tells one happened.
    void addDueExpense()
    {
        // One reading of the clock serves both the due date and the creation time, so the expense
        // is exactly one day overdue.
        const QDateTime now = Clock::system().now();
        store->insert(OneTimeTransaction::create({ .title = QStringLiteral("Лампа"), .amount = Decimal(500),
                                                   .date = now.addDays(-1), .category = QStringLiteral("Дом") },
                                                 now));
    }
    // Counts every spending record, which equals the mirrors only because these tests insert no
    // spending of their own. A test that adds a record directly would have to allow for it.
    [[nodiscard]] std::size_t mirrors() const { return store->records(RecordKind::SpendingRecord).size(); }
    // Takes the count back to 0 while the due expense stays, so the next reconciliation has the
    // same mirror to make again and shows up as 1.
    void deleteMirrors()
    {
        for (SpendingRecord *record : store->fetch<SpendingRecord>())
            store->remove(record);
    }
};

TEST_F(ContentViewModelTest, TheStoreIsReconciledOnceAfterTheFirstFrameAndAgainOnLaterActivations)
{
    addDueExpense();
    makeShell();
    // The state goes to inactive first so that the later active one is a real change; repeating
    // the current state does nothing.
    shell->handleApplicationStateChange(Qt::ApplicationInactive);
    shell->appeared();
    shell->handleApplicationStateChange(Qt::ApplicationActive); // the start's own activation
    EXPECT_EQ(mirrors(), 0u) << "nothing runs before the first frame";
    EXPECT_TRUE(shell->reconciliationWaiting());

    shell->firstFrameShown();
    EXPECT_EQ(mirrors(), 1u);
    EXPECT_FALSE(shell->reconciliationWaiting());

    // Without this the count would stay at 1 whether or not another reconciliation ran.
    deleteMirrors();
    shell->firstFrameShown(); // later frames: nothing
    EXPECT_EQ(mirrors(), 0u);

    shell->handleApplicationStateChange(Qt::ApplicationInactive);
    shell->handleApplicationStateChange(Qt::ApplicationActive);
    EXPECT_EQ(mirrors(), 1u) << "a later activation reconciles";
}

// The reconciliation unticks a purchase of an earlier day and mirrors a due expense from one
// index of the spending: on a long history each index is a walk over every spending record.
TEST_F(ContentViewModelTest, AReconciliationIndexesTheSpendingOnce)
{
    const QDateTime now = Clock::system().now();
    // Ticked two days ago, so the reconciliation has to untick it. Together with the overdue
    // expense this gives one pass two separate reasons to look at the spending.
    ShoppingItem *bread = store->insert(ShoppingItem::create(
        { .name = QStringLiteral("Хлеб"), .isPurchased = true, .purchasedAt = now.addDays(-2) }, now));
    addDueExpense();
    makeShell();
    shell->handleApplicationStateChange(Qt::ApplicationInactive);
    shell->appeared();
    // The counter is shared by the whole process and earlier tests have already raised it, so only
    // the difference across the step means anything.
    const auto indexesOf = [](const std::function<void()> &step) {
        const quint64 before = SpendingLinks::built();
        step();
        return SpendingLinks::built() - before;
    };

    EXPECT_EQ(indexesOf([&] { shell->firstFrameShown(); }), 1u);
    EXPECT_EQ(mirrors(), 1u);
    EXPECT_FALSE(bread->isPurchased());

    // Puts both pieces of work back, the missing mirror and the stale tick, so the second measured
    // pass has as much to do as the first.
    deleteMirrors();
    bread->setIsPurchased(true);
    bread->setPurchasedAt(now.addDays(-2));
    EXPECT_EQ(indexesOf([&] {
                  // This is the first activation since the shell appeared, so it counts as the
                  // start's own and adds no reconciliation. The inactive and active pair after it
                  // is the later activation that builds the one index.
                  shell->handleApplicationStateChange(Qt::ApplicationActive);
                  shell->handleApplicationStateChange(Qt::ApplicationInactive);
                  shell->handleApplicationStateChange(Qt::ApplicationActive);
              }),
              1u)
        << "only the later activation reconciles";
    EXPECT_EQ(mirrors(), 1u);
    EXPECT_FALSE(bread->isPurchased());
}

TEST_F(ContentViewModelTest, TheStartsActivationAfterTheFirstFrameAddsNoReconciliation)
{
    addDueExpense();
    makeShell();
    shell->handleApplicationStateChange(Qt::ApplicationInactive);
    shell->appeared();
    shell->firstFrameShown();
    ASSERT_EQ(mirrors(), 1u);
    deleteMirrors();
    shell->handleApplicationStateChange(Qt::ApplicationActive);
    EXPECT_EQ(mirrors(), 0u);
    // The first check is the appearance's, released by the first frame; the second belongs to the
    // activation. No rescheduling appears because the welcome screen has not been passed.
    EXPECT_EQ(world.log, (QStringList { "check", "check" })) << "the activation's other work still runs";
}

TEST_F(ContentViewModelTest, LeavingTheScreenBeforeTheFirstFrameDropsTheReconciliation)
{
    addDueExpense();
    makeShell();
    shell->appeared();
    shell->disappeared();
    // The frame is still reported after the shell has left, so a count of 0 shows the waiting work
    // was dropped and not merely postponed.
    shell->firstFrameShown();
    EXPECT_EQ(mirrors(), 0u);
}

TEST_F(ContentViewModelTest, AWindowsFirstFrameRunsTheReconciliation)
{
    addDueExpense();
    QQuickWindow window;
    window.resize(390, 844);
    makeShell();
    // Here the shell has to notice the frame by itself: the test never calls firstFrameShown().
    shell->setWindow(&window);
    shell->appeared();
    endTurn();
    EXPECT_EQ(mirrors(), 0u) << "the window has shown nothing yet";
    window.show();
    // The frame arrives through the event loop, so the test has to keep it turning instead of
    // checking right after show().
    EXPECT_TRUE(QTest::qWaitFor([&] { return mirrors() == 1u; }, 10000));
}

TEST_F(ContentViewModelTest, AppearingSelectsTheRememberedTabOrTheFirstVisibleOne)
{
    settings().look().setActiveContextID(AppContextID::work);
    settings().look().setLastSelectedTab(AppTab::plan, AppContextID::work);
    makeShell();
    // The remembered tab is not applied when the shell is built, only when it appears.
    EXPECT_EQ(shell->selectedTab(), AppTab::home);
    shell->appeared();
    EXPECT_EQ(shell->selectedTab(), AppTab::plan);

    // The remembered tab has since been hidden: the first visible tab instead.
    settings().look().setTab(AppTab::home, false, AppContextID::finance);
    // The hidden tab and the remembered one are both set while the work context is still active,
    // so the switch to finance below is the one thing that makes the shell choose again.
    settings().look().setLastSelectedTab(AppTab::home, AppContextID::finance);
    settings().look().setActiveContextID(AppContextID::finance);
    EXPECT_EQ(shell->selectedTab(), AppTab::calendar);
}

TEST_F(ContentViewModelTest, TabChangesAreRememberedPerContextOnlyOnceOnScreen)
{
    makeShell();
    shell->setSelectedTab(AppTab::overview);
    // Recording before the shell appears would overwrite the tab remembered from the last run
    // before it could be restored.
    EXPECT_FALSE(settings().look().lastSelectedTabByContext().contains(AppContextID::finance));

    shell->appeared(); // back to the first visible tab: home, recorded
    shell->setSelectedTab(AppTab::plan);
    EXPECT_EQ(settings().look().lastSelectedTabByContext().value(AppContextID::finance), AppTab::plan);

    settings().look().setActiveContextID(AppContextID::mood); // nothing remembered: first visible tab
    EXPECT_EQ(shell->selectedTab(), AppTab::home);
    EXPECT_EQ(settings().look().lastSelectedTabByContext().value(AppContextID::mood), AppTab::home);
    shell->setSelectedTab(AppTab::calendar);
    // Finance gets plan back and mood keeps calendar: choosing a tab in one context leaves the
    // other's memory alone.
    settings().look().setActiveContextID(AppContextID::finance);
    EXPECT_EQ(shell->selectedTab(), AppTab::plan);
    EXPECT_EQ(settings().look().lastSelectedTabByContext().value(AppContextID::mood), AppTab::calendar);
}

TEST_F(ContentViewModelTest, TheRouteChangesOnceWhenContextAndTabChangeTogether)
{
    makeShell();
    shell->appeared();
    // The cycle context remembers a tab other than the current home, so the switch below changes
    // context and tab together. Handled separately, they would signal the route twice, with a
    // mixed route in between.
    settings().look().setLastSelectedTab(AppTab::overview, AppContextID::cycle);
    int routeChanges = 0;
    // Connected after the shell has appeared, so changes made while appearing are not counted.
    QObject::connect(shell.get(), &ContentViewModel::routeChanged, [&] { ++routeChanges; });
    settings().look().setActiveContextID(AppContextID::cycle);
    EXPECT_EQ(routeChanges, 1);
    EXPECT_EQ(shell->property("routeKey").toString(), QStringLiteral("cycle-overview"));
}

TEST_F(ContentViewModelTest, PendingTabRequests)
{
    makeShell();
    shell->appeared();

    settings().look().setPendingTabSwitchRaw(QStringLiteral("savings"));
    EXPECT_EQ(shell->selectedTab(), AppTab::savings);
    // A handled request is cleared from the settings, so it cannot move the selection a second
    // time.
    EXPECT_FALSE(settings().look().pendingTabSwitchRaw().has_value());

    // "plan" while plan is hidden: cleared, selection stays.
    settings().look().setTab(AppTab::plan, false, AppContextID::finance);
    settings().look().setPendingTabSwitchRaw(QStringLiteral("plan"));
    EXPECT_FALSE(settings().look().pendingTabSwitchRaw().has_value());
    EXPECT_EQ(shell->selectedTab(), AppTab::savings);

    // An unreadable request stays stored; a later valid one is handled normally.
    settings().look().setPendingTabSwitchRaw(QStringLiteral("unknown"));
    EXPECT_EQ(settings().look().pendingTabSwitchRaw(), std::optional<QString>(QStringLiteral("unknown")));
    EXPECT_EQ(shell->selectedTab(), AppTab::savings);
    settings().look().setPendingTabSwitchRaw(QStringLiteral("calendar"));
    EXPECT_EQ(shell->selectedTab(), AppTab::calendar);
    EXPECT_FALSE(settings().look().pendingTabSwitchRaw().has_value());
}

TEST_F(ContentViewModelTest, PendingRequestsWaitForTheShell)
{
    makeShell();
    settings().look().setPendingTabSwitchRaw(QStringLiteral("plan"));
    EXPECT_EQ(shell->selectedTab(), AppTab::home);
    // The request must survive until the shell is on screen; clearing it here would lose it.
    EXPECT_TRUE(settings().look().pendingTabSwitchRaw().has_value());
}

TEST_F(ContentViewModelTest, SwipesMoveAlongTheContextOrder)
{
    makeShell();
    shell->appeared();
    // The arguments are the horizontal and vertical travel. 60 against 50 is a ratio of 1.2 and is
    // refused, while 60 against 40, a ratio of 1.5, is accepted below, so the limit lies between
    // them.
    shell->handleContextSwipe(-60, 50); // not horizontal enough
    EXPECT_EQ(settings().look().activeContextID(), AppContextID::finance);
    shell->handleContextSwipe(-60, 40);
    EXPECT_EQ(settings().look().activeContextID(), AppContextID::notes);
    // A negative horizontal travel goes to the next context and a positive one to the previous, so
    // this undoes the swipe before it.
    shell->handleContextSwipe(60, 0);
    EXPECT_EQ(settings().look().activeContextID(), AppContextID::finance);
    shell->setSelectedTab(AppTab::settings);
    // Long and perfectly level, so only the settings tab can be the reason it is ignored.
    shell->handleContextSwipe(-200, 0);
    EXPECT_EQ(settings().look().activeContextID(), AppContextID::finance);
}

TEST_F(ContentViewModelTest, AppearingPastTheWelcomeScreenChecksAsksOnceAndReschedules)
{
    settings().account().setVeltSessionActive(true); // passed without an account
    makeShell();
    shell->appeared();
    EXPECT_TRUE(world.log.isEmpty()) << "the update check waits for the first frame";
    shell->firstFrameShown();
    EXPECT_EQ(world.log, (QStringList { "check", "permission", "reschedule" }));
    EXPECT_TRUE(settings().notifications().notificationsPermissionAsked());

    // A second shell on the same settings stands for the next start: the stored flag keeps it from
    // asking for permission again, while the check and the rescheduling are repeated.
    ContentViewModel again(world.services());
    again.setModelContext(store.get());
    world.log.clear();
    again.appeared();
    again.firstFrameShown();
    EXPECT_EQ(world.log, (QStringList { "check", "reschedule" }));
}

TEST_F(ContentViewModelTest, BeforeTheWelcomeScreenIsPassedOnlyTheUpdateCheckRuns)
{
    makeShell();
    shell->appeared();
    shell->firstFrameShown();
    EXPECT_EQ(world.log, QStringList { "check" });
    EXPECT_FALSE(settings().notifications().notificationsPermissionAsked());
}

TEST_F(ContentViewModelTest, ActivationChecksReschedulesAndPullsWhenATokenIsStoredAndOnline)
{
    settings().account().setUserID(QStringLiteral("u1"));
    // Marked as asked so that no permission request gets into the log compared below.
    settings().notifications().setNotificationsPermissionAsked(true);
    // The token alone is what allows the pull on activation. The fake is not marked as signed in,
    // so the signed-in loop stays off and adds no pulls to the count.
    world.account.token = QStringLiteral("secret");
    makeShell();
    shell->handleApplicationStateChange(Qt::ApplicationInactive);
    shell->handleApplicationStateChange(Qt::ApplicationActive);
    EXPECT_TRUE(world.log.isEmpty()) << "not on screen yet";

    shell->appeared();
    shell->firstFrameShown();
    world.log.clear();
    // Drops what the appearance and the first frame caused, so the counts below belong to the
    // activation alone.
    world.account.calls.clear();
    shell->handleApplicationStateChange(Qt::ApplicationInactive);
    EXPECT_TRUE(world.log.isEmpty());
    shell->handleApplicationStateChange(Qt::ApplicationActive);
    EXPECT_EQ(world.log, (QStringList { "check", "reschedule" }));
    EXPECT_EQ(world.account.count("pull"), 1);
    shell->handleApplicationStateChange(Qt::ApplicationActive); // no change, nothing
    EXPECT_EQ(world.account.count("pull"), 1);

    // Offline: only the update check and the rescheduling.
    world.goOffline();
    world.log.clear();
    shell->handleApplicationStateChange(Qt::ApplicationInactive);
    shell->handleApplicationStateChange(Qt::ApplicationActive);
    EXPECT_EQ(world.log, (QStringList { "check", "reschedule" }));
    // The calls were not cleared after going offline, so the 1 is still the earlier online pull.
    EXPECT_EQ(world.account.count("pull"), 1);
}

TEST_F(ContentViewModelTest, TheStartsActivationRunsItsNetworkWorkOnlyAfterTheFirstFrame)
{
    settings().account().setUserID(QStringLiteral("u1"));
    settings().notifications().setNotificationsPermissionAsked(true);
    world.account.token = QStringLiteral("secret");
    makeShell();
    shell->handleApplicationStateChange(Qt::ApplicationInactive);
    shell->appeared();
    world.log.clear();
    world.account.calls.clear();
    shell->handleApplicationStateChange(Qt::ApplicationActive); // the start's own activation
    EXPECT_TRUE(world.log.isEmpty()) << "no update check before the first frame";
    EXPECT_EQ(world.account.count("pull"), 0);

    shell->firstFrameShown();
    EXPECT_EQ(world.log.count(QStringLiteral("check")), 2) << "the appearance's check and the activation's";
    EXPECT_EQ(world.account.count("pull"), 1);

    // Leaving before the first frame drops the waiting activation with the rest.
    makeShell();
    shell->handleApplicationStateChange(Qt::ApplicationInactive);
    shell->appeared();
    shell->handleApplicationStateChange(Qt::ApplicationActive);
    shell->disappeared();
    // The first shell's entries are still in the shared log and have to go before the replacement
    // is checked for silence.
    world.log.clear();
    world.account.calls.clear();
    shell->firstFrameShown();
    EXPECT_TRUE(world.log.isEmpty());
    EXPECT_EQ(world.account.count("pull"), 0);
}

TEST_F(ContentViewModelTest, ActivationWithoutATokenDoesNotPull)
{
    makeShell();
    shell->appeared();
    shell->firstFrameShown();
    shell->handleApplicationStateChange(Qt::ApplicationInactive);
    shell->handleApplicationStateChange(Qt::ApplicationActive);
    EXPECT_EQ(world.account.count("pull"), 0);
    // One check for the appearance and one for the activation; with neither a token nor a passed
    // welcome screen nothing else is due.
    EXPECT_EQ(world.log, (QStringList { "check", "check" }));
}

TEST_F(ContentViewModelTest, ComingBackOnlineRevalidatesAndPullsOnlyWhenSignedIn)
{
    world.goOffline();
    makeShell();
    shell->appeared();
    world.goOnline();
    // The stored session is checked again even when nobody counts as signed in; the pull is added
    // only for a signed-in user, and comes after the check.
    EXPECT_EQ(world.account.calls, QStringList { "revalidate" });

    world.goOffline();
    world.account.signedIn = true;
    world.account.calls.clear();
    world.goOnline();
    EXPECT_EQ(world.account.calls, (QStringList { "revalidate", "pull" }));

    world.account.calls.clear();
    world.goOffline(); // going offline does nothing
    EXPECT_TRUE(world.account.calls.isEmpty());
}

TEST_F(ContentViewModelTest, SignedInTaskPullsAtOnceThenAfterEveryPauseWhileOnline)
{
    world.account.signedIn = true;
    makeShell();
    // Shortened before the shell appears, as appearing starts the loop; the normal pause would
    // outlast the waits below.
    shell->setPollIntervalForTesting(10);
    shell->appeared();
    EXPECT_TRUE(shell->signedInTaskRunning());
    EXPECT_EQ(world.account.count("pull"), 1);
    // One pull came at once, so reaching three takes two more passes of the loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return world.account.count("pull") >= 3; }, 2000));

    // Offline the loop keeps waking without pulling.
    world.goOffline();
    const qsizetype pulls = world.account.count("pull");
    QTest::qWait(60);
    EXPECT_EQ(world.account.count("pull"), pulls);
    EXPECT_TRUE(shell->signedInTaskRunning());
    world.goOnline(); // the reconnection pull, and the loop's own again
    // Two more are needed because one alone could be the reconnection's own pull, which would not
    // show that the loop had resumed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return world.account.count("pull") >= pulls + 2; }, 2000));

    shell->disappeared();
    EXPECT_FALSE(shell->signedInTaskRunning());
    const qsizetype after = world.account.count("pull");
    QTest::qWait(60);
    EXPECT_EQ(world.account.count("pull"), after);
}

TEST_F(ContentViewModelTest, SignedInTaskEndsAtOnceWhenOfflineOrSignedOutAtItsStart)
{
    world.account.signedIn = true;
    world.goOffline();
    makeShell();
    shell->appeared();
    EXPECT_FALSE(shell->signedInTaskRunning());
    EXPECT_EQ(world.account.count("pull"), 0);

    // The user still counts as signed in when the network returns, so a shell left on screen would
    // pull on reconnection and spoil the zero expected below.
    shell->disappeared();
    world.goOnline();
    world.account.signedIn = false;
    ContentViewModel signedOut(world.services());
    signedOut.setModelContext(store.get());
    signedOut.appeared();
    EXPECT_FALSE(signedOut.signedInTaskRunning());
    EXPECT_EQ(world.account.count("pull"), 0);
}

TEST_F(ContentViewModelTest, SigningInOrOutRestartsTheSignedInTask)
{
    makeShell();
    shell->setPollIntervalForTesting(10);
    shell->appeared();
    EXPECT_FALSE(shell->signedInTaskRunning());
    // Goes through the setter and not the bare field, since the shell on screen has to learn of
    // the change and start the loop without appearing again.
    world.account.setSignedIn(true);
    EXPECT_TRUE(shell->signedInTaskRunning());
    EXPECT_EQ(world.account.count("pull"), 1);
    world.account.setSignedIn(false);
    EXPECT_FALSE(shell->signedInTaskRunning());
    const qsizetype pulls = world.account.count("pull");
    QTest::qWait(60);
    EXPECT_EQ(world.account.count("pull"), pulls);
}

TEST_F(ContentViewModelTest, APullThatEndsAfterCancellationStartsNoNewLoop)
{
    world.account.signedIn = true;
    // The fake keeps each pull's completion in pendingPulls instead of finishing it, so the test
    // decides when the pull ends.
    world.account.holdPulls = true;
    makeShell();
    shell->setPollIntervalForTesting(10);
    shell->appeared();
    // Stops the test here if no pull is held, since front() on an empty list is undefined.
    ASSERT_EQ(world.account.pendingPulls.size(), 1u);
    shell->disappeared();
    // The pull ends only after the shell has left the screen. A loop that went on from the
    // completion without checking for cancellation would pull again during the wait.
    world.account.pendingPulls.front()(std::nullopt);
    QTest::qWait(60);
    EXPECT_EQ(world.account.count("pull"), 1);
}

// The app's own account service against a loopback server: a session restored offline is
// checked with the accounts API once the device is back online, and then pulled.
TEST(ContentViewModelSession, ComingBackOnlineChecksTheStoredSessionWithTheServerThenPulls)
{
    // The locals are declared so that each outlives what is built on it: the shell goes first,
    // then the store, the account service, and last the server and the world.
    ShellWorld world;
    LoopbackAccountServer server;
    server.addAccount({ QStringLiteral("7"), QStringLiteral("tok-7"), QStringLiteral("anna@example.org"),
                        QStringLiteral("Анна"), {}, {}, {} });
    MemorySecretStore secrets;
    FixedClock clock { QDateTime(QDate(2026, 3, 10), QTime(20, 0), Qt::UTC) };
    // The user ID and the token have to be stored, and the network taken down, before the account
    // service is built, because it restores the session from them.
    world.defaults.setString(QStringLiteral("veltUserID"), QStringLiteral("7"));
    secrets.secrets.insert(SecretStore::sessionTokenKey(), QStringLiteral("tok-7"));
    world.goOffline();
    VeltAuthService account(world.defaults, *world.settings, world.network, secrets, clock,
                            VeltEndpoints::at(server.origin()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return account.syncStatus() == QStringLiteral("Офлайн — профиль сохранён"); }));
    ShellServices services = world.services();
    // Only the account is replaced; the shell's other services are still the world's fakes.
    services.account = &account;
    auto store = memoryStore();
    ContentViewModel shell(services);
    shell.setModelContext(store.get());
    shell.appeared();
    // Neither restoring the session nor appearing may contact the server while offline, so the log
    // read below starts with the reconnection.
    EXPECT_EQ(server.requestCount(), 0);

    world.goOnline();
    const auto pulled = [&] {
        const auto log = server.requests();
        return std::any_of(log.begin(), log.end(), [](const auto &r) { return r.path == u"/tarvelo/v1/sync"; });
    };
    // Waiting for the sync request means the checks that come before it are already in the log.
    ASSERT_TRUE(QTest::qWaitFor(pulled, 5000));
    const auto log = server.requests();
    // Two checks and the sync make three. Stopping here on a shorter log keeps the indexing below
    // within range.
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log[0].path, QStringLiteral("/quillfox/v1/auth/me"));
    EXPECT_EQ(log[1].path, QStringLiteral("/quillfox/v1/users/7"));
    // The offline profile had no e-mail; the checked one comes from the server.
    EXPECT_EQ(account.currentUser()->email, QStringLiteral("anna@example.org"));
    EXPECT_TRUE(world.settings->account().veltSessionActive());
}

} // namespace
} // namespace tarvelo::test
