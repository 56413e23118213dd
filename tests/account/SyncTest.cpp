#include "account/AccountWarnings.h"
#include "account/SyncWorld.h"

#include "backup/SnapshotReader.h"
#include "model/FlexibleBudget.h"
#include "model/SpendingMirrors.h"
#include "support/StoreFixture.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSemaphore>
#include <QThread>
#include <QScopeGuard>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <mutex>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvelo {
namespace {

using namespace std::chrono_literals;
using test::Device;
using test::SyncOutcome;
using test::outcomeText;
using test::syncRoute;
using Reply = test::LoopbackAccountServer::ScriptedReply;
using test::syncAccount;

const QString saved = QStringLiteral("Сохранено в облаке");
const QString conflict = QStringLiteral("На сервере более новая версия — подтянули изменения");

class SyncTest : public test::OneDevice {
protected:
    /// Puts a snapshot with these names on the server at `version`.
    void serverHolds(const QStringList &names, qint64 version, const QString &user = QStringLiteral("7"))
    {
        server.setSnapshot(user, version, test::snapshotOf(names, clock));
    }
    QStringList serverNames(const QString &user = QStringLiteral("7"))
    {
        return test::namesIn(server.snapshot(user));
    }
    void scriptSync(const char *body, int times = 1)
    {
        server.script(QStringLiteral("GET"), syncRoute, Reply::raw(200, QByteArray(body)), times);
    }
    int puts() { return test::countRequests(server, QStringLiteral("PUT"), syncRoute); }
};

// --- Pull: the status and version table ---

enum class Served { None, Null, Data, Empty, Array };

struct PullCase {
    const char *name;
    qint64 local;
    bool automatic;
    const char *reply; ///< the reply without its snapshot
    Served snapshot;
    bool replaced;
    const char *status; ///< or the error text
    qint64 version;
    bool fails = false;
};

void PrintTo(const PullCase &c, std::ostream *os)
{
    *os << c.name;
}

class PullTable : public SyncTest, public ::testing::WithParamInterface<PullCase> {};

TEST_P(PullTable, StatusVersionAndStoreFollowTheTable)
{
    const PullCase &c = GetParam();
    test::addItem(*device->store, QStringLiteral("local"), clock);
    // In step with the server: nothing of it is owed.
    device->store->settleJournal(ModelContext::ChangeWatch {});
    device->service->recordSync(c.local, QStringLiteral("исходный"));
    const QDateTime before = clock.now();
    clock.advanceSeconds(60);

    QJsonObject reply = QJsonDocument::fromJson(QByteArray(c.reply)).object();
    switch (c.snapshot) {
    case Served::None: break;
    case Served::Null: reply.insert(QStringLiteral("snapshot"), QJsonValue::Null); break;
    case Served::Data: reply.insert(QStringLiteral("snapshot"), test::snapshotOf({ QStringLiteral("server") }, clock)); break;
    case Served::Empty: reply.insert(QStringLiteral("snapshot"), QJsonObject {}); break;
    case Served::Array: reply.insert(QStringLiteral("snapshot"), QJsonArray { 1 }); break;
    }
    server.script(QStringLiteral("GET"), syncRoute, Reply::json(200, reply));
    const SyncOutcome outcome = device->pull(c.automatic);

    if (c.fails) {
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcomeText(outcome).startsWith(QString::fromUtf8(c.status))) << outcomeText(outcome).toStdString();
        EXPECT_EQ(device->names(), QStringList { QStringLiteral("local") });
        EXPECT_EQ(device->service->lastSyncDate(), before);
        EXPECT_EQ(device->service->cloudVersion(), c.local);
        return;
    }
    ASSERT_FALSE(outcome) << outcomeText(outcome).toStdString();
    const QStringList expected = !c.replaced ? QStringList { QStringLiteral("local") }
                                 : c.snapshot == Served::Empty ? QStringList {}
                                                               : QStringList { QStringLiteral("server") };
    EXPECT_EQ(device->names(), expected);
    EXPECT_EQ(device->service->syncStatus(), QString::fromUtf8(c.status));
    EXPECT_EQ(device->service->cloudVersion(), c.version);
    const bool recorded = QString::fromUtf8(c.status) != u"исходный";
    EXPECT_EQ(device->service->lastSyncDate(), recorded ? clock.now() : before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PullTable,
    ::testing::Values(
        PullCase { "equal_automatic", 3, true, R"({"success":true,"version":3})", Served::Data, false, "Данные актуальны", 3 },
        PullCase { "equal_manual", 3, false, R"({"success":true,"version":3})", Served::Data, true, "Обновлено", 3 },
        PullCase { "server_newer", 3, true, R"({"version":4})", Served::Data, true, "Получено из облака", 4 },
        PullCase { "server_below_local", 5, true, R"({"version":2})", Served::Data, true, "Синхронизация восстановлена", 2 },
        PullCase { "no_version", 4, true, R"({"success":true})", Served::Data, true, "Синхронизация восстановлена", 0 },
        PullCase { "no_snapshot_while_newer", 2, true, R"({"version":5})", Served::None, false, "Есть обновления в облаке", 2 },
        PullCase { "version_0_manual_without_snapshot", 0, false, R"({"version":0})", Served::None, false, "В облаке пока нет данных", 0 },
        PullCase { "version_0_automatic_without_snapshot", 0, true, R"({"version":0})", Served::None, false, "исходный", 0 },
        PullCase { "snapshot_null", 1, true, R"({"version":1})", Served::Null, false, "Данные актуальны", 1 },
        PullCase { "empty_object_snapshot", 1, true, R"({"version":2})", Served::Empty, true, "Получено из облака", 2 },
        PullCase { "success_false", 1, true, R"({"success":false,"version":9})", Served::Data, false, "Не удалось получить данные", 1, true },
        PullCase { "success_false_with_message", 1, true, R"({"success":false,"message":"Сервер занят"})", Served::None, false, "Сервер занят", 1, true },
        PullCase { "string_version", 1, true, R"({"version":"9"})", Served::Data, false, "Некорректный ответ сервера: ", 1, true },
        PullCase { "snapshot_not_an_object", 1, true, R"({"version":9})", Served::Array, false, "Неверный формат данных из облака: неверный тип", 1, true }),
    [](const ::testing::TestParamInfo<PullCase> &info) { return std::string(info.param.name); });

TEST_F(SyncTest, PullWithoutSessionIsUnauthorizedAndSendsNothing)
{
    auto signedOut = std::make_unique<VeltAuthService>(*device->defaults, *device->settings, device->network,
                                                       device->secrets, clock, VeltEndpoints::at(server.origin()));
    signedOut->signOut();
    test::Completion<SyncOutcome> done;
    signedOut->sync().pullSnapshot(*device->store, true, done.callback());
    ASSERT_TRUE(done.wait());
    EXPECT_EQ(outcomeText(*done.value), QStringLiteral("Нужен вход в VeltID"));
    EXPECT_EQ(server.requestCount(), 0);
}

// --- Push ---

TEST_F(SyncTest, ThreeEditsWithinTheDebounceGiveOnePutHalfASecondAfterTheLast)
{
    QElapsedTimer sinceLast;
    for (int i = 0; i < 2; ++i) {
        device->edit(QStringLiteral("e%1").arg(i));
        QTest::qWait(100);
    }
    device->edit(QStringLiteral("e2"));
    sinceLast.start();
    // Nothing may leave before the half second after the last edit is over.
    while (sinceLast.elapsed() < 450) {
        EXPECT_EQ(puts(), 0) << "a PUT went out " << sinceLast.elapsed() << " ms after the last edit";
        QTest::qWait(20);
    }
    ASSERT_TRUE(test::waitUntil([&] { return puts() == 1; }));
    const qint64 putAfter = sinceLast.elapsed();
    ASSERT_TRUE(device->waitIdle());
    QTest::qWait(600);
    std::cout << "PUT " << putAfter << " ms after the last of three edits\n";
    EXPECT_EQ(puts(), 1);
    EXPECT_GE(putAfter, 500);
    EXPECT_EQ(serverNames(), device->names());
    EXPECT_EQ(device->service->syncStatus(), saved);
    EXPECT_EQ(device->service->cloudVersion(), 1);
    EXPECT_FALSE(device->sync().hasPendingChanges());
    // The push probes the version first, then sends.
    const auto log = server.requests();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].method, QStringLiteral("GET"));
    EXPECT_EQ(log[1].jsonBody().value(QStringLiteral("base_version")).toInteger(), 0);
}

