/*
 * Runs the account service against an AccountWorld, which supplies its defaults, secrets,
 * settings, clock and a scripted account server, and checks what it restores, stores, announces
 * and erases. Stored values have to be in place before makeService(), because the service reads
 * them while it is built, except that a held start puts off the token until its release. The user
 * id goes to the defaults and the token to the secrets, so tests look in both after a persist or a
 * sign-out. Requests finish on the event loop, which is why a test waits before it reads the
 * server's log.
 */
#include "account/AccountWorld.h"
#include "support/TestSupport.h"
#include "model/settings/AccountSettings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tarvelo {
namespace {

using test::AccountWorld;

// Expected from construction until a session is confirmed, and again after signOut(). A merely
// stored pair does not change it.
const QString notConnected = QStringLiteral("Не подключено");

TEST(ServiceState, ConstructionWithoutStoredSessionIsNotConnected)
{
    AccountWorld world;
    auto service = world.makeService();
    EXPECT_FALSE(service->currentUser());
    EXPECT_FALSE(service->household());
    EXPECT_TRUE(service->members().isEmpty());
    EXPECT_FALSE(service->authToken());
    EXPECT_FALSE(service->userID());
    EXPECT_FALSE(service->lastSyncDate());
    EXPECT_EQ(service->cloudVersion(), 0);
    // The start status is a real text rather than an empty one, and
    // SettersNotifyOnlyOnChangeExceptTheRecords relies on that when it assigns the same text and
    // expects no signal.
    EXPECT_EQ(service->syncStatus(), notConnected);
    EXPECT_FALSE(service->isHouseholdOwner());
    EXPECT_FALSE(service->householdLoadError());
    EXPECT_FALSE(service->isSignedIn());
    EXPECT_FALSE(service->startedRestore());
}

// One row of the stored-session table: what is in storage before the start and whether that should
// begin a restore. std::nullopt is an absent value, and the service's getter is expected to return
// it just as absent.
struct RestoreCase {
    const char *name;
    std::optional<QString> userID;
    std::optional<QString> token;
    bool restores;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RestoreCase. Without it a failed row is printed as raw bytes.
void PrintTo(const RestoreCase &c, std::ostream *os)
{
    *os << c.name;
}

// Both tests below run over the same table, so a new row is tried with an immediate start and with
// a held one.
class StoredPair : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(StoredPair, OnlyATokenWithAUserIdStartsTheRestore)
{
    AccountWorld world;
    world.storeSession(GetParam().userID, GetParam().token);
    auto service = world.makeService();
    // Half a pair is still loaded as it stands. Whether to restore is a separate decision, so
    // "token_only" gives a token, no user id and no restore.
    EXPECT_EQ(service->userID(), GetParam().userID);
    EXPECT_EQ(service->authToken(), GetParam().token);
    // Checked before the event loop has turned: the decision must already have been made during
    // construction.
    EXPECT_EQ(service->startedRestore(), GetParam().restores);
    test::endTurn();
    // A stored pair without a profile is not signed in yet.
    EXPECT_FALSE(service->isSignedIn());
    // Holds for the row that restores too, since its session check has not been answered yet and
    // the status must not run ahead of the answer.
    EXPECT_EQ(service->syncStatus(), notConnected);
    // Only a restore asks the accounts API, and it starts with the session check.
    if (GetParam().restores) {
        // The request arrives some time after the start, and first() needs a non-empty list, so a
        // timeout has to end the test here.
        ASSERT_TRUE(test::waitUntil([&] { return world.server.requestCount() > 0; }));
        EXPECT_EQ(world.server.requests().first().path, QStringLiteral("/quillfox/v1/auth/me"));
    } else {
        // There is no event to wait for when nothing should happen, so the loop gets another turn
        // in which a wrong request could still show up.
        test::endTurn();
        EXPECT_EQ(world.server.requestCount(), 0);
    }
}

// With the start held, the user id is there at once because it comes from the defaults, while the
// token and the restore wait for the release.
TEST_P(StoredPair, AHeldStartReadsTheKeyringAndRestoresOnlyOnItsRelease)
{
    AccountWorld world;
    world.storeSession(GetParam().userID, GetParam().token);
    // Must exist before makeService(). A service built without the hold reads the token and starts
    // its restore during construction, as the test above shows.
    test::HeldStart held;
    auto service = world.makeService();
    EXPECT_EQ(world.secrets.reads, 0) << "no keyring read before the first frame";
    EXPECT_EQ(service->userID(), GetParam().userID);
    EXPECT_FALSE(service->authToken());
    EXPECT_FALSE(service->startedRestore());
    test::endTurn();
    // Even the row with a complete pair may send nothing while the start is held.
    EXPECT_EQ(world.server.requestCount(), 0);

    // The put-off part runs inside this call: the token and the restore flag are checked right
    // after it with no wait.
    DeferredStart::release();
    // The count is compared with zero and not with an exact number, so the service may read more
    // than one key.
    EXPECT_GT(world.secrets.reads, 0);
    EXPECT_EQ(service->authToken(), GetParam().token);
    EXPECT_EQ(service->startedRestore(), GetParam().restores);
    if (GetParam().restores) {
        ASSERT_TRUE(test::waitUntil([&] { return world.server.requestCount() > 0; }));
        EXPECT_EQ(world.server.requests().first().path, QStringLiteral("/quillfox/v1/auth/me"));
    }
}

// The first row holds both halves and restores; the other three lack at least one and do not. The
// row name becomes part of the test name, so it must be unique and use letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, StoredPair,
                         ::testing::Values(RestoreCase { "both", QStringLiteral("7"), QStringLiteral("tok-7"), true },
                                           RestoreCase { "token_only", std::nullopt, QStringLiteral("tok-7"), false },
                                           RestoreCase { "user_id_only", QStringLiteral("7"), std::nullopt, false },
                                           RestoreCase { "neither", std::nullopt, std::nullopt, false }),
                         [](const ::testing::TestParamInfo<RestoreCase> &info) { return std::string(info.param.name); });

// Storage holds account 7 while account 8 signs in during the hold. The release must notice the
// session already taken, or it would put tok-7 next to user id 8.
TEST(ServiceState, ASessionTakenWhileTheStartIsHeldIsNotOverwrittenOnItsRelease)
{
    AccountWorld world;
    world.storeSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    test::HeldStart held;
    auto service = world.makeService();
    AccountWorld::signIn(*service, QStringLiteral("8"));
    DeferredStart::release();
    EXPECT_EQ(service->authToken(), QStringLiteral("tok-8"));
    EXPECT_EQ(service->userID(), QStringLiteral("8"));
    // The stored pair was complete, so without the sign-in this start would have restored.
    EXPECT_FALSE(service->startedRestore());
}

TEST(ServiceState, StoredSyncValuesAreReadByType)
{
    AccountWorld world;
    // A well-formed date, but stored as a string. It must read as no date instead of being parsed.
    world.defaults->setString(QStringLiteral("veltLastSyncDate"), QStringLiteral("2026-03-10T20:00:00Z"));
    auto service = world.makeService();
    EXPECT_FALSE(service->lastSyncDate());
    EXPECT_EQ(service->cloudVersion(), 0);

    const QDateTime synced(QDate(2026, 3, 9), QTime(8, 30), Qt::UTC);
    world.defaults->setDate(QStringLiteral("veltLastSyncDate"), synced);
    world.defaults->setInteger(QStringLiteral("veltCloudVersion"), 12);
    // The new service is built before the assignment destroys the old one, so for a moment two of
    // them share the same defaults.
    service = world.makeService();
    EXPECT_EQ(service->lastSyncDate(), synced);
    EXPECT_EQ(service->cloudVersion(), 12);
}

// isSignedIn() is derived from three inputs, and its signal follows the inputs rather than the
// result. A listener has to read the value again and not assume that it flipped.
TEST(ServiceState, SignedInNeedsTokenUserIdAndProfileAndNotifiesOnEachInput)
{
    AccountWorld world;
    auto service = world.makeService();
    QSignalSpy signedIn(service.get(), &AccountService::isSignedInChanged);
    service->setAuthToken(QStringLiteral("tok-7"));
    service->setUserID(QStringLiteral("7"));
    EXPECT_FALSE(service->isSignedIn());
    // Two signals, one for the token and one for the id, although the answer was false throughout.
    EXPECT_EQ(signedIn.count(), 2);
    service->setCurrentUser(VeltUser { QStringLiteral("7"), QString(), QStringLiteral("Анна"), std::nullopt });
    EXPECT_TRUE(service->isSignedIn());
    EXPECT_EQ(signedIn.count(), 3);
    // Equal values are no change for the token and the id; the profile notifies on every assignment.
    service->setAuthToken(QStringLiteral("tok-7"));
    service->setUserID(QStringLiteral("7"));
    EXPECT_EQ(signedIn.count(), 3);
    service->setCurrentUser(service->currentUser());
    EXPECT_EQ(signedIn.count(), 4);
    // Losing the token alone ends the signed-in state, though the id and the profile are still
    // set.
    service->setAuthToken(std::nullopt);
    EXPECT_FALSE(service->isSignedIn());
}

TEST(ServiceState, SettersNotifyOnlyOnChangeExceptTheRecords)
{
    AccountWorld world;
    auto service = world.makeService();
    QSignalSpy status(service.get(), &AccountService::syncStatusChanged);
    QSignalSpy version(service.get(), &VeltAuthService::cloudVersionChanged);
    QSignalSpy members(service.get(), &VeltAuthService::membersChanged);
    QSignalSpy household(service.get(), &VeltAuthService::householdChanged);
    // This and the next three calls assign what a new service already holds, so a signal here
    // comes from the assignment and not from a change.
    service->setSyncStatus(notConnected);
    service->setCloudVersion(0);
    service->setMembers({});
    service->setHousehold(std::nullopt);
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(version.count(), 0);
    // Members and household notify even when an empty value replaces an empty one. Their signals
    // mean "assigned", not "different".
    EXPECT_EQ(members.count(), 1);
    EXPECT_EQ(household.count(), 1);
}

TEST(ServiceState, PersistSessionWritesTheIdToDefaultsAndTheTokenToSecrets)
{
    AccountWorld world;
    auto service = world.makeService();
    service->setUserID(QStringLiteral("7"));
    service->setAuthToken(QStringLiteral("tok-7"));
    service->persistSession();
    EXPECT_EQ(world.defaults->string(QStringLiteral("veltUserID")), QStringLiteral("7"));
    EXPECT_EQ(world.secrets.secrets.value(SecretStore::sessionTokenKey()), QStringLiteral("tok-7"));
    // The token must not turn up in the defaults under its own key, next to the user id.
    EXPECT_FALSE(world.defaults->contains(QStringLiteral("veltAuthToken")));

    // The next service gets nothing from the first one directly: the pair it shows has to come out
    // of the defaults and the secrets.
    world.relaunchDefaults();
    auto next = world.makeService();
    EXPECT_EQ(next->userID(), QStringLiteral("7"));
    EXPECT_EQ(next->authToken(), QStringLiteral("tok-7"));
    EXPECT_TRUE(next->startedRestore());

    next->setAuthToken(std::nullopt);
    next->setUserID(std::nullopt);
    // Persisting an empty pair must remove both keys. Leaving them would let the next start
    // restore a session that has ended.
    next->persistSession();
    EXPECT_FALSE(world.defaults->contains(QStringLiteral("veltUserID")));
    EXPECT_FALSE(world.secrets.secrets.contains(SecretStore::sessionTokenKey()));
}

TEST(ServiceState, RecordSyncWithAVersionStoresItWithTheDate)
{
    AccountWorld world;
    auto service = world.makeService();
    QSignalSpy version(service.get(), &VeltAuthService::cloudVersionChanged);
    service->recordSync(4, QStringLiteral("Сохранено в облаке"));
    EXPECT_EQ(service->cloudVersion(), 4);
    // The date comes from the world's clock and not from the system's, so it can be compared
    // exactly.
    EXPECT_EQ(service->lastSyncDate(), world.clock.now());
    EXPECT_EQ(service->syncStatus(), QStringLiteral("Сохранено в облаке"));
    EXPECT_EQ(world.defaults->integerValue(QStringLiteral("veltCloudVersion")), 4);
    EXPECT_EQ(world.defaults->date(QStringLiteral("veltLastSyncDate")), world.clock.now());
    EXPECT_EQ(version.count(), 1);

    // The same version again: no notice, but the key is written all the same.
    world.defaults->remove(QStringLiteral("veltCloudVersion"));
    // Were the write skipped for an equal version, the service would hold 4 with nothing stored,
    // and the next start would read 0.
    service->recordSync(4, QStringLiteral("Данные актуальны"));
    EXPECT_EQ(version.count(), 1);
    EXPECT_EQ(world.defaults->integerValue(QStringLiteral("veltCloudVersion")), 4);
}

TEST(ServiceState, RecordSyncWithoutAVersionLeavesTheVersionAlone)
{
    AccountWorld world;
    world.defaults->setInteger(QStringLiteral("veltCloudVersion"), 5);
    auto service = world.makeService();
    // Moves the time on after construction, so the recorded date has to be taken when recordSync()
    // is called.
    world.clock.advanceSeconds(60);
    service->recordSync(std::nullopt, QStringLiteral("Есть обновления в облаке"));
    // A missing version means "unknown", not zero: 5 stays in memory and in the defaults while the
    // date and the status move on.
    EXPECT_EQ(service->cloudVersion(), 5);
    EXPECT_EQ(world.defaults->integerValue(QStringLiteral("veltCloudVersion")), 5);
    EXPECT_EQ(service->lastSyncDate(), world.clock.now());
    EXPECT_EQ(world.defaults->date(QStringLiteral("veltLastSyncDate")), world.clock.now());
    EXPECT_EQ(service->syncStatus(), QStringLiteral("Есть обновления в облаке"));
}

// Fills the session state with non-default values first, so that each empty value found after
// signOut() was really cleared.
TEST(ServiceState, SignOutClearsTheSessionAndKeepsSavedAccountsAndBackupSwitch)
{
    AccountWorld world;
    world.storeSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    world.defaults->setInteger(QStringLiteral("veltCloudVersion"), 3);
    world.defaults->setDate(QStringLiteral("veltLastSyncDate"), world.clock.now());
    world.settings->account().setCloudSyncEnabled(true);
    world.settings->account().setVeltSessionActive(true);
    world.settings->account().setUserID(QStringLiteral("7"));
    world.settings->account().setUserName(QStringLiteral("Анна"));
    auto service = world.makeService();
    // Stores the account together with a token of its own, under a different secrets key than the
    // session token.
    service->accountStore().upsert(QStringLiteral("7"), QStringLiteral("tok-7"), QStringLiteral("Анна"),
                                   QStringLiteral("anna@example.org"), std::nullopt);
    service->setCurrentUser(VeltUser { QStringLiteral("7"), QString(), QStringLiteral("Анна"), std::nullopt });
    service->setHousehold(VeltHousehold { QStringLiteral("h1"), QStringLiteral("Семья"), QStringLiteral("7") });
    service->setMembers({ VeltMember { QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("Анна"), std::nullopt,
                                       QStringLiteral("owner"), QStringLiteral("active"), true, true, true } });
    service->setIsHouseholdOwner(true);
    service->setHouseholdLoadError(QStringLiteral("Ошибка"));
    service->setSyncStatus(QStringLiteral("VeltID подключён"));

    service->signOut();

    EXPECT_FALSE(service->authToken());
    EXPECT_FALSE(service->userID());
    EXPECT_FALSE(service->currentUser());
    EXPECT_FALSE(service->household());
    EXPECT_TRUE(service->members().isEmpty());
    EXPECT_FALSE(service->lastSyncDate());
    // Version and date return to what a service that never synced reports, so nothing of this
    // account's progress passes to the next one.
    EXPECT_EQ(service->cloudVersion(), 0);
    EXPECT_FALSE(service->isHouseholdOwner());
    EXPECT_FALSE(service->householdLoadError());
    EXPECT_EQ(service->syncStatus(), notConnected);
    EXPECT_FALSE(service->isSignedIn());
    // Covers the service's own keys and the two kept by the account settings. The key is streamed
    // so that a failure names the one left behind.
    for (const char *key : { "veltAuthToken", "veltUserID", "veltLastSyncDate", "veltCloudVersion", "userID", "userName" })
        EXPECT_FALSE(world.defaults->contains(QLatin1String(key))) << key;
    EXPECT_FALSE(world.secrets.secrets.contains(SecretStore::sessionTokenKey()));
    EXPECT_FALSE(world.settings->account().veltSessionActive());
    EXPECT_FALSE(world.settings->account().userID());
    EXPECT_FALSE(world.settings->account().userName());
    EXPECT_TRUE(world.settings->account().cloudSyncEnabled());
    // The saved account and its own token stay, so it can be chosen again without the web.
    ASSERT_EQ(service->accountStore().accounts().size(), 1);
    EXPECT_EQ(service->accountStore().account(QStringLiteral("7"))->authToken, QStringLiteral("tok-7"));
    EXPECT_EQ(world.secrets.secrets.value(SecretStore::accountTokenKey(QStringLiteral("7"))), QStringLiteral("tok-7"));
}

TEST(ServiceState, PullAndRevalidateAnswerWithoutASession)
{
    AccountWorld world;
    auto service = world.makeService();
    auto store = test::memoryStore();
    // The outer optional tells whether the callback came, the inner one holds the error text. With
    // a single optional, success would look the same as no answer yet.
    std::optional<std::optional<QString>> pulled;
    service->pullSnapshot(*store, true, [&](const std::optional<QString> &error) { pulled = error; });
    bool revalidated = false;
    service->revalidateSession([&] { revalidated = true; });
    // Having no session must not swallow the callbacks, or a caller waiting for either operation
    // would never go on.
    ASSERT_TRUE(test::waitUntil([&] { return pulled.has_value() && revalidated; }));
    EXPECT_EQ(*pulled, QStringLiteral("Нужен вход в VeltID"));
    EXPECT_EQ(world.server.requestCount(), 0);
}

/// Captures everything written to the process's stderr while alive.
class StderrCapture {
public:
    // Flushes first, so text buffered earlier still goes to the real stderr. The file is opened
    // before that because it has no handle until then; the swap is made on the descriptor, so
    // writes that bypass stdio are caught too.
    StderrCapture()
    {
        m_file.open();
        fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    // Puts the real stderr back and returns what was caught. Call it exactly once, as it closes
    // the saved descriptor.
    QByteArray finish()
    {
        fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        // Read through a second handle that starts at offset 0; the first one shares its position
        // with the redirected stderr and stands at the end of the text.
        QFile reader(m_file.fileName());
        reader.open(QIODevice::ReadOnly);
        return reader.readAll();
    }

private:
    // Deletes its file when destroyed, so the text has to be read while this object lives.
    QTemporaryFile m_file;
    int m_saved = -1;
};

TEST(ServiceState, TokenNeverReachesTheDefaultsFileNorTheLog)
{
    // Distinctive enough that finding it in a log or a file cannot be chance.
    const QString token = QStringLiteral("secret-token-4f9a");
    AccountWorld world;
    world.server.addAccount({ QStringLiteral("8"), token, QStringLiteral("b@example.org"), {}, {}, {}, {} });
    // Switches on the debug output of the logging categories, so that the search covers the most
    // talkative log.
    QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
    StderrCapture capture;
    {
        // The inner scope destroys both services before the capture ends, so what they log while
        // closing is searched as well.
        auto service = world.makeService();
        service->setUserID(QStringLiteral("8"));
        service->setAuthToken(token);
        service->persistSession();
        service->accountStore().upsert(QStringLiteral("8"), token, QStringLiteral("Б"), QStringLiteral("b@example.org"),
                                       std::nullopt);
        test::Completion<AccountResult<QByteArray>> done;
        // An authenticated request the server accepts, so the token really passes through the
        // network code while the log is being captured.
        service->request(QStringLiteral("household"), QStringLiteral("GET"), std::nullopt, done.callback());
        EXPECT_TRUE(done.wait());
        EXPECT_TRUE(*done.value);
        service->recordSync(2, QStringLiteral("Сохранено в облаке"));
        world.defaults->flush();

        world.relaunchDefaults();
        auto next = world.makeService();
        EXPECT_EQ(next->authToken(), token);
        test::endTurn();
        next->signOut();
        world.defaults->flush();
    }
    const QByteArray logged = capture.finish();
    // Filter rules hold for the whole process, so the catch-all is dropped before other tests run.
    QLoggingCategory::setFilterRules(QString());

    EXPECT_FALSE(logged.contains(token.toUtf8())) << logged.toStdString();
    EXPECT_FALSE(logged.contains("auth_token"));
    // Guards the two checks above, which an empty log would pass as well.
    EXPECT_TRUE(logged.contains("tarvelo.account")) << "the account log was on";
    QFile file(world.defaults->filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_FALSE(stored.contains(token.toUtf8()));
    // Data values are kept in base64: the saved-accounts list must not hold it either.
    const std::optional<QByteArray> accounts = world.defaults->data(QStringLiteral("veltSavedAccounts"));
    // The saved list must outlive the sign-out; without it the check for the token would have
    // nothing to search.
    ASSERT_TRUE(accounts);
    EXPECT_FALSE(accounts->contains(token.toUtf8()));
    // toString() gives an empty string for a missing field too, so the entry may leave the token
    // out or keep it blank.
    EXPECT_EQ(QJsonDocument::fromJson(*accounts).array().at(0).toObject().value(QStringLiteral("authToken")).toString(),
              QString());
}

} // namespace
} // namespace tarvelo
