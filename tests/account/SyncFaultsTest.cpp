#include "account/AccountWarnings.h"
#include "account/SyncWorld.h"
#include "account/VeltApiClient.h"
#include "backup/SnapshotFormat.h"


#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>

namespace tarvelo {
namespace {

using test::Device;
using test::SyncOutcome;
using test::outcomeText;
using test::syncRoute;
using Reply = test::LoopbackAccountServer::ScriptedReply;
using test::syncAccount;

/// Short fixed sequences between two app stacks on the loopback server, one per way the
/// household sync once lost an edit or leaked one household's records into another's.
class SyncFaults : public ::testing::Test {
protected:
    test::LoopbackAccountServer server;
    FixedClock clock { QDateTime(QDate(2026, 3, 10), QTime(20, 0), Qt::UTC) };

    SyncFaults()
    {
        for (const char *id : { "7", "8" })
            server.addAccount(syncAccount(QString::fromLatin1(id)));
    }

    QStringList serverNames(const QString &user) { return test::namesIn(server.snapshot(user)); }

    static void switchTo(Device &device, const QString &user)
    {
        test::AccountWorld::signIn(*device.service, user, QStringLiteral("tok-") + user);
        device.service->persistSession();
        device.userID = user;
        ASSERT_TRUE(device.loadHousehold());
    }