TEST_F(SyncTest, HundredPushRequestsInOneSecondSendAtMostTwoPuts)
{
    for (int i = 0; i < 100; ++i) {
        device->edit(QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0')));
        QTest::qWait(10);
    }
    ASSERT_TRUE(device->waitIdle());
    std::cout << "100 push requests gave " << puts() << " PUT(s)\n";
    EXPECT_GE(puts(), 1);
    EXPECT_LE(puts(), 2);
    EXPECT_EQ(serverNames().size(), 100);
    EXPECT_EQ(serverNames(), device->names());
    EXPECT_FALSE(device->sync().hasPendingChanges());
}

TEST_F(SyncTest, AddOnlyMemberPushesAndMemberWithoutRightsDoesNot)
{
    server.addAccount(syncAccount(QStringLiteral("8")));
    server.addAccount(syncAccount(QStringLiteral("9")));
    server.addMember(QStringLiteral("7"), QStringLiteral("8"), true, false, false);
    server.addMember(QStringLiteral("7"), QStringLiteral("9"), false, false, false);
    Device adder(server, QStringLiteral("8"), clock);
    Device reader(server, QStringLiteral("9"), clock);
    server.clearLog();

    reader.edit(QStringLiteral("от читателя"));
    EXPECT_FALSE(reader.sync().pushTimerActive());
    // Marked all the same: the push decides, and it may not.
    EXPECT_TRUE(reader.sync().hasPendingChanges());
    EXPECT_EQ(outcomeText(reader.syncNow()), QStringLiteral("Нет права сохранять семейные данные"));

    adder.edit(QStringLiteral("от добавляющего"));
    ASSERT_TRUE(adder.waitIdle());
    EXPECT_EQ(puts(), 1);
    EXPECT_EQ(serverNames(), QStringList { QStringLiteral("от добавляющего") });
}

struct PushReplyCase {
    const char *name;
    const char *reply;
    const char *status;
    qint64 version;
};

void PrintTo(const PushReplyCase &c, std::ostream *os)
{
    *os << c.name;
}

class PushReply : public SyncTest, public ::testing::WithParamInterface<PushReplyCase> {};

TEST_P(PushReply, LooseRepliesCountAsTheyShould)
{
    device->service->recordSync(0, QStringLiteral("исходный"));
    clock.advanceSeconds(60);
    device->edit(QStringLiteral("a"));
    server.script(QStringLiteral("PUT"), syncRoute, Reply::raw(200, QByteArray(GetParam().reply)));
    ASSERT_TRUE(device->waitIdle());
    EXPECT_EQ(device->service->syncStatus(), QString::fromUtf8(GetParam().status));
    EXPECT_EQ(device->service->cloudVersion(), GetParam().version);
    EXPECT_EQ(device->service->lastSyncDate(), clock.now());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PushReply,
    ::testing::Values(PushReplyCase { "success_without_version", R"({"success":true})", "Сохранено в облаке", 0 },
                      PushReplyCase { "empty_object", R"({})", "Сохранено в облаке", 0 },
                      PushReplyCase { "version_as_text", R"({"success":"1","version":"6"})", "Сохранено в облаке", 6 }),
    [](const ::testing::TestParamInfo<PushReplyCase> &info) { return std::string(info.param.name); });

TEST_F(SyncTest, RefusedPushIsKeptAsACopyAndOwesNothingMore)
{
    for (const Reply &refusal : { Reply::json(200, { { QStringLiteral("success"), "no" } }),
                                  Reply::json(403, { { QStringLiteral("success"), false },
                                                     { QStringLiteral("message"), QStringLiteral("Нельзя") } }) }) {
        const QString name = QStringLiteral("a%1").arg(refusal.status);
        device->edit(name);
        server.script(QStringLiteral("PUT"), syncRoute, refusal);
        const QString text = refusal.status == 403 ? QStringLiteral("Нельзя") : QStringLiteral("Не удалось отправить данные");
        EXPECT_EQ(outcomeText(device->syncNow()), text);
        EXPECT_FALSE(device->sync().hasPendingChanges());
        EXPECT_EQ(device->service->syncStatus(), text);
        EXPECT_TRUE(test::keptNames(device->sync(), QStringLiteral("7"), SyncCopy::Reason::Refused).contains(name));
        // The edit's own push may have come due during a slow sync; it finds nothing owed, and
        // must not take the next round's scripted reply.
        ASSERT_TRUE(device->waitIdle());
    }
}

TEST_F(SyncTest, ConflictGivenAsTextTakesTheConflictPath)
{
    serverHolds({ QStringLiteral("peer") }, 3);
    device->edit(QStringLiteral("mine"));
    server.script(QStringLiteral("PUT"), syncRoute, Reply::raw(200, R"({"conflict":"1"})"));
    ASSERT_TRUE(device->waitIdle());
    // Pulled the server's version, merged the local change into it and pushed that.
    EXPECT_EQ(puts(), 2);
    EXPECT_EQ(device->names(), (QStringList { QStringLiteral("mine"), QStringLiteral("peer") }));
    EXPECT_EQ(serverNames(), (QStringList { QStringLiteral("mine"), QStringLiteral("peer") }));
    EXPECT_EQ(device->service->cloudVersion(), 4);
    EXPECT_EQ(device->service->syncStatus(), saved);
    EXPECT_FALSE(device->sync().hasPendingChanges());
}

TEST_F(SyncTest, ProbeWithoutVersionLowersTheBaseToZero)
{
    device->service->recordSync(5, QStringLiteral("исходный"));
    scriptSync(R"({"success":true})");
    server.script(QStringLiteral("PUT"), syncRoute, Reply::raw(200, R"({"success":true,"version":1})"));
    EXPECT_FALSE(device->syncNow());
    const auto log = server.requests();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[1].jsonBody().value(QStringLiteral("base_version")).toInteger(), 0);
    EXPECT_EQ(device->service->cloudVersion(), 1);
}

