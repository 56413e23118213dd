/*
 * Takes the service through its start, sign-in, account switch, revalidation and sign-out, and
 * checks which state a confirmed, refused, failed or unsent session check leaves behind. A
 * confirmation brings the profile and the connected status, a 403 on a restored session ends it,
 * and a 500 or a missing network keeps it with a saved profile. Tests script the server and set
 * the network before the step that depends on them, then wait on the event loop for the result.
 * The last two tests use a Device with a data store and sync, and read the server's request log in
 * order to prove that a new account pulls before it pushes.
 */
#include "account/AccountWorld.h"
#include "account/SyncWorld.h"
#include "support/TestSupport.h"
#include "model/settings/AccountSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

namespace tarvelo {
namespace {

using test::AccountWorld;
using test::Completion;
using test::mePath;
using test::textOf;
using Reply = test::LoopbackAccountServer::ScriptedReply;
using namespace std::chrono_literals;

using test::Outcome;

// Lets a test fail the household request while the session check and the profile still succeed.
const QString householdPath = QStringLiteral("/tarvelo/v1/household");
const QString connected = QStringLiteral("VeltID подключён");
// Also expected when the server answers with an error, so this status means "not confirmed" and
// does not prove that the network is down.
const QString offlineProfile = QStringLiteral("Офлайн — профиль сохранён");

// Changes what the monitor reports and nothing else. The loopback server could still answer, so a
// request count of zero shows that the service chose not to ask.
void goOffline(NetworkMonitor &network)
{
    network.update(QNetworkInformation::Reachability::Disconnected);
}

// Runs a sign-in to its end. An Outcome holds the error, so an empty one is success and callers
// write ASSERT_FALSE for a sign-in that must work.
Outcome signInNow(VeltAuthService &service, const QString &userID, const QString &token)
{
    Completion<Outcome> done;
    service.signIn(userID, token, done.callback());
    // Not an ASSERT, because GoogleTest's fatal checks cannot be used in a function that returns a
    // value. A timeout is recorded here and the line below merely supplies a return value.
    EXPECT_TRUE(done.wait());
    return done.value.value_or(Outcome());
}

// GoogleTest builds a new fixture for each test, so no session leaks between them. The service is
// made in the test body, after storage and replies are prepared, and is destroyed before the world
// it uses.
class Session : public ::testing::Test {
protected:
    AccountWorld world;
};

TEST_F(Session, OfflineStartWithoutSavedAccountShowsTheStoredName)
{
    world.storeSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    world.settings->account().setUserName(QStringLiteral("Анна"));
    // Has to come before makeService(), which would otherwise start the session check online.
    goOffline(world.network);
    auto service = world.makeService();
    ASSERT_TRUE(test::waitUntil([&] { return service->currentUser().has_value(); }));
    EXPECT_EQ(service->currentUser()->displayName, QStringLiteral("Анна"));
    EXPECT_EQ(service->currentUser()->email, QString());
    EXPECT_FALSE(service->currentUser()->avatarURL);
    EXPECT_EQ(service->syncStatus(), offlineProfile);
    // A stored pair with a profile counts as signed in even though the server has not confirmed
    // it.
    EXPECT_TRUE(service->isSignedIn());
    EXPECT_TRUE(world.settings->account().veltSessionActive());
    EXPECT_EQ(world.server.requestCount(), 0);
    EXPECT_EQ(world.defaults->string(QStringLiteral("veltUserID")), QStringLiteral("7"));
    EXPECT_EQ(world.secrets.secrets.value(SecretStore::sessionTokenKey()), QStringLiteral("tok-7"));
    // A profile pieced together from a stored name must not be written to the saved accounts as if
    // it were complete.
    EXPECT_TRUE(service->accountStore().accounts().isEmpty());
}

TEST_F(Session, OfflineStartWithoutAnyNameShowsVeltID)
{
    world.storeSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    goOffline(world.network);
    auto service = world.makeService();
    ASSERT_TRUE(test::waitUntil([&] { return service->currentUser().has_value(); }));
    // The last fallback: with neither a saved account nor a stored name, the profile still gets a
    // name that can be shown.
    EXPECT_EQ(service->currentUser()->displayName, QStringLiteral("VeltID"));
}

TEST_F(Session, OnlineStartConfirmedLoadsProfileSavesAccountAndHousehold)
{
    world.storeSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    auto service = world.makeService();
    // Waits for the household rather than the profile, so that the whole chain of a confirmed
    // start has run before the checks.
    ASSERT_TRUE(test::waitUntil([&] { return service->householdLoaded(); }));
    ASSERT_TRUE(service->currentUser());
    EXPECT_EQ(service->currentUser()->id, QStringLiteral("7"));
    EXPECT_EQ(service->currentUser()->email, QStringLiteral("anna@example.org"));
    EXPECT_EQ(service->syncStatus(), connected);
    EXPECT_EQ(world.settings->account().userID(), QStringLiteral("7"));
    EXPECT_EQ(world.settings->account().userName(), service->currentUser()->displayName);
    ASSERT_TRUE(service->accountStore().account(QStringLiteral("7")));
    EXPECT_TRUE(service->household());
}

TEST_F(Session, OnlineStartConfirmedLeavesAnExistingSavedAccountAlone)
{
    world.storeSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    auto service = world.makeService();
    // Three days back, with the clock moved a day forward below. If the restore renewed the entry,
    // its time would jump by four days.
    const QDateTime before = world.clock.now().addDays(-3);
    // Put in place after construction but before the wait lets the server's answer in, so the
    // confirmation finds the account already saved.
    service->accountStore().setAccounts({ SavedVeltAccount { QStringLiteral("7"), QStringLiteral("old-token"),
                                                             QStringLiteral("Старое имя"), QString(), std::nullopt,
                                                             before } });
    world.clock.set(world.clock.now().addDays(1));
    ASSERT_TRUE(test::waitUntil([&] { return service->syncStatus() == connected; }));
    const auto saved = service->accountStore().account(QStringLiteral("7"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->displayName, QStringLiteral("Старое имя"));
    EXPECT_EQ(saved->lastUsedAt, before);
}

TEST_F(Session, OnlineStartRefusedSignsOutClearsWebDataKeepsSavedAccounts)
{
    world.storeSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    // A 403 is a verdict on the token itself, so the session must go. Compare the 500 in the next
    // test, which says nothing about the token.
    world.server.script(QStringLiteral("GET"), mePath, Reply::json(403, { { "success", false } }));
    auto service = world.makeService();
    // Connected after the service is made and still in time, as the signal depends on a reply that
    // comes in during the wait.
    QSignalSpy cleared(service.get(), &VeltAuthService::webDataClearRequested);
    service->accountStore().upsert(QStringLiteral("7"), QStringLiteral("tok-7"), QStringLiteral("Анна"),
                                   QStringLiteral("anna@example.org"), std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return cleared.count() == 1; }));
    EXPECT_FALSE(service->userID());
    EXPECT_FALSE(service->authToken());
    EXPECT_FALSE(service->currentUser());
    EXPECT_FALSE(world.secrets.secrets.contains(SecretStore::sessionTokenKey()));
    EXPECT_FALSE(world.defaults->string(QStringLiteral("veltUserID")));
    EXPECT_FALSE(world.settings->account().veltSessionActive());
    // Being refused clears the session but not the list, so the account can still be offered for
    // another sign-in.
    EXPECT_EQ(service->accountStore().accounts().size(), 1);
}

TEST_F(Session, OnlineStartServerErrorKeepsTheSessionAsOfflineProfile)
{
    world.storeSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    world.server.script(QStringLiteral("GET"), mePath, Reply::json(500, {}));
    auto service = world.makeService();
    // The network is up here: a failing server is treated like a missing one, and both halves of
    // the stored pair are kept.
    ASSERT_TRUE(test::waitUntil([&] { return service->syncStatus() == offlineProfile; }));
    EXPECT_TRUE(service->isSignedIn());
    EXPECT_EQ(world.secrets.secrets.value(SecretStore::sessionTokenKey()), QStringLiteral("tok-7"));
    EXPECT_EQ(world.defaults->string(QStringLiteral("veltUserID")), QStringLiteral("7"));
}

TEST_F(Session, CheckAfterSignOutAppliesNothing)
{
    world.storeSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    // The delay holds the session check open long enough to sign out in the middle of it.
    world.server.script(QStringLiteral("GET"), mePath, Reply::asModelled().after(400ms));
    auto service = world.makeService();
    // Makes sure the request has reached the server. Signing out sooner might stop it from being
    // sent, and then no late answer would be tested.
    ASSERT_TRUE(test::waitUntil([&] { return world.server.requestCount() == 1; }));
    service->signOut();
    // Longer than the 400 ms delay, so the confirmation has come back by now and had its chance to
    // revive the session.
    QTest::qWait(700);
    EXPECT_FALSE(service->currentUser());
    EXPECT_EQ(service->syncStatus(), QStringLiteral("Не подключено"));
    EXPECT_FALSE(world.settings->account().veltSessionActive());
    EXPECT_TRUE(service->accountStore().accounts().isEmpty());
}

// One profile reply and the error text that a sign-in as user 7 must end with.
struct ProfileCase {
    const char *name;
    int status;
    QByteArray body;
    QString error;
};

void PrintTo(const ProfileCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProfileReply : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileReply, FailsWithItsText)
{
    AccountWorld world;
    auto service = world.makeService();
    // Only the profile request is scripted, so the session check passes and the sign-in gets as
    // far as the reply under test.
    world.server.script(QStringLiteral("GET"), QStringLiteral("/quillfox/v1/users/7"),
                        Reply::raw(GetParam().status, GetParam().body));
    const Outcome outcome = signInNow(*service, QStringLiteral("7"), QStringLiteral("tok-7"));
    EXPECT_EQ(textOf(outcome), GetParam().error);
    // Nobody was signed in before, so a failed sign-in must leave neither an id nor a token
    // behind.
    EXPECT_FALSE(service->userID());
    EXPECT_FALSE(world.secrets.secrets.contains(SecretStore::sessionTokenKey()));
}

// Status 200 is not enough: the body needs a true "success" and a user whose id is the one signing
// in, so id 8 is turned down for user 7. A missing flag counts as false. The 500 and the 403 each
// have a text of their own.
INSTANTIATE_TEST_SUITE_P(
    Replies, ProfileReply,
    ::testing::Values(
        ProfileCase { "SuccessWithoutUser", 200, R"({"success":true})", QStringLiteral("Профиль не найден") },
        ProfileCase { "UserWithoutSuccess", 200, R"({"user":{"id":7,"email":"a@b.c"}})",
                      QStringLiteral("Профиль не найден") },
        ProfileCase { "SuccessFalse", 200, R"({"success":false,"user":{"id":7}})",
                      QStringLiteral("Профиль не найден") },
        ProfileCase { "AnotherUsersProfile", 200, R"({"success":true,"user":{"id":8,"email":"b@b.c"}})",
                      QStringLiteral("Профиль не найден") },
        ProfileCase { "ServerError", 500, R"({})", QStringLiteral("Не удалось загрузить профиль") },
        ProfileCase { "Forbidden", 403, R"({})", QStringLiteral("Нужен вход в VeltID") }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Session, MeStatusOtherThanOkIsNamedWithItsCode)
{
    auto service = world.makeService();
    // Fails the session check, the step before the profile, and expects the status code in the
    // text.
    world.server.script(QStringLiteral("GET"), mePath, Reply::json(502, {}));
    EXPECT_EQ(textOf(signInNow(*service, QStringLiteral("7"), QStringLiteral("tok-7"))),
              QStringLiteral("Не удалось проверить сессию (502)"));
}

TEST_F(Session, ValidateWithoutPairSendsNothing)
{
    auto service = world.makeService();
    Completion<AccountResult<VeltUser>> done;
    // The result is copied into done because the callback receives it by reference.
    service->validateSession([&](const AccountResult<VeltUser> &r) { done.value = r; });
    ASSERT_TRUE(done.wait());
    EXPECT_EQ(errorText(done.value->error()), QStringLiteral("Нужен вход в VeltID"));
    // The missing pair is noticed before any request is made, yet the callback still gets an
    // error.
    EXPECT_EQ(world.server.requestCount(), 0);
}

TEST_F(Session, SignInSavesAccountEnablesSyncAndLoadsHousehold)
{
    auto service = world.makeService();
    EXPECT_EQ(textOf(signInNow(*service, QStringLiteral("7"), QStringLiteral("tok-7"))), QStringLiteral("<success>"));
    EXPECT_TRUE(service->isSignedIn());
    EXPECT_EQ(service->syncStatus(), connected);
    EXPECT_TRUE(world.settings->account().cloudSyncEnabled());
    EXPECT_EQ(world.secrets.secrets.value(SecretStore::sessionTokenKey()), QStringLiteral("tok-7"));
    EXPECT_EQ(world.defaults->string(QStringLiteral("veltUserID")), QStringLiteral("7"));
    ASSERT_TRUE(service->accountStore().account(QStringLiteral("7")));
    // A sign-in stamps the saved account with the current time, unlike a confirmed restore, which
    // leaves an existing entry alone.
    EXPECT_EQ(service->accountStore().account(QStringLiteral("7"))->lastUsedAt, world.clock.now());
    // Needs no wait of its own: the sign-in calls back after the household has been loaded.
    EXPECT_TRUE(service->householdLoaded());
}

TEST_F(Session, SignInWithFailingHouseholdStillSucceeds)
{
    auto service = world.makeService();
    // The household is an extra to the sign-in. Its failure must not undo the session, and the
    // server's message goes to householdLoadError() instead.
    world.server.script(QStringLiteral("GET"), householdPath,
                        Reply::json(500, { { "success", false }, { "message", "Семья недоступна" } }));
    EXPECT_EQ(textOf(signInNow(*service, QStringLiteral("7"), QStringLiteral("tok-7"))), QStringLiteral("<success>"));
    EXPECT_EQ(service->syncStatus(), connected);
    EXPECT_EQ(service->householdLoadError(), QStringLiteral("Семья недоступна"));
}

TEST_F(Session, FailedSignInOfAnotherAccountKeepsThePreviousPair)
{
    world.addAccount(QStringLiteral("8"));
    auto service = world.makeService();
    ASSERT_FALSE(signInNow(*service, QStringLiteral("7"), QStringLiteral("tok-7")));
    // Account 8 passes the session check and then fails on its profile, so the sign-in breaks off
    // halfway.
    world.server.script(QStringLiteral("GET"), QStringLiteral("/quillfox/v1/users/8"), Reply::json(500, {}));
    EXPECT_EQ(textOf(signInNow(*service, QStringLiteral("8"), QStringLiteral("tok-8"))),
              QStringLiteral("Не удалось загрузить профиль"));
    // Memory, secrets, defaults and settings must agree on account 7 again. A mix of the two
    // accounts would send one user's id with the other's token.
    EXPECT_EQ(service->userID(), QStringLiteral("7"));
    EXPECT_EQ(service->authToken(), QStringLiteral("tok-7"));
    EXPECT_EQ(service->currentUser()->id, QStringLiteral("7"));
    EXPECT_EQ(world.secrets.secrets.value(SecretStore::sessionTokenKey()), QStringLiteral("tok-7"));
    EXPECT_EQ(world.defaults->string(QStringLiteral("veltUserID")), QStringLiteral("7"));
    EXPECT_EQ(world.settings->account().userID(), QStringLiteral("7"));
}

TEST_F(Session, NewerSignInWinsOverAnEarlierSlowOne)
{
    world.addAccount(QStringLiteral("8"));
    auto service = world.makeService();
    world.server.script(QStringLiteral("GET"), mePath, Reply::asModelled().after(400ms));
    Completion<Outcome> slow;
    service->signIn(QStringLiteral("7"), QStringLiteral("tok-7"), slow.callback());
    // The first sign-in must be waiting at the server before the second begins; otherwise the two
    // would not overlap.
    ASSERT_TRUE(test::waitUntil([&] { return world.server.requestCount() == 1; }));
    EXPECT_FALSE(signInNow(*service, QStringLiteral("8"), QStringLiteral("tok-8")));
    ASSERT_TRUE(slow.wait());
    // The overtaken sign-in still calls back, and with an error, so its caller is neither left
    // waiting nor told that it succeeded.
    EXPECT_TRUE(*slow.value);
    // The delayed answer for account 7 has arrived by now and must not have replaced the newer
    // session.
    EXPECT_EQ(service->userID(), QStringLiteral("8"));
    EXPECT_EQ(service->currentUser()->id, QStringLiteral("8"));
}

TEST_F(Session, OfflineSwitchSendsNothingAndKeepsLastUsed)
{
    world.addAccount(QStringLiteral("8"));
    auto service = world.makeService();
    ASSERT_FALSE(signInNow(*service, QStringLiteral("7"), QStringLiteral("tok-7")));
    ASSERT_FALSE(signInNow(*service, QStringLiteral("8"), QStringLiteral("tok-8")));
    // A copy, so the checks below compare with the entry as it was before the switch.
    const SavedVeltAccount seven = *service->accountStore().account(QStringLiteral("7"));
    world.clock.set(world.clock.now().addDays(2));
    goOffline(world.network);
    // Drops the requests of the two sign-ins, so the count below covers the switch alone.
    world.server.clearLog();
    Completion<Outcome> done;
    service->switchAccount(seven, done.callback());
    ASSERT_TRUE(done.wait());
    // Offline, a switch succeeds on the saved entry alone: token, email and name come from it
    // unconfirmed.
    EXPECT_FALSE(*done.value);
    EXPECT_EQ(world.server.requestCount(), 0);
    EXPECT_EQ(service->userID(), QStringLiteral("7"));
    EXPECT_EQ(service->syncStatus(), offlineProfile);
    EXPECT_EQ(service->currentUser()->email, seven.email);
    // The clock is two days ahead, so a renewed stamp would differ. It is left alone because the
    // account was not confirmed.
    EXPECT_EQ(service->accountStore().account(QStringLiteral("7"))->lastUsedAt, seven.lastUsedAt);
    EXPECT_EQ(world.secrets.secrets.value(SecretStore::sessionTokenKey()), QStringLiteral("tok-7"));
}

TEST_F(Session, OnlineSwitchChecksAndRenewsTheSavedAccount)
{
    world.addAccount(QStringLiteral("8"));
    auto service = world.makeService();
    ASSERT_FALSE(signInNow(*service, QStringLiteral("7"), QStringLiteral("tok-7")));
    ASSERT_FALSE(signInNow(*service, QStringLiteral("8"), QStringLiteral("tok-8")));
    const SavedVeltAccount seven = *service->accountStore().account(QStringLiteral("7"));
    world.clock.set(world.clock.now().addDays(2));
    Completion<Outcome> done;
    service->switchAccount(seven, done.callback());
    ASSERT_TRUE(done.wait());
    EXPECT_FALSE(*done.value);
    EXPECT_EQ(service->syncStatus(), connected);
    // The counterpart of the offline switch: once the server confirms the account, its stamp moves
    // to the new time, two days on.
    EXPECT_EQ(service->accountStore().account(QStringLiteral("7"))->lastUsedAt, world.clock.now());
}

TEST_F(Session, RevalidationOfflineOrWithoutPairSendsNothing)
{
    auto service = world.makeService();
    bool finished = false;
    // With no pair at all the callback must still come, or a caller that waits for the check would
    // hang.
    service->revalidateSession([&] { finished = true; });
    ASSERT_TRUE(test::waitUntil([&] { return finished; }));
    // Puts a session in place without asking the server, as the final count of zero requests
    // confirms.
    AccountWorld::signIn(*service);
    goOffline(world.network);
    finished = false;
    service->revalidateSession([&] { finished = true; });
    ASSERT_TRUE(test::waitUntil([&] { return finished; }));
    EXPECT_EQ(world.server.requestCount(), 0);
}

TEST_F(Session, RevalidationRefusedSignsOutAndClearsWebData)
{
    auto service = world.makeService();
    // The server knows account 7 by another token, so it refuses this one without a scripted
    // reply.
    AccountWorld::signIn(*service, QStringLiteral("7"), QStringLiteral("revoked"));
    QSignalSpy cleared(service.get(), &VeltAuthService::webDataClearRequested);
    bool finished = false;
    service->revalidateSession([&] { finished = true; });
    // Waits for both the callback and the signal, so the test does not depend on which of them
    // comes first.
    ASSERT_TRUE(test::waitUntil([&] { return finished && cleared.count() == 1; }));
    EXPECT_FALSE(service->isSignedIn());
}

TEST_F(Session, RevalidationConfirmedTakesTheProfile)
{
    auto service = world.makeService();
    AccountWorld::signIn(*service);
    // Starts from the unconfirmed status, so that the connected one below can only come from the
    // revalidation.
    service->setSyncStatus(offlineProfile);
    bool finished = false;
    service->revalidateSession([&] { finished = true; });
    ASSERT_TRUE(test::waitUntil([&] { return finished; }));
    EXPECT_EQ(service->syncStatus(), connected);
    EXPECT_EQ(service->currentUser()->email, QStringLiteral("anna@example.org"));
}

TEST_F(Session, ProfileRefreshTakesOnlyTheProfile)
{
    auto service = world.makeService();
    AccountWorld::signIn(*service);
    // A status that neither a confirmation nor an offline start would set, so any rewrite by the
    // refresh would be seen.
    service->setSyncStatus(QStringLiteral("Синхронизировано"));
    bool finished = false;
    service->refreshProfile([&] { finished = true; });
    ASSERT_TRUE(test::waitUntil([&] { return finished; }));
    EXPECT_EQ(service->currentUser()->email, QStringLiteral("anna@example.org"));
    // The stored name follows the profile, since an offline start without a saved account shows
    // that name.
    EXPECT_EQ(world.settings->account().userName(), service->currentUser()->displayName);
    EXPECT_EQ(service->syncStatus(), QStringLiteral("Синхронизировано"));
}

TEST(SessionSwitch, NewAccountGetsNoPushBeforeItsFirstPull)
{
    test::LoopbackAccountServer server;
    FixedClock clock { QDateTime(QDate(2026, 3, 10), QTime(20, 0), Qt::UTC) };
    for (const char *id : { "7", "8" })
        server.addAccount({ QString::fromLatin1(id), QStringLiteral("tok-") + QString::fromLatin1(id),
                            QStringLiteral("u%1@example.org").arg(QString::fromLatin1(id)), {}, {}, {}, {} });
    test::Device device(server, QStringLiteral("7"), clock);
    // This version belongs to account 7's data. Kept for account 8, it would make the device look
    // synced with a household it has never pulled.
    device.service->setCloudVersion(5);
    device.edit(QStringLiteral("Хлеб"));
    ASSERT_FALSE(signInNow(*device.service, QStringLiteral("8"), QStringLiteral("tok-8")));
    EXPECT_EQ(device.service->cloudVersion(), 0);
    EXPECT_FALSE(device.service->lastSyncDate());
    // Edited straight after the sign-in, when a push could most easily overtake the first pull.
    device.edit(QStringLiteral("Молоко"));
    QTest::qWait(900);
    bool pulled = false;
    for (const auto &request : server.requests()) {
        // The log also holds account 7's own traffic, whose pushes are allowed, so requests are
        // told apart by the user id in the cookie.
        if (!request.header("cookie").contains("userid=8"))
            continue;
        if (request.path == QStringLiteral("/tarvelo/v1/sync") && request.method == QStringLiteral("GET"))
            pulled = true;
        // Requests are read in the order they arrived: GET then PUT passes, while a PUT that comes
        // first finds pulled still false and fails.
        EXPECT_FALSE(request.method == QStringLiteral("PUT") && !pulled) << "a push reached the new account first";
    }
}

/// Who held the device before the sign-in.
struct SignedOutStart {
    const char *name;
    bool previousAccount; ///< another account was signed in and signed out; else nobody ever was
};

void PrintTo(const SignedOutStart &start, std::ostream *os)
{
    *os << start.name;
}

class SignInFromSignedOut : public ::testing::TestWithParam<SignedOutStart> {};

// The store holds data the household has never seen (another account's, or made without an
// account): the new account's first exchange is a pull, and only then do edits go out.
TEST_P(SignInFromSignedOut, NoPushBeforeTheFirstPull)
{
    test::LoopbackAccountServer server;
    FixedClock clock { QDateTime(QDate(2026, 3, 10), QTime(20, 0), Qt::UTC) };
    for (const char *id : { "7", "8" })
        server.addAccount({ QString::fromLatin1(id), QStringLiteral("tok-") + QString::fromLatin1(id),
                            QStringLiteral("u%1@example.org").arg(QString::fromLatin1(id)), {}, {}, {}, {} });
    // The household already has data at version 3, so the first pull brings something that a push
    // made too early would have overwritten.
    server.setSnapshot(QStringLiteral("8"), 3, test::snapshotOf({ QStringLiteral("Семейное") }, clock));
    test::Device device(server, QStringLiteral("7"), clock, GetParam().previousAccount);
    // Data from before the sign-in that the new household has never seen. It is saved before the
    // previous account signs out.
    test::addItem(*device.store, QStringLiteral("Своё"), clock);
    device.store->save();
    if (GetParam().previousAccount)
        device.service->signOut();
    // From here on the log belongs to account 8 alone, which lets the loop below insist on its
    // cookie.
    server.clearLog();

    ASSERT_FALSE(signInNow(*device.service, QStringLiteral("8"), QStringLiteral("tok-8")));
    device.edit(QStringLiteral("Молоко")); // before any pull of the new account
    QTest::qWait(700);                     // past the push's pause
    ASSERT_TRUE(device.waitIdle());
    // Made after the first pull, so this edit is expected to reach the server, unlike the one made
    // right after the sign-in.
    device.edit(QStringLiteral("Хлеб"));
    QTest::qWait(700);
    ASSERT_TRUE(device.waitIdle());

    bool pulled = false;
    for (const auto &request : server.requests()) {
        if (request.path != test::syncRoute)
            continue;
        EXPECT_TRUE(request.header("cookie").contains("userid=8"));
        if (request.method == QStringLiteral("GET"))
            pulled = true;
        if (request.method == QStringLiteral("PUT")) {
            EXPECT_TRUE(pulled) << "a push reached the new account before its first pull";
            // Even after the pull, a push must not carry the older local item into the new
            // account's household.
            EXPECT_FALSE(test::namesIn(request.jsonBody().value(QStringLiteral("snapshot"))).contains(QStringLiteral("Своё")));
        }
    }
    // The household's data was taken first; what it never saw is kept aside, not pushed.
    EXPECT_EQ(test::namesIn(server.snapshot(QStringLiteral("8"))),
              (QStringList { QStringLiteral("Семейное"), QStringLiteral("Хлеб") }));
    // What was kept aside is filed under the account it belonged to: 7 when that one was signed in
    // before, otherwise 8, the first account on the device.
    const QString owner = GetParam().previousAccount ? QStringLiteral("7") : QStringLiteral("8");
    EXPECT_TRUE(test::keptNames(device.sync(), owner).contains(QStringLiteral("Своё")));
}

// The rows differ in whether account 7 held the device first. The order of requests must be the
// same for both, and only the owner of the kept data changes.
INSTANTIATE_TEST_SUITE_P(Table, SignInFromSignedOut,
                         ::testing::Values(SignedOutStart { "after_another_account", true },
                                           SignedOutStart { "first_account_on_the_device", false }),
                         [](const ::testing::TestParamInfo<SignedOutStart> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tarvelo