    /// No push with `user`'s cookie carried a record named `name`.
    void expectNeverPushedTo(const QString &user, const QString &name)
    {
        for (const auto &request : server.requests()) {
            if (request.method != u"PUT" || !request.header("cookie").contains("userid=" + user.toLatin1()))
                continue;
            EXPECT_FALSE(test::namesIn(request.jsonBody().value(QStringLiteral("snapshot"))).contains(name))
                << name.toStdString() << " reached household " << user.toStdString();
        }
    }
};

// --- Another household's records after a change of account ---------------------------------

struct ChangeOfAccount {
    const char *name;
    bool signOutFirst;
};

void PrintTo(const ChangeOfAccount &c, std::ostream *os)
{
    *os << c.name;
}

class NewAccountWithoutSnapshot : public SyncFaults, public ::testing::WithParamInterface<ChangeOfAccount> {};

TEST_P(NewAccountWithoutSnapshot, GetsAnEmptyStoreAndThePreviousDataIsParked)
{
    Device device(server, QStringLiteral("7"), clock);
    device.edit(QStringLiteral("Хлеб семьи 7"));
    ASSERT_TRUE(device.waitIdle());
    ASSERT_EQ(serverNames(QStringLiteral("7")), QStringList { QStringLiteral("Хлеб семьи 7") });

    if (GetParam().signOutFirst)
        device.service->signOut();
    switchTo(device, QStringLiteral("8"));
    EXPECT_FALSE(device.pull(true));
    EXPECT_TRUE(device.names().isEmpty());
    device.edit(QStringLiteral("Молоко семьи 8"));
    ASSERT_TRUE(device.waitIdle());

    expectNeverPushedTo(QStringLiteral("8"), QStringLiteral("Хлеб семьи 7"));
    EXPECT_EQ(serverNames(QStringLiteral("8")), QStringList { QStringLiteral("Молоко семьи 8") });
    EXPECT_EQ(test::keptNames(device.sync(), QStringLiteral("7"), SyncCopy::Reason::Parked),
              QStringList { QStringLiteral("Хлеб семьи 7") });
}

INSTANTIATE_TEST_SUITE_P(Table, NewAccountWithoutSnapshot,
                         ::testing::Values(ChangeOfAccount { "switch", false },
                                           ChangeOfAccount { "sign_out_then_in", true }),
                         [](const ::testing::TestParamInfo<ChangeOfAccount> &info) { return std::string(info.param.name); });

TEST_F(SyncFaults, FirstPullOwedAfterASwitchSurvivesAQuitAndHoldsEveryPush)
{
    Device device(server, QStringLiteral("7"), clock);
    device.edit(QStringLiteral("Хлеб семьи 7"));
    ASSERT_TRUE(device.waitIdle());

    // The switch's first pull fails (offline), and the app quits before another one.
    server.script(QStringLiteral("GET"), syncRoute, Reply::dropped(), -1);
    switchTo(device, QStringLiteral("8"));
    EXPECT_TRUE(device.pull(true));
    device.restart();
    EXPECT_TRUE(device.sync().firstPullOwed());

    // Made on household 7's data, which the store still holds: it goes with that data.
    device.edit(QStringLiteral("Молоко"));
    QTest::qWait(700);
    ASSERT_TRUE(device.waitIdle());
    EXPECT_EQ(test::countRequests(server, QStringLiteral("PUT"), syncRoute), 1) << "only household 7's push";
    EXPECT_FALSE(device.sync().hasPendingChanges());

    server.clearScripts();
    EXPECT_FALSE(device.syncNow());
    expectNeverPushedTo(QStringLiteral("8"), QStringLiteral("Хлеб семьи 7"));
    expectNeverPushedTo(QStringLiteral("8"), QStringLiteral("Молоко"));
    EXPECT_FALSE(device.sync().firstPullOwed());
    EXPECT_EQ(test::keptNames(device.sync(), QStringLiteral("7"), SyncCopy::Reason::Parked),
              (QStringList { QStringLiteral("Молоко"), QStringLiteral("Хлеб семьи 7") }));
}

// --- Copies accumulate ------------------------------------------------------------------------

TEST_F(SyncFaults, SecondParkKeepsTheFirst)
{
    server.setSnapshot(QStringLiteral("8"), 1, test::snapshotOf({ QStringLiteral("Семья 8") }, clock));
    Device device(server, QStringLiteral("7"), clock);
    QStringList made;
    for (const QString &edit : { QStringLiteral("Первое"), QStringLiteral("Второе") }) {
        device.edit(edit); // switched away from within the push's pause
        made << edit;
        switchTo(device, QStringLiteral("8"));
        EXPECT_FALSE(device.pull(true));
        EXPECT_EQ(device.names(), QStringList { QStringLiteral("Семья 8") });
        switchTo(device, QStringLiteral("7"));
        EXPECT_FALSE(device.pull(true));
        // What 7 owed when it was parked is back in its data, and goes to its household.
        made.sort();
        EXPECT_EQ(device.names(), made);
        ASSERT_TRUE(device.waitIdle());
        EXPECT_EQ(test::namesIn(server.snapshot(QStringLiteral("7"))), made);
    }
    EXPECT_EQ(test::keptNames(device.sync(), QStringLiteral("7"), SyncCopy::Reason::Parked),
              (QStringList { QStringLiteral("Второе"), QStringLiteral("Первое") }));
    expectNeverPushedTo(QStringLiteral("8"), QStringLiteral("Первое"));
    expectNeverPushedTo(QStringLiteral("8"), QStringLiteral("Второе"));
    const QList<SyncCopy> &copies = device.sync().copies().list();
    for (qsizetype i = 1; i < copies.size(); ++i)
        EXPECT_GE(copies[i - 1].keptAt, copies[i].keptAt) << "newest first";
}

TEST_F(SyncFaults, SecondReplacingPullKeepsTheFirstCopy)
{
    Device device(server, QStringLiteral("7"), clock);
    for (int round = 1; round <= 2; ++round) {
        test::addItem(*device.store, QStringLiteral("Своё %1").arg(round), clock); // never pushed
        test::endTurn();
        server.setSnapshot(QStringLiteral("7"), round, test::snapshotOf({ QStringLiteral("Облако %1").arg(round) }, clock));
        EXPECT_FALSE(device.pull(false));
    }
    EXPECT_EQ(test::keptNames(device.sync(), QStringLiteral("7"), SyncCopy::Reason::Replaced),
              (QStringList { QStringLiteral("Облако 1"), QStringLiteral("Своё 1"), QStringLiteral("Своё 2") }));
}

// --- Edits made before the household has loaded --------------------------------------------

TEST_F(SyncFaults, EditBeforeTheHouseholdLoadsIsPendingAndReachesTheServer)
{
    server.addMember(QStringLiteral("7"), QStringLiteral("8"), true, true, true);
    Device owner(server, QStringLiteral("7"), clock);
    Device member(server, QStringLiteral("8"), clock);
    // The household request fails from the start on: the member's rights stay unknown.
    const QString household = QStringLiteral("/tarvelo/v1/household");
    server.script(QStringLiteral("GET"), household, Reply::json(500, { { QStringLiteral("success"), false } }), -1);
    member.restart(false);
    member.edit(QStringLiteral("До загрузки"));
    EXPECT_TRUE(member.sync().hasPendingChanges());

    for (const QString &edit : { QStringLiteral("Владелец 1"), QStringLiteral("Владелец 2") }) {
        owner.edit(edit);
        ASSERT_TRUE(owner.waitIdle());
        EXPECT_FALSE(member.pull(true));
        EXPECT_TRUE(member.names().contains(QStringLiteral("До загрузки")));
    }
    EXPECT_FALSE(member.service->householdLoaded());
    server.clearScripts();
    ASSERT_TRUE(member.loadHousehold());
    QTest::qWait(700);
    ASSERT_TRUE(member.waitIdle());
    EXPECT_FALSE(member.sync().hasPendingChanges());
    // The member's edit is merged into what the owner had pushed meanwhile: both stay.
    const QStringList all { QStringLiteral("Владелец 1"), QStringLiteral("Владелец 2"), QStringLiteral("До загрузки") };
    EXPECT_EQ(serverNames(QStringLiteral("7")), all);
    EXPECT_EQ(member.names(), all);
}

// --- The status line after a failed automatic push ------------------------------------------

TEST_F(SyncFaults, FailedAutomaticPushSaysChangesAreWaitingUntilOneIsAccepted)
{
    Device device(server, QStringLiteral("7"), clock);
    device.edit(QStringLiteral("a"));
    ASSERT_TRUE(device.waitIdle());
    ASSERT_EQ(device.service->syncStatus(), QStringLiteral("Сохранено в облаке"));

    for (const Reply &failure : { Reply::json(500, { { QStringLiteral("success"), false } }), Reply::dropped() }) {
        device.edit(QStringLiteral("b"));
        server.script(QStringLiteral("PUT"), syncRoute, failure);
        ASSERT_TRUE(device.waitIdle());
        EXPECT_EQ(device.service->syncStatus(), QStringLiteral("Есть несохранённые изменения"));
        EXPECT_TRUE(device.sync().hasPendingChanges());
        // An automatic pull meanwhile leaves the push to its retry, and says the same.
        (void)device.pull(true);
        EXPECT_EQ(device.service->syncStatus(), QStringLiteral("Есть несохранённые изменения"));
        // The retry goes in.
        ASSERT_TRUE(test::waitUntil([&] { return !device.sync().hasPendingChanges(); }));
        EXPECT_EQ(device.service->syncStatus(), QStringLiteral("Сохранено в облаке"));
    }
    device.edit(QStringLiteral("c"));
    ASSERT_TRUE(device.waitIdle());
    EXPECT_EQ(device.service->syncStatus(), QStringLiteral("Сохранено в облаке"));
    EXPECT_FALSE(device.sync().hasPendingChanges());
}

// --- Oversize replies -------------------------------------------------------------------------

TEST_F(SyncFaults, ReplyJustOverTheSnapshotCapIsRefusedChunkedOrNot)
{
    Device device(server, QStringLiteral("7"), clock);
    test::addItem(*device.store, QStringLiteral("Своё"), clock);
    test::endTurn();
    for (const bool announced : { true, false }) {
        server.script(QStringLiteral("GET"), syncRoute, Reply::oversized(SnapshotFormat::maxSnapshotBytes + 1024, announced));
        // Compressed on the way, the chunked filler takes a while to reach the cap.
        test::Completion<SyncOutcome> done;
        device.sync().pullSnapshot(*device.store, false, done.callback());
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.value.has_value(); }, 120000)) << announced;
        EXPECT_EQ(outcomeText(*done.value), QStringLiteral("Ответ сервера слишком большой.")) << announced;
        EXPECT_EQ(device.names(), QStringList { QStringLiteral("Своё") });
        EXPECT_TRUE(device.sync().copies().list().isEmpty());
    }
}