TEST_F(SyncTest, ProbeReadsAVersionWrittenAsText)
{
    device->service->recordSync(5, QStringLiteral("исходный"));
    scriptSync(R"({"version":"2"})");
    server.script(QStringLiteral("PUT"), syncRoute, Reply::raw(200, R"({})"));
    EXPECT_FALSE(device->syncNow());
    EXPECT_EQ(server.requests()[1].jsonBody().value(QStringLiteral("base_version")).toInteger(), 2);
}

// --- Faults ---

TEST_F(SyncTest, SlowPutAndARequestedPullRunInOrder)
{
    device->edit(QStringLiteral("a"));
    server.script(QStringLiteral("PUT"), syncRoute, Reply::asModelled().after(2000ms));
    ASSERT_TRUE(test::waitUntil([&] { return puts() == 1; }));
    QElapsedTimer elapsed;
    elapsed.start();
    test::Completion<SyncOutcome> pulled;
    device->sync().pullSnapshot(*device->store, true, pulled.callback());
    ASSERT_TRUE(pulled.wait());
    std::cout << "pull asked during a PUT delayed 2000 ms ended after " << elapsed.elapsed() << " ms\n";
    EXPECT_FALSE(*pulled.value);
    const auto log = server.requests();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].method, QStringLiteral("GET")); // probe
    EXPECT_EQ(log[1].method, QStringLiteral("PUT"));
    EXPECT_EQ(log[2].method, QStringLiteral("GET")); // the pull, only after the PUT was answered
    EXPECT_EQ(device->service->cloudVersion(), server.snapshotVersion(QStringLiteral("7")));
    EXPECT_EQ(device->names(), serverNames());
    EXPECT_EQ(device->service->syncStatus(), QStringLiteral("Данные актуальны"));
}

TEST_F(SyncTest, EditPushedOfflineSurvivesAPeersNewerVersionAndIsPushedLater)
{
    EXPECT_FALSE(device->syncNow());
    server.clearLog();
    device->edit(QStringLiteral("offline edit"));
    server.script(QStringLiteral("GET"), syncRoute, Reply::dropped());
    ASSERT_TRUE(device->waitIdle());
    EXPECT_EQ(puts(), 0);
    EXPECT_TRUE(device->sync().hasPendingChanges());

    serverHolds({ QStringLiteral("peer") }, 2);
    // Pushed by the failed push's retry.
    ASSERT_TRUE(test::waitUntil([&] { return !device->sync().hasPendingChanges(); }));
    const QStringList both { QStringLiteral("offline edit"), QStringLiteral("peer") };
    EXPECT_EQ(device->names(), both);
    EXPECT_EQ(serverNames(), both);
    EXPECT_EQ(device->service->cloudVersion(), 3);
    EXPECT_FALSE(device->sync().hasPendingChanges());
}

TEST_F(SyncTest, EditThenQuitInsideTheDebounceSurvivesARestartAgainstANewerServer)
{
    EXPECT_FALSE(device->syncNow());
    server.clearLog();
    device->edit(QStringLiteral("before quit"));
    test::endTurn();
    device->restart();
    EXPECT_EQ(puts(), 0);
    EXPECT_TRUE(device->sync().hasPendingChanges());
    serverHolds({ QStringLiteral("peer") }, 5);

    EXPECT_FALSE(device->pull(true));
    const QStringList both { QStringLiteral("before quit"), QStringLiteral("peer") };
    EXPECT_EQ(device->names(), both);
    EXPECT_EQ(serverNames(), both);
    EXPECT_FALSE(device->sync().hasPendingChanges());
}

TEST_F(SyncTest, PendingChangesWaitForTheHouseholdAfterARestartThenGoOut)
{
    EXPECT_FALSE(device->syncNow());
    device->edit(QStringLiteral("before quit"));
    test::endTurn();
    // Started offline, so the start-up restore keeps the session without loading the household.
    device->network.update(QNetworkInformation::Reachability::Disconnected);
    device->restart(false);
    serverHolds({ QStringLiteral("peer") }, 5);
    server.clearLog();

    // Signed in, rights not known yet: the automatic pull must not replace the pending edit.
    EXPECT_FALSE(device->pull(true));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(device->names(), QStringList { QStringLiteral("before quit") });
    device->network.update(QNetworkInformation::Reachability::Online);

    ASSERT_TRUE(device->loadHousehold());
    ASSERT_TRUE(test::waitUntil([&] { return puts() > 0; }));
    ASSERT_TRUE(device->waitIdle());
    const QStringList both { QStringLiteral("before quit"), QStringLiteral("peer") };
    EXPECT_EQ(device->names(), both);
    EXPECT_EQ(serverNames(), both);
    EXPECT_FALSE(device->sync().hasPendingChanges());
}

TEST_F(SyncTest, ConflictOnEveryPutKeepsTheLocalDataAndTheMarker)
{
    serverHolds({ QStringLiteral("peer") }, 4);
    server.script(QStringLiteral("PUT"), syncRoute, Reply::raw(200, R"({"success":false,"conflict":true})"), -1);
    device->edit(QStringLiteral("mine"));
    ASSERT_TRUE(device->waitIdle());
    std::cout << "PUTs tried with a conflict on each: " << puts() << '\n';
    EXPECT_EQ(puts(), 2);
    const QStringList both { QStringLiteral("mine"), QStringLiteral("peer") };
    EXPECT_EQ(device->names(), both);
    EXPECT_TRUE(device->sync().hasPendingChanges());
    EXPECT_EQ(device->service->syncStatus(), conflict);
    const SyncRecovery kept = device->sync().recovery(QStringLiteral("7"));
    EXPECT_EQ(test::namesInBytes(kept.unpushed), both);
    EXPECT_FALSE(kept.unrestored);
    EXPECT_EQ(outcomeText(device->syncNow()), conflict);
    EXPECT_EQ(device->names(), both);

    // Once the server takes pushes again, the kept data goes and nothing is owed.
    server.clearScripts();
    EXPECT_FALSE(device->syncNow());
    EXPECT_EQ(serverNames(), both);
    EXPECT_FALSE(device->sync().recovery(QStringLiteral("7")).unpushed);
    EXPECT_FALSE(device->sync().hasPendingChanges());
}