// A pull the server drips forever ends once it falls behind the floor rate, and the operation
// waiting behind it runs then.
TEST_F(SyncFaults, ASyncReplyThatNeverEndsHoldsTheQueueOnlyUntilItFallsBehindTheFloor)
{
    // A grace the stuck pull soon falls behind, and one a busy machine's server answers the
    // pull behind it within.
    Device device(server, QStringLiteral("7"), clock, true,
                  { std::chrono::seconds(60), { .grace = std::chrono::milliseconds(1500) } });
    server.setSnapshot(QStringLiteral("7"), 3, test::snapshotOf({ QStringLiteral("Семья") }, clock));
    server.script(QStringLiteral("GET"), syncRoute, Reply::endless().dripping(std::chrono::milliseconds(20)));
    QStringList ended;
    for (const char *name : { "stuck", "behind" })
        device.sync().pullSnapshot(*device.store, false, [&ended, name](const SyncOutcome &outcome) {
            ended << QString::fromLatin1(name) + u' ' + outcomeText(outcome);
        });
    ASSERT_TRUE(test::waitUntil([&] { return ended.size() == 2; }));
    EXPECT_EQ(ended, (QStringList { QStringLiteral("stuck Ответ сервера приходит слишком медленно."),
                                    QStringLiteral("behind <success>") }));
    EXPECT_EQ(device.names(), QStringList { QStringLiteral("Семья") });
}