/// How a push the server took goes without its reply: the connection lost on its way back, or
/// the app killed while the server was at it.
enum class LostReply { Dropped, Killed };

struct LostReplyCase {
    LostReply how;
    bool changedSince; ///< the store changed again before the next push
    /// Another member charges 200 to the budget once the server's data was taken, before the
    /// next push lands: that push meets a conflict again, and merges.
    bool chargedThereAfter = false;
};

class PushTakenUnseen : public SyncTest, public ::testing::WithParamInterface<LostReplyCase> {
protected:
    const QString budgetTitle = QStringLiteral("Еда");

    [[nodiscard]] Decimal spentHere() const { return device->store->fetch<FlexibleBudget>().front()->spentAmount(); }
    [[nodiscard]] Decimal spentOnServer()
    {
        const QJsonArray budgets = server.snapshot(QStringLiteral("7")).toObject().value(QStringLiteral("budgets")).toArray();
        return budgets.isEmpty() ? Decimal(-1)
                                 : *Decimal::parse(budgets.at(0).toObject().value(QStringLiteral("spentAmount")).toString());
    }
};

// A push the server took though no reply said so goes out again; what the server then holds is
// this device's own data, not another member's to merge with: a charge in it counts once.
TEST_P(PushTakenUnseen, CountsItsChargesOnce)
{
    const QDateTime now = clock.now();
    device->store->insert(FlexibleBudget::create({ .title = budgetTitle, .totalAmount = Decimal(10000),
                                                   .spentAmount = Decimal(300), .startDate = now.addDays(-5),
                                                   .endDate = now.addDays(5), .category = budgetTitle },
                                                 now.addSecs(-60)));
    ASSERT_FALSE(device->syncNow());
    const LedgerScope scope { .context = *device->store, .calendar = Calendar::system(), .now = now };
    SpendingMirrors::recordSpendToday(QStringLiteral("Сыр"), Decimal(50), budgetTitle, budgetTitle, budgetTitle, true,
                                      now, scope);
    ASSERT_EQ(spentHere(), Decimal(350));
    const qint64 before = server.snapshotVersion(QStringLiteral("7"));
    if (GetParam().how == LostReply::Dropped) {
        server.script(QStringLiteral("PUT"), syncRoute, Reply::doneThenDropped());
        EXPECT_TRUE(device->syncNow()) << "no reply came";
    } else {
        server.script(QStringLiteral("PUT"), syncRoute, Reply::asModelled().after(1500ms));
        test::Completion<SyncOutcome> pushing;
        const int sent = puts();
        device->service->syncNow(*device->store, pushing.callback());
        ASSERT_TRUE(test::waitUntil([this, sent] { return puts() > sent; }));
        device->kill(); // the server takes it meanwhile
    }
    ASSERT_TRUE(test::waitUntil([&] { return server.snapshotVersion(QStringLiteral("7")) > before; }));
    ASSERT_EQ(spentOnServer(), Decimal(350)) << "the server took it";
    ASSERT_TRUE(device->sync().hasPendingChanges());
    if (GetParam().changedSince)
        test::addItem(*device->store, QStringLiteral("потом"), clock);

    if (GetParam().chargedThereAfter) {
        server.script(QStringLiteral("PUT"), syncRoute, Reply::asModelled());
        server.script(QStringLiteral("PUT"), syncRoute, Reply::asModelled().after(1000ms));
        test::Completion<SyncOutcome> syncing;
        const int sent = puts();
        device->service->syncNow(*device->store, syncing.callback());
        ASSERT_TRUE(test::waitUntil([this, sent] { return puts() == sent + 2; }));
        QJsonObject theirs = server.snapshot(QStringLiteral("7")).toObject();
        QJsonArray budgets = theirs.value(QStringLiteral("budgets")).toArray();
        QJsonObject budget = budgets.at(0).toObject();
        budget.insert(QStringLiteral("spentAmount"), QStringLiteral("550"));
        budgets.replace(0, budget);
        theirs.insert(QStringLiteral("budgets"), budgets);
        server.setSnapshot(QStringLiteral("7"), server.snapshotVersion(QStringLiteral("7")) + 1, theirs);
        ASSERT_TRUE(test::waitUntil([&] { return syncing.value.has_value(); }));
        ASSERT_TRUE(*syncing.value) << "the last push met their change";
    }
    const Decimal spent(GetParam().chargedThereAfter ? 550 : 350);

    const SyncOutcome again = device->syncNow();
    ASSERT_FALSE(again) << outcomeText(again).toStdString();
    EXPECT_EQ(spentHere(), spent);
    EXPECT_EQ(spentOnServer(), spent);
    EXPECT_EQ(serverNames().contains(QStringLiteral("потом")), GetParam().changedSince);
    EXPECT_FALSE(device->sync().hasPendingChanges());
}

INSTANTIATE_TEST_SUITE_P(Table, PushTakenUnseen,
                         ::testing::Values(LostReplyCase { LostReply::Dropped, false },
                                           LostReplyCase { LostReply::Dropped, true },
                                           LostReplyCase { LostReply::Killed, false },
                                           LostReplyCase { LostReply::Killed, true },
                                           LostReplyCase { LostReply::Dropped, false, true },
                                           LostReplyCase { LostReply::Dropped, true, true }),
                         [](const auto &info) {
                             return std::string(info.param.how == LostReply::Dropped ? "Dropped" : "Killed")
                                 + (info.param.changedSince ? "_ChangedSince" : "_Unchanged")
                                 + (info.param.chargedThereAfter ? "_ChargedThereAfter" : "");
                         });

/// The threads a watched step ran on while it lives.
class StepThreads {
public:
    using Watch = void (*)(std::function<void()> observer);

    explicit StepThreads(Watch watch) : m_watch(watch)
    {
        watch([this] {
            const std::lock_guard lock(m_mutex);
            m_threads << QThread::currentThread();
        });
    }
    ~StepThreads() { m_watch({}); }
    StepThreads(const StepThreads &) = delete;
    StepThreads &operator=(const StepThreads &) = delete;

    [[nodiscard]] qsizetype count() const
    {
        const std::lock_guard lock(m_mutex);
        return m_threads.size();
    }
    /// How often on the window's thread (the one that made this watch).
    [[nodiscard]] qsizetype onWindow() const
    {
        const std::lock_guard lock(m_mutex);
        return m_threads.count(m_window);
    }

private:
    Watch m_watch;
    QThread *m_window = QThread::currentThread();
    mutable std::mutex m_mutex;
    QList<QThread *> m_threads;
};

/// The member's text between `prefix` and the last `suffix` of a JSON object's text.
QByteArray between(const QByteArray &text, QByteArrayView prefix, QByteArrayView suffix)
{
    if (!text.startsWith(prefix) || text.lastIndexOf(suffix) < prefix.size())
        return {};
    return text.mid(prefix.size(), text.lastIndexOf(suffix) - prefix.size());
}

// A push copies the store's records and does nothing else on the window's thread: its snapshot
// is made once, elsewhere, never parsed, and those very bytes are kept in the recovery file and
// sent inside the request, both off that thread too.
TEST_F(SyncTest, APushMakesItsSnapshotOnceElsewhereAndKeepsAndSendsThoseVeryBytes)
{
    for (int i = 0; i < 50; ++i)
        test::addItem(*device->store, QStringLiteral("Покупка %1").arg(i), clock);
    test::endTurn();
    // Not taken, so the recovery file stays to be looked at.
    server.script(QStringLiteral("PUT"), syncRoute, Reply::dropped());
    const StepThreads made(&SnapshotWriter::setWriteObserverForTesting);
    const StepThreads parsed(&SnapshotReader::setReadObserverForTesting);
    const StepThreads kept(&SyncRecoveryFile::setWriteObserverForTesting);
    const std::shared_ptr<test::BodyWhereabouts> seen = test::BodyWhereabouts::watch(device->service->client());
    EXPECT_TRUE(device->syncNow());

    EXPECT_EQ(made.count(), 1);
    EXPECT_EQ(made.onWindow(), 0);
    EXPECT_EQ(parsed.count(), 0);
    EXPECT_EQ(kept.count(), 1);
    EXPECT_EQ(kept.onWindow(), 0);
    const auto log = server.requests();
    ASSERT_EQ(log.size(), 2);
    ASSERT_EQ(log[1].method, QStringLiteral("PUT"));
    {
        const std::lock_guard lock(seen->mutex);
        EXPECT_EQ(seen->sent, log[1].body.size());
        EXPECT_EQ(seen->sentOnWindow, 0);
    }
    QFile file(device->sync().recoveryFilePath(QStringLiteral("7")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray sent = between(log[1].body, R"({"snapshot":)", R"(,"base_version":)");
    EXPECT_EQ(sent, between(file.readAll(), R"({"unpushed":)", R"(,"unrestored":)"));
    EXPECT_EQ(sent, SnapshotWriter::makeSnapshotData(*device->store, clock));
}

// While the store cannot save, the push still sends what the store holds: the records, saved or
// not, are copied on the window's thread for it then.
TEST_F(SyncTest, APushWhileTheStoreCannotSaveSendsWhatTheStoreHolds)
{
    test::addItem(*device->store, QStringLiteral("сохранено"), clock);
    test::endTurn();
    device->store->setFaultHookForTesting([](int, bool commit) { return commit; });
    test::addItem(*device->store, QStringLiteral("не сохранено"), clock);
    EXPECT_FALSE(device->syncNow());
    EXPECT_EQ(serverNames(), (QStringList { QStringLiteral("не сохранено"), QStringLiteral("сохранено") }));
    device->store->setFaultHookForTesting({});
}

struct ConflictCase {
    const char *name;
    /// The store owes its data whole (a restored copy, a build that kept no journal): nothing
    /// says which records changed here.
    bool owedWhole;
};

void PrintTo(const ConflictCase &c, std::ostream *os)
{
    *os << c.name;
}

class Conflict : public SyncTest, public ::testing::WithParamInterface<ConflictCase> {};

// A conflict takes the server's data and merges what this device owes into it, off the window's
// thread: the other member's record stays, on the device and on the server, and nothing needs a
// copy. So it does when the store owes its data whole (nothing tells a change made here from one
// made there): every record of the store is carried as one made here, and what only the server
// had stays beside it.
TEST_P(Conflict, KeepsTheOtherMembersWork)
{
    serverHolds({ QStringLiteral("peer") }, 3);
    test::addItem(*device->store, QStringLiteral("mine"), clock);
    if (GetParam().owedWhole)
        device->store->markJournalWhole();
    test::endTurn();
    const StepThreads parsed(&SnapshotReader::setReadObserverForTesting);
    EXPECT_FALSE(device->syncNow());

    EXPECT_EQ(puts(), 2);
    EXPECT_GE(parsed.count(), 1);
    EXPECT_EQ(parsed.onWindow(), 0);
    EXPECT_EQ(device->service->syncStatus(), saved);
    EXPECT_EQ(device->service->cloudVersion(), 4);
    EXPECT_FALSE(device->sync().hasPendingChanges());
    const QStringList both { QStringLiteral("mine"), QStringLiteral("peer") };
    EXPECT_EQ(device->names(), both);
    EXPECT_EQ(serverNames(), both);
    EXPECT_TRUE(device->sync().copies().list().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, Conflict,
                         ::testing::Values(ConflictCase { "journal_lists_the_change", false },
                                           ConflictCase { "owed_whole", true }),
                         [](const ::testing::TestParamInfo<ConflictCase> &info) { return std::string(info.param.name); });

class PutBack : public SyncTest {
protected:
    /// The last run took the server's "peer" into the store and quit before its own data went
    /// back: the recovery file holds that data, not in the store. The names of that data.
    QStringList leaveLocalDataUnrestored()
    {
        serverHolds({ QStringLiteral("peer") }, 4);
        test::addItem(*device->store, QStringLiteral("mine"), clock);
        test::addItem(*device->store, QStringLiteral("mine 2"), clock);
        test::endTurn();
        const QStringList local = device->names();
        const QByteArray owed = SnapshotWriter::makeSnapshotData(*device->store, clock);
        EXPECT_FALSE(device->pull(false));
        EXPECT_EQ(device->names(), QStringList { QStringLiteral("peer") });
        EXPECT_TRUE(SyncRecoveryFile(device->dir.path()).write(QStringLiteral("7"), { owed, true }));
        device->restart();
        return local;
    }
    /// What a replacement left beside the store.
    QStringList leftovers() const { return test::leftovers(device->store->path()); }
};

struct RestoreFault {
    const char *name;
    int failingCommits; ///< commits that fail while the local data goes back
};

void PrintTo(const RestoreFault &c, std::ostream *os)
{
    *os << c.name;
}

class RestoreFailure : public PutBack, public ::testing::WithParamInterface<RestoreFault> {};

TEST_P(RestoreFailure, LocalDataIsNeverDropped)
{
    const QStringList local = leaveLocalDataUnrestored();
    int commits = 0;
    const int failing = GetParam().failingCommits;
    device->store->setFaultHookForTesting([&commits, failing](int, bool commit) {
        if (!commit)
            return false;
        ++commits;
        return commits <= failing;
    });
    const SyncOutcome outcome = device->syncNow();
    std::cout << "commits tried: " << commits << ", failing: " << std::min(failing, commits) << '\n';
    if (failing == 1) {
        // The second try put it back, and it was pushed.
        EXPECT_FALSE(outcome) << outcomeText(outcome).toStdString();
        EXPECT_EQ(device->service->syncStatus(), saved);
        EXPECT_EQ(device->names(), local);
        EXPECT_EQ(serverNames(), local);
        EXPECT_FALSE(device->sync().hasPendingChanges());
        return;
    }
    const SyncRecovery kept = device->sync().recovery(QStringLiteral("7"));
    // The store failed, not the data; it keeps what it held.
    EXPECT_TRUE(device->service->syncStatus().startsWith(QStringLiteral("Не удалось сохранить данные на устройстве: ")))
        << device->service->syncStatus().toStdString();
    EXPECT_EQ(device->names(), QStringList { QStringLiteral("peer") });
    EXPECT_EQ(test::namesInBytes(kept.unpushed), local);
    EXPECT_TRUE(kept.unrestored);
    EXPECT_TRUE(device->sync().hasPendingChanges());
    EXPECT_EQ(serverNames(), QStringList { QStringLiteral("peer") });
    EXPECT_EQ(leftovers(), QStringList {});

    // The store works again: the local data goes back first, then to the server.
    device->store->setFaultHookForTesting({});
    EXPECT_FALSE(device->syncNow());
    EXPECT_EQ(device->names(), local);
    EXPECT_EQ(serverNames(), local);
    EXPECT_FALSE(device->sync().hasPendingChanges());
    EXPECT_FALSE(device->sync().recovery(QStringLiteral("7")).unpushed);
}

INSTANTIATE_TEST_SUITE_P(Table, RestoreFailure,
                         ::testing::Values(RestoreFault { "once", 1 }, RestoreFault { "until_repaired", 1000 }),
                         [](const ::testing::TestParamInfo<RestoreFault> &info) { return std::string(info.param.name); });

// A quit while the owed data goes back into the store stops that work, read and written off the
// window's thread: the store keeps what it held, the recovery file still says the data is owed
// and not back, and the next start puts it back and pushes it.
TEST_F(PutBack, AQuitMeanwhileLosesNothingAndTheNextStartPutsItBack)
{
    const QStringList local = leaveLocalDataUnrestored();
    QSemaphore writing;
    QSemaphore release;
    device->store->setFaultHookForTesting([&](int index, bool) {
        if (index == 0) {
            writing.release();
            release.acquire();
        }
        return false;
    });
    const StepThreads parsed(&SnapshotReader::setReadObserverForTesting);
    device->service->syncNow(*device->store, {});
    ASSERT_TRUE(test::waitUntil([&] { return writing.available() > 0; }));
    // The app quits and starts again while the put-back's threads are still at work.
    device->restart();
    release.release();
    QThreadPool::globalInstance()->waitForDone();
    test::endTurn();

    EXPECT_EQ(device->names(), QStringList { QStringLiteral("peer") });
    const SyncRecovery kept = device->sync().recovery(QStringLiteral("7"));
    EXPECT_EQ(test::namesInBytes(kept.unpushed), local);
    EXPECT_TRUE(kept.unrestored);
    EXPECT_EQ(leftovers(), QStringList {});
    EXPECT_FALSE(device->syncNow());
    EXPECT_EQ(device->names(), local);
    EXPECT_EQ(serverNames(), local);
    EXPECT_FALSE(device->sync().recovery(QStringLiteral("7")).unpushed);
    EXPECT_GE(parsed.count(), 2);
    EXPECT_EQ(parsed.onWindow(), 0);
}

TEST_F(SyncTest, SyncReplyArrivingAfterAnAccountSwitchLeavesTheStoreAlone)
{
    server.addAccount(syncAccount(QStringLiteral("8")));
    test::addItem(*device->store, QStringLiteral("local"), clock);
    serverHolds({ QStringLiteral("server") }, 6);
    server.script(QStringLiteral("GET"), syncRoute, Reply::asModelled().after(500ms));
    const QDateTime lastSync = device->service->lastSyncDate().value_or(QDateTime());
    test::Completion<SyncOutcome> pulled;
    device->sync().pullSnapshot(*device->store, true, pulled.callback());
    ASSERT_TRUE(test::waitUntil([&] { return server.requestCount() == 1; }));
    test::AccountWorld::signIn(*device->service, QStringLiteral("8"), QStringLiteral("tok-8"));
    ASSERT_TRUE(pulled.wait());
    QTest::qWait(700); // the delayed reply has come back by now
    EXPECT_EQ(outcomeText(*pulled.value), QStringLiteral("Нужен вход в VeltID"));
    EXPECT_EQ(device->names(), QStringList { QStringLiteral("local") });
    EXPECT_EQ(device->service->cloudVersion(), 0);
    EXPECT_EQ(device->service->lastSyncDate().value_or(QDateTime()), lastSync);
}

TEST_F(SyncTest, AccountSwitchWithPendingChangesSendsNothingOfThemToTheNewHousehold)
{
    server.addAccount(syncAccount(QStringLiteral("8")));
    serverHolds({ QStringLiteral("b data") }, 1, QStringLiteral("8"));
    device->edit(QStringLiteral("a pending"));
    test::endTurn();
    const QStringList aData = device->names();
    test::AccountWorld::signIn(*device->service, QStringLiteral("8"), QStringLiteral("tok-8"));
    device->service->persistSession();
    ASSERT_TRUE(device->loadHousehold());
    EXPECT_FALSE(device->sync().hasPendingChanges());
    QTest::qWait(700); // the old push timer would have fired by now

    // The first operation for the new account is a plain pull.
    EXPECT_FALSE(device->pull(true));
    EXPECT_EQ(device->names(), QStringList { QStringLiteral("b data") });
    device->edit(QStringLiteral("b edit"));
    ASSERT_TRUE(device->waitIdle());

    for (const auto &request : server.requests()) {
        if (request.method != u"PUT")
            continue;
        EXPECT_TRUE(request.header("cookie").contains("userid=8"));
        EXPECT_FALSE(test::namesIn(request.jsonBody().value(QStringLiteral("snapshot"))).contains(QStringLiteral("a pending")));
    }
    EXPECT_EQ(serverNames(QStringLiteral("8")), (QStringList { QStringLiteral("b data"), QStringLiteral("b edit") }));
    EXPECT_EQ(serverNames(QStringLiteral("7")), QStringList {});
    EXPECT_EQ(test::keptNames(device->sync(), QStringLiteral("7"), SyncCopy::Reason::Parked), aData);
    const QDir copies(device->sync().copies().folder());
    const QFileInfoList files = copies.entryInfoList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QFileInfo &file : files) {
        const QFileDevice::Permissions permissions = file.permissions();
        EXPECT_TRUE(permissions.testFlag(QFileDevice::ReadOwner));
        EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                    | QFileDevice::WriteOther)) << file.fileName().toStdString();
    }
    const QFileDevice::Permissions folder = QFileInfo(copies.absolutePath()).permissions();
    EXPECT_FALSE(folder & (QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
}

TEST_F(SyncTest, EmptySnapshotFromTheServerLeavesTheOldContentInTheRecoveryFile)
{
    test::addItem(*device->store, QStringLiteral("x"), clock);
    test::addItem(*device->store, QStringLiteral("y"), clock);
    test::endTurn();
    const QByteArray old = SnapshotWriter::makeSnapshotData(*device->store, clock);
    server.setSnapshot(QStringLiteral("7"), 3, QJsonObject {});
    EXPECT_FALSE(device->pull(false));
    EXPECT_TRUE(device->names().isEmpty());
    const QList<SyncCopy> &copies = device->sync().copies().list();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].reason, SyncCopy::Reason::Replaced);
    EXPECT_EQ(copies[0].account, QStringLiteral("7"));
    EXPECT_EQ(copies[0].records, 2);
    EXPECT_EQ(QJsonDocument::fromJson(device->sync().copies().read(copies[0].id).value_or(QByteArray())),
              QJsonDocument::fromJson(old));
}