TEST_F(SyncFaults, JunkUnderKeysNoReaderKnowsIsNeitherKeptNorCompared)
{
    Device device(server, QStringLiteral("7"), clock);
    test::addItem(*device.store, QStringLiteral("bread"), clock);
    test::endTurn();
    // The server holds this device's bread, with a member no reader knows, and a cheese; junk
    // fills the reply, the snapshot and the bread under keys nobody reads.
    const QByteArray junk = "{}" + QByteArray(",{}").repeated(1'000'000);
    const QByteArray cheese = QJsonDocument(test::snapshotOf({ QStringLiteral("cheese") }, clock)[QStringLiteral("shopping")].toArray())
                                  .toJson(QJsonDocument::Compact);
    QByteArray snapshot = SnapshotWriter::makeSnapshotData(*device.store, clock);
    const QByteArray shopping = R"("shopping":[{)";
    ASSERT_TRUE(snapshot.contains(shopping));
    snapshot.replace(shopping, R"("shopping":[)" + cheese.mid(1, cheese.size() - 2) + R"(,{"zJunk":[)" + junk + "],");
    const QByteArray body = R"({"junk":[)" + junk + R"(],"success":true,"version":5,"snapshot":{"zzJunk":[)" + junk
        + "]," + snapshot.mid(1) + "}";
    server.script(QStringLiteral("GET"), syncRoute, Reply::raw(200, body));

    // Compressed on the way, the reply takes a while to arrive.
    test::Completion<SyncOutcome> done;
    device.sync().pullSnapshot(*device.store, false, done.callback());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.value.has_value(); }, 120000));
    EXPECT_FALSE(*done.value) << outcomeText(*done.value).toStdString();
    EXPECT_EQ(device.names(), (QStringList { QStringLiteral("bread"), QStringLiteral("cheese") }));
    EXPECT_EQ(device.service->cloudVersion(), 5);
    // The bread as the store holds it is the device's own: nothing was lost, nothing kept.
    EXPECT_TRUE(device.sync().copies().list().isEmpty());
}

struct LargeSyncReply {
    const char *name;
    bool push;      ///< the reply answers a push's version probe, else a pull
    int status;
    bool cut;       ///< the body ends before its JSON does
    bool succeeds;
};

void PrintTo(const LargeSyncReply &c, std::ostream *os)
{
    *os << c.name;
}

class LargeSyncReplies : public SyncFaults, public ::testing::WithParamInterface<LargeSyncReply> {};