TEST_F(SyncTest, PullIsRefusedWhenTheOldContentCannotBeKept)
{
    test::addItem(*device->store, QStringLiteral("x"), clock);
    test::endTurn();
    serverHolds({}, 3);
    // A copies folder nothing may be written in: a read-only file system of its own (which
    // binds root too), else one its owner may not write in. No copy can be written.
    const QString folder = device->sync().copies().folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray name = QFile::encodeName(folder);
    const bool mounted = ::mount("tmpfs", name.constData(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV, "size=16k") == 0;
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            ::umount(name.constData());
    });
    if (!mounted && (::geteuid() == 0 || ::chmod(name.constData(), 0500) != 0))
        GTEST_SKIP() << "no folder that refuses writes: " << std::strerror(errno);
    EXPECT_EQ(outcomeText(device->pull(false)), QStringLiteral("Не удалось сохранить копию данных перед заменой"));
    EXPECT_EQ(device->names(), QStringList { QStringLiteral("x") });
    EXPECT_EQ(device->service->cloudVersion(), 0);
}

// --- Data owed since the last run ---

/// Where and how often the recovery files were read while it lives; `holdFirst` keeps the
/// first read waiting at its start until released, unless it is on the window's thread.
class RecoveryReads {
public:
    explicit RecoveryReads(bool holdFirst = false)
    {
        SyncRecoveryFile::setReadObserverForTesting([this, holdFirst, window = QThread::currentThread()] {
            bool hold = false;
            {
                const std::lock_guard lock(m_mutex);
                m_threads << QThread::currentThread();
                hold = holdFirst && m_threads.size() == 1 && QThread::currentThread() != window;
            }
            if (hold) {
                m_holding.release();
                m_release.acquire();
            }
        });
    }
    ~RecoveryReads()
    {
        release();
        SyncRecoveryFile::setReadObserverForTesting({});
        QThreadPool::globalInstance()->waitForDone();
    }
    RecoveryReads(const RecoveryReads &) = delete;
    RecoveryReads &operator=(const RecoveryReads &) = delete;

    [[nodiscard]] QList<QThread *> threads() const
    {
        const std::lock_guard lock(m_mutex);
        return m_threads;
    }
    /// The number of reads on the window's thread.
    [[nodiscard]] qsizetype onWindow() const { return threads().count(QThread::currentThread()); }
    /// Turns this thread's event loop until the first read is held.
    [[nodiscard]] bool waitUntilHolding() { return test::waitUntil([this] { return m_holding.available() > 0; }); }
    void release()
    {
        if (!m_released.exchange(true))
            m_release.release();
    }

private:
    mutable std::mutex m_mutex;
    QList<QThread *> m_threads;
    QSemaphore m_holding;
    QSemaphore m_release;
    std::atomic<bool> m_released { false };
};

struct LeftData {
    const char *name;
    bool unrestored; ///< the store never got the owed data back either
};

void PrintTo(const LeftData &c, std::ostream *os)
{
    *os << c.name;
}

class OwedSinceTheLastRun : public SyncTest, public ::testing::WithParamInterface<LeftData> {
protected:
    /// The last run owed "owed" to the server and quit: its pushes went nowhere, and the
    /// store holds "owed", or "other" when it never got "owed" back.
    void leaveOwedData()
    {
        server.script(QStringLiteral("PUT"), syncRoute, Reply::dropped(), -1);
        device->edit(GetParam().unrestored ? QStringLiteral("other") : QStringLiteral("owed"));
        ASSERT_TRUE(device->waitIdle());
        const SyncRecoveryFile file(device->dir.path());
        if (GetParam().unrestored) {
            const QByteArray owed = QJsonDocument(test::snapshotOf({ QStringLiteral("owed") }, clock)).toJson(QJsonDocument::Compact);
            ASSERT_TRUE(file.write(QStringLiteral("7"), { owed, true }));
        }
        ASSERT_TRUE(file.exists(QStringLiteral("7")));
        server.clearScripts();
    }
    /// What is owed in the end: "owed", and the store's own edit that never went out, which the
    /// put-back merges into the data it puts back.
    static QStringList owedNames()
    {
        return GetParam().unrestored ? QStringList { QStringLiteral("other"), QStringLiteral("owed") }
                                     : QStringList { QStringLiteral("owed") };
    }
};

// The file may be as large as a snapshot (the app writes it when a push is not taken): a
// start only looks that it is there, holds none of it, and the first operation reads it on a
// thread of its own.
TEST_P(OwedSinceTheLastRun, IsReadOffTheWindowsThreadByTheFirstOperation)
{
    leaveOwedData();
    RecoveryReads reads;
    device->restart(false);
    EXPECT_TRUE(reads.threads().isEmpty());
    EXPECT_EQ(device->sync().keptBytesHeld(), 0);
    EXPECT_TRUE(device->sync().hasPendingChanges());

    // The start's automatic pull reads it and waits for the household, whose load starts the
    // push of what is owed.
    EXPECT_FALSE(device->pull(true));
    ASSERT_EQ(reads.threads().size(), 1);
    ASSERT_TRUE(device->loadHousehold());
    ASSERT_TRUE(test::waitUntil([&] { return !device->sync().hasPendingChanges(); }));
    ASSERT_EQ(reads.threads().size(), 1);
    EXPECT_EQ(reads.onWindow(), 0);
    EXPECT_EQ(device->names(), owedNames());
    EXPECT_EQ(serverNames(), owedNames());
    EXPECT_FALSE(device->sync().hasPendingChanges());
    EXPECT_FALSE(device->sync().recovery(QStringLiteral("7")).unpushed);
}