// Tens of megabytes of a reply, read or refused, never pass through the window's thread: they
// arrive and are read elsewhere, and only what was read of them comes back. (How long the window
// is held meanwhile is a benchmark figure.)
TEST_P(LargeSyncReplies, AreReceivedAndReadOffTheWindowsThread)
{
    const LargeSyncReply &c = GetParam();
    Device device(server, QStringLiteral("7"), clock);
    device.edit(QStringLiteral("Своё"));
    ASSERT_TRUE(device.waitIdle());
    const qint64 version = server.snapshotVersion(QStringLiteral("7"));
    // About 80 MB of empty objects under a key no reader knows, before what the reply says,
    // sent as it is: unpacking a compressed run of one byte is Qt's own work on the window's
    // thread, a chunk of it megabytes at once.
    const QByteArray snapshot = QJsonDocument(test::snapshotOf({ QStringLiteral("Своё"), QStringLiteral("Сыр") }, clock))
                                    .toJson(QJsonDocument::Compact);
    // Put together in one buffer: a chain of + would copy the 80 MB at each step.
    QByteArray body = [&] {
        const QByteArray junk = QByteArray(",{}").repeated(27'000'000);
        const QByteArray rest = R"(],"success":true,"version":)" + QByteArray::number(c.push ? version : version + 1)
            + R"(,"snapshot":)" + snapshot + "}";
        QByteArray whole;
        whole.reserve(16 + junk.size() + rest.size());
        return whole.append(R"({"junk":[{})").append(junk).append(rest);
    }();
    if (c.cut)
        body.chop(snapshot.size() / 2);
    Reply reply = Reply::raw(c.status, body);
    reply.contentType = QByteArrayLiteral("application/octet-stream");
    server.script(QStringLiteral("GET"), syncRoute, reply);
    if (c.push)
        test::addItem(*device.store, QStringLiteral("Новое"), clock);
    server.clearLog();

    std::optional<SyncOutcome> outcome;
    const std::shared_ptr<test::BodyWhereabouts> seen = test::BodyWhereabouts::watch(device.service->client());
    if (c.push)
        device.service->syncNow(*device.store, [&](const SyncOutcome &o) { outcome = o; });
    else
        device.sync().pullSnapshot(*device.store, false, [&](const SyncOutcome &o) { outcome = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 300000)); // an 81 MB reply unoptimised on a busy machine
    {
        const std::lock_guard lock(seen->mutex);
        // All of it came through the watched path (a push's small reply besides), none of it on
        // the window's thread.
        EXPECT_GE(seen->received, body.size());
        EXPECT_EQ(seen->read, body.size());
        EXPECT_EQ(seen->receivedOnWindow, 0);
        EXPECT_EQ(seen->readOnWindow, 0);
    }

    EXPECT_EQ(!*outcome, c.succeeds) << outcomeText(*outcome).toStdString();
    const int puts = test::countRequests(server, QStringLiteral("PUT"), syncRoute);
    const QStringList own { QStringLiteral("Своё") };
    if (c.push) {
        EXPECT_EQ(puts, c.succeeds ? 1 : 0);
        EXPECT_EQ(serverNames(QStringLiteral("7")), (c.succeeds ? QStringList { QStringLiteral("Новое"), own[0] } : own));
    } else {
        EXPECT_EQ(device.names(), (c.succeeds ? QStringList { own[0], QStringLiteral("Сыр") } : own));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LargeSyncReplies,
                         ::testing::Values(LargeSyncReply { "pull_read", false, 200, false, true },
                                           LargeSyncReply { "pull_cut_short", false, 200, true, false },
                                           LargeSyncReply { "pull_refused_with_a_large_text", false, 500, false, false },
                                           LargeSyncReply { "probe_read", true, 200, false, true },
                                           LargeSyncReply { "probe_cut_short", true, 200, true, false },
                                           LargeSyncReply { "probe_refused_with_a_large_text", true, 500, false, false }),
                         [](const ::testing::TestParamInfo<LargeSyncReply> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvelo

namespace tarvelo {
namespace {

TEST_F(SyncFaults, PullsOverLocalEditsKeepEveryCopyPastTwenty)
{
    Device device(server, QStringLiteral("7"), clock);
    server.setSnapshot(QStringLiteral("7"), 1, test::snapshotOf({ QStringLiteral("Сыр") }, clock));
    ASSERT_FALSE(device.pull(false));
    for (int i = 0; i < 25; ++i) {
        clock.advanceSeconds(60);
        test::addItem(*device.store, QStringLiteral("E%1").arg(i), clock);
        ASSERT_FALSE(device.pull(false)) << i;
    }
    const QList<SyncCopy> &copies = device.sync().copies().list();
    ASSERT_EQ(copies.size(), 25);
    EXPECT_EQ(test::namesInBytes(device.sync().copies().read(copies.last().id)),
              (QStringList { QStringLiteral("E0"), QStringLiteral("Сыр") }));
    EXPECT_EQ(device.sync().copies().droppedCount(), 0);
}

TEST_F(SyncFaults, RestoringACopyReplacesTheStoreAndKeepsTheCurrentContentAsACopy)
{
    Device device(server, QStringLiteral("7"), clock);
    test::addItem(*device.store, QStringLiteral("Хлеб"), clock); // not yet saved, as an editor leaves it
    server.setSnapshot(QStringLiteral("7"), 1, test::snapshotOf({ QStringLiteral("Сыр") }, clock));
    EXPECT_FALSE(device.pull(false));
    ASSERT_EQ(device.names(), QStringList { QStringLiteral("Сыр") });
    ASSERT_EQ(device.sync().copies().list().size(), 1);

    test::Completion<SyncOutcome> done;
    device.sync().restoreCopy(*device.store, device.sync().copies().list()[0].id, done.callback());
    ASSERT_TRUE(done.wait());
    EXPECT_FALSE(*done.value) << outcomeText(*done.value).toStdString();
    EXPECT_EQ(device.names(), QStringList { QStringLiteral("Хлеб") });
    ASSERT_EQ(device.sync().copies().list().size(), 2);
    EXPECT_EQ(device.sync().copies().list()[0].reason, SyncCopy::Reason::Restored);
    EXPECT_EQ(test::keptNames(device.sync(), QStringLiteral("7"), SyncCopy::Reason::Restored),
              QStringList { QStringLiteral("Сыр") });
    // Like any other change, the restored data goes to the household.
    ASSERT_TRUE(device.waitIdle());
    EXPECT_EQ(serverNames(QStringLiteral("7")), QStringList { QStringLiteral("Хлеб") });
}

// A copy is this device's own data: what is wrong with one never names the cloud.
TEST_F(SyncFaults, ACopyDamagedOnDiskIsNotRestoredAndItsErrorIsNotTheClouds)
{
    Device device(server, QStringLiteral("7"), clock);
    test::addItem(*device.store, QStringLiteral("Хлеб"), clock);
    server.setSnapshot(QStringLiteral("7"), 1, test::snapshotOf({ QStringLiteral("Сыр") }, clock));
    EXPECT_FALSE(device.pull(false));
    ASSERT_EQ(device.sync().copies().list().size(), 1);
    const QString id = device.sync().copies().list()[0].id;
    QFile damaged(QDir(device.sync().copies().folder()).filePath(QStringLiteral("tarvelo-sync-copy-%1.json").arg(id)));
    ASSERT_TRUE(damaged.exists());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(R"({"shopping":[{"name":"Хлеб"})");
    damaged.close();

    test::Completion<SyncOutcome> done;
    device.sync().restoreCopy(*device.store, id, done.callback());
    ASSERT_TRUE(done.wait());
    const QString text = outcomeText(done.value.value_or(SyncOutcome()));
    // The JSON parser's own words follow, as in any snapshot refusal.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Неверный формат сохранённой копии: Invalid JSON at byte ")))
        << text.toStdString();
    EXPECT_EQ(device.names(), QStringList { QStringLiteral("Сыр") });
}

TEST_F(SyncFaults, ARestoreKeepsTheCopyItRestoresUntilTheStoreHoldsIt)
{
    Device device(server, QStringLiteral("7"), clock);
    test::addItem(*device.store, QStringLiteral("Хлеб"), clock);
    server.setSnapshot(QStringLiteral("7"), 1, test::snapshotOf({ QStringLiteral("Сыр") }, clock));
    EXPECT_FALSE(device.pull(false));
    ASSERT_EQ(device.sync().copies().list().size(), 1);
    const SyncCopy restoring = device.sync().copies().list()[0];
    // Room for one copy: keeping the current content asks for the older one to go.
    device.sync().setCopiesMaxBytesForTesting(restoring.bytes);
    test::AccountWarnings warnings;
    auto restore = [&] {
        test::Completion<SyncOutcome> done;
        device.sync().restoreCopy(*device.store, restoring.id, done.callback());
        EXPECT_TRUE(done.wait());
        return done.value.value_or(SyncOutcome());
    };

    // A full disk: the store takes nothing.
    device.store->setFaultHookForTesting([](int, bool commit) { return commit; });
    const SyncOutcome failed = restore();
    device.store->setFaultHookForTesting({});
    EXPECT_TRUE(outcomeText(failed).startsWith(QStringLiteral("Не удалось сохранить данные на устройстве: ")))
        << outcomeText(failed).toStdString();
    EXPECT_EQ(device.names(), QStringList { QStringLiteral("Сыр") });
    EXPECT_EQ(test::keptNames(device.sync(), QStringLiteral("7"), SyncCopy::Reason::Replaced),
              QStringList { QStringLiteral("Хлеб") });
    EXPECT_EQ(device.sync().copies().droppedCount(), 0);

    EXPECT_FALSE(restore());
    EXPECT_EQ(device.names(), QStringList { QStringLiteral("Хлеб") });
    // In the store now, the copy goes for the size, neither counted nor logged as lost.
    EXPECT_EQ(test::keptNames(device.sync(), QStringLiteral("7")), QStringList { QStringLiteral("Сыр") });
    EXPECT_EQ(device.sync().copies().droppedCount(), 0);
    EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join(u'\n').toStdString();
}

} // namespace
} // namespace tarvelo