// Signed out before anything read it: the owed data goes as it would from memory, a copy of
// what the store lacks, and the account's file goes.
TEST_P(OwedSinceTheLastRun, IsParkedWhenTheAccountChangesBeforeItIsRead)
{
    server.addAccount(syncAccount(QStringLiteral("8")));
    leaveOwedData();
    RecoveryReads reads;
    device->restart(false);
    test::AccountWorld::signIn(*device->service, QStringLiteral("8"), QStringLiteral("tok-8"));
    ASSERT_TRUE(device->waitIdle());
    EXPECT_EQ(reads.onWindow(), 0);
    EXPECT_EQ(test::keptNames(device->sync(), QStringLiteral("7"), SyncCopy::Reason::Parked),
              GetParam().unrestored ? QStringList { QStringLiteral("owed") } : QStringList {});
    EXPECT_FALSE(SyncRecoveryFile(device->dir.path()).exists(QStringLiteral("7")));
}

// The file of the account signing in, left by an earlier session of it (the app quit while
// parking it), is no more owed than it was then: it is parked as the switch away would have.
TEST_P(OwedSinceTheLastRun, LeftForAnotherAccountIsParkedWhenThatAccountSignsIn)
{
    server.addAccount(syncAccount(QStringLiteral("8")));
    leaveOwedData();
    const SyncRecoveryFile file(device->dir.path());
    ASSERT_TRUE(QFile::rename(file.path(QStringLiteral("7")), file.path(QStringLiteral("8"))));
    RecoveryReads reads;
    test::AccountWorld::signIn(*device->service, QStringLiteral("8"), QStringLiteral("tok-8"));
    ASSERT_TRUE(device->loadHousehold());
    EXPECT_FALSE(device->pull(false));
    EXPECT_EQ(reads.onWindow(), 0);
    EXPECT_EQ(test::keptNames(device->sync(), QStringLiteral("8"), SyncCopy::Reason::Parked),
              GetParam().unrestored ? QStringList { QStringLiteral("owed") } : QStringList {});
    EXPECT_FALSE(file.exists(QStringLiteral("8")));
    EXPECT_FALSE(device->sync().hasPendingChanges());
}

// The app quits while the file is being read: nothing of it is lost, and the next start owes it.
TEST_P(OwedSinceTheLastRun, SurvivesAQuitInTheMiddleOfItsRead)
{
    leaveOwedData();
    RecoveryReads reads(true);
    device->restart(false);
    device->sync().pullSnapshot(*device->store, true, {});
    ASSERT_TRUE(reads.waitUntilHolding());
    device->restart(false);
    reads.release();
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(100); // whatever the first read left for this thread would run now

    EXPECT_TRUE(device->sync().hasPendingChanges());
    EXPECT_EQ(test::namesInBytes(device->sync().recovery(QStringLiteral("7")).unpushed),
              QStringList { QStringLiteral("owed") });
    EXPECT_FALSE(device->pull(true));
    ASSERT_TRUE(device->loadHousehold());
    ASSERT_TRUE(test::waitUntil([&] { return !device->sync().hasPendingChanges(); }));
    EXPECT_EQ(device->names(), owedNames());
    EXPECT_EQ(serverNames(), owedNames());
}

INSTANTIATE_TEST_SUITE_P(Table, OwedSinceTheLastRun,
                         ::testing::Values(LeftData { "store_holds_it", false }, LeftData { "store_lacks_it", true }),
                         [](const ::testing::TestParamInfo<LeftData> &info) { return std::string(info.param.name); });

enum class SessionEnd { Quit, Kill };

// The last run owed data the store lacks: it goes back into the store before the next push. What
// the user saves and deletes before that put-back (while the file is read) is owed in the store's
// journal, whatever ends the session then: the next start puts the data back with every edit
// merged into it, and pushes them.
TEST_F(PutBack, EditsBeforeItAreKeptWhateverEndsTheSession)
{
    for (const SessionEnd end : { SessionEnd::Quit, SessionEnd::Kill }) {
        SCOPED_TRACE(end == SessionEnd::Quit ? "quit" : "kill");
        device->edit(QStringLiteral("other"));
        ASSERT_TRUE(device->waitIdle());
        const SyncRecoveryFile file(device->dir.path());
        const QByteArray owed = QJsonDocument(test::snapshotOf({ QStringLiteral("owed") }, clock)).toJson(QJsonDocument::Compact);
        ASSERT_TRUE(file.write(QStringLiteral("7"), { owed, true }));
        device->restart(false);

        QStringList edits;
        {
            RecoveryReads reads(true);
            device->sync().pullSnapshot(*device->store, true, {});
            ASSERT_TRUE(reads.waitUntilHolding());
            for (int i = 0; i < 20; ++i) {
                edits << QStringLiteral("трата %1").arg(i);
                device->edit(edits.back());
                test::endTurn();
            }
            for (ShoppingItem *item : device->store->fetch<ShoppingItem>())
                if (item->name() == u"other")
                    device->store->remove(item);
            device->service->schedulePush(*device->store);
            test::endTurn();
            // The read goes on, but nothing it hands back is taken before the session ends.
            reads.release();
            if (end == SessionEnd::Quit)
                device->restart(false);
            else
                device->kill(false);
        }
        edits.sort();
        EXPECT_EQ(device->names(), edits);
        EXPECT_TRUE(device->sync().hasPendingChanges());
        EXPECT_FALSE(device->pull(true));
        ASSERT_TRUE(device->loadHousehold());
        ASSERT_TRUE(test::waitUntil([&] { return !device->sync().hasPendingChanges(); }));
        ASSERT_TRUE(device->waitIdle());
        QStringList back = QStringList(edits) << QStringLiteral("owed");
        back.sort();
        EXPECT_EQ(device->names(), back);
        EXPECT_EQ(serverNames(), back);
        EXPECT_FALSE(file.exists(QStringLiteral("7")));
        // The next round starts afresh.
        for (ShoppingItem *item : device->store->fetch<ShoppingItem>())
            device->store->remove(item);
        device->service->schedulePush(*device->store);
        ASSERT_TRUE(device->waitIdle());
    }
}

// A damaged file is kept aside when it is read, not at the start, and owes nothing: the
// automatic pull then takes the server's data as for an account with nothing owed.
TEST_F(SyncTest, ADamagedRecoveryFileIsKeptAsideWhenReadAndOwesNothing)
{
    serverHolds({ QStringLiteral("peer") }, 5);
    const QString path = SyncRecoveryFile(device->dir.path()).path(QStringLiteral("7"));
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(R"({"unpushed":{"shopping":[{"na)");
    damaged.close();
    test::AccountWarnings warnings;
    device->restart(false);
    EXPECT_TRUE(QFile::exists(path));

    EXPECT_FALSE(device->pull(true));
    EXPECT_FALSE(QFile::exists(path));
    const QStringList aside = QDir(device->dir.path()).entryList({ QStringLiteral("*.unreadable-*") });
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(warnings.naming(aside[0]).size(), 1) << warnings.lines().join(u'\n').toStdString();
    EXPECT_FALSE(device->sync().hasPendingChanges());
    EXPECT_EQ(device->names(), QStringList { QStringLiteral("peer") });
}

} // namespace
} // namespace tarvelo
