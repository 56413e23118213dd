// A signed-in app at rest pulls an unchanged household every few seconds: such a pull reads no
// snapshot it has read before, and takes none that comes after the device's version. A changed
// snapshot still replaces the store as before.
#include "account/SyncWorld.h"

#include "backup/SnapshotReader.h"

#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace tarvelo {
namespace {

using test::Device;
using test::SyncOutcome;
using test::outcomeText;
using test::syncRoute;
using Order = test::LoopbackAccountServer::SyncOrder;

const QString upToDate = QStringLiteral("Данные актуальны");

/// Counts the reads of snapshot bytes begun while it lives, on any thread.
class SnapshotReads {
public:
    SnapshotReads()
    {
        SnapshotReader::setReadObserverForTesting([count = m_count] { ++*count; });
    }
    ~SnapshotReads() { SnapshotReader::setReadObserverForTesting({}); }
    SnapshotReads(const SnapshotReads &) = delete;
    SnapshotReads &operator=(const SnapshotReads &) = delete;

    /// The reads since the last call.
    int taken() { return m_count->exchange(0); }

private:
    std::shared_ptr<std::atomic<int>> m_count = std::make_shared<std::atomic<int>>(0);
};

class SyncAtRest : public ::testing::TestWithParam<Order> {
protected:
    test::LoopbackAccountServer server;
    FixedClock clock { QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC) };
    std::unique_ptr<Device> device;

    void SetUp() override
    {
        for (const char *id : { "7", "8" })
            server.addAccount(test::syncAccount(QLatin1String(id)));
        server.addMember(QStringLiteral("7"), QStringLiteral("8"), true, true, true);
        // Sent as it stands, so the server counts what the client took of it.
        server.setCompression(false);
        server.setSyncOrder(GetParam());
        device = std::make_unique<Device>(server, QStringLiteral("7"), clock);
    }

    [[nodiscard]] bool versionFirst() const { return GetParam() == Order::VersionFirst; }

    /// The bytes the client took of the last reply to GET "sync".
    qint64 lastSyncReplyTaken() const
    {
        const auto log = server.requests();
        for (auto entry = log.crbegin(); entry != log.crend(); ++entry)
            if (entry->method == u"GET" && entry->path == syncRoute)
                return *entry->replySent;
        return -1;
    }

    /// The server holds `names` at the device's version, pushed by the device itself.
    void pushed(const QStringList &names)
    {
        for (const QString &name : names)
            device->edit(name);
        ASSERT_TRUE(device->waitIdle());
        ASSERT_FALSE(device->sync().hasPendingChanges());
        ASSERT_EQ(device->service->cloudVersion(), server.snapshotVersion(QStringLiteral("7")));
    }
};

std::string orderName(const ::testing::TestParamInfo<Order> &info)
{
    return info.param == Order::VersionFirst ? "version_first" : "snapshot_first";
}

INSTANTIATE_TEST_SUITE_P(Orders, SyncAtRest, ::testing::Values(Order::SnapshotFirst, Order::VersionFirst), orderName);

// The first automatic pull after the device's own push reads the server's snapshot once; every
// pull after it reads none, and the device stays as it was.
TEST_P(SyncAtRest, AnUnchangedAutomaticPullReadsNoSnapshot)
{
    pushed({ QStringLiteral("Хлеб"), QStringLiteral("Сыр") });
    const qint64 version = device->service->cloudVersion();
    SnapshotReads reads;
    for (int pull = 0; pull < 3; ++pull) {
        clock.advanceSeconds(4);
        const SyncOutcome outcome = device->pull(true);
        ASSERT_FALSE(outcome) << outcomeText(outcome).toStdString();
        EXPECT_EQ(reads.taken(), pull == 0 ? 1 : 0) << "pull " << pull;
        EXPECT_EQ(device->names(), (QStringList { QStringLiteral("Сыр"), QStringLiteral("Хлеб") }));
        EXPECT_EQ(device->service->cloudVersion(), version);
        EXPECT_EQ(device->service->syncStatus(), upToDate);
        EXPECT_EQ(device->service->lastSyncDate(), clock.now());
    }
    // A pull the user asks for reads it whole, as before.
    EXPECT_FALSE(device->pull(false));
    EXPECT_EQ(reads.taken(), 2); // the reply, then the replacement
}

// Nothing changed here, nothing goes out: not at rest, not after a restart, not when another
// member's push replaces the store, not when the user asks for a pull.
TEST_P(SyncAtRest, ADeviceThatChangesNothingNeverPushes)
{
    pushed({ QStringLiteral("Хлеб") });
    server.clearLog();
    const auto nothingOwed = [this](const char *after) {
        EXPECT_FALSE(device->sync().hasPendingChanges()) << after;
        EXPECT_FALSE(device->sync().pushTimerActive()) << after;
        EXPECT_EQ(test::countRequests(server, QStringLiteral("PUT"), syncRoute), 0) << after;
    };
    for (int pull = 0; pull < 3; ++pull) {
        clock.advanceSeconds(4);
        ASSERT_FALSE(device->pull(true));
    }
    nothingOwed("pulls at rest");
    device->restart();
    ASSERT_TRUE(device->waitIdle());
    ASSERT_FALSE(device->pull(true));
    nothingOwed("a restart");
    server.setSnapshot(QStringLiteral("7"), server.snapshotVersion(QStringLiteral("7")) + 1,
                       test::snapshotOf({ QStringLiteral("Молоко") }, clock));
    ASSERT_FALSE(device->pull(true));
    ASSERT_EQ(device->names(), QStringList { QStringLiteral("Молоко") });
    ASSERT_TRUE(device->waitIdle());
    nothingOwed("another member's push");
    ASSERT_FALSE(device->pull(false));
    ASSERT_TRUE(device->waitIdle());
    nothingOwed("a pull asked for");
}

// With the version first, a pull at the device's version stops receiving once it has read it:
// of a reply of many megabytes the client takes a piece and the server writes far less than all.
// What is never received is never read: a snapshot there that does not read is not found out,
// where the snapshot first is received whole and read, and fails the pull.
TEST_P(SyncAtRest, AnAutomaticPullAtTheDevicesVersionStopsReceivingWhenTheVersionComesFirst)
{
    // With the version first, far more than the two ends' socket buffers hold (megabytes on
    // loopback), which the server fills before a client slowed by a busy machine has closed the
    // connection. With the snapshot first all of it is received and read, at any size.
    const QString padding((versionFirst() ? 32 : 8) << 20, u'x');
    const QJsonObject broken { { QStringLiteral("shopping"), QJsonArray { 1 } }, { QStringLiteral("padding"), padding } };
    server.setSnapshot(QStringLiteral("7"), 4, broken);
    device->service->recordSync(4, QStringLiteral("исходный"));
    const qint64 snapshotSize = qint64(padding.size());
    const std::shared_ptr<test::BodyWhereabouts> seen = test::BodyWhereabouts::watch(device->service->client());
    SnapshotReads reads;

    const SyncOutcome outcome = device->pull(true);
    const std::lock_guard lock(seen->mutex);
    if (versionFirst()) {
        EXPECT_FALSE(outcome) << outcomeText(outcome).toStdString();
        EXPECT_EQ(device->service->syncStatus(), upToDate);
        EXPECT_EQ(reads.taken(), 0);
        EXPECT_LT(seen->received, qint64(1) << 20);
        EXPECT_LT(lastSyncReplyTaken(), snapshotSize / 2);
    } else {
        EXPECT_TRUE(outcomeText(outcome).startsWith(QStringLiteral("Неверный формат данных из облака")))
            << outcomeText(outcome).toStdString();
        EXPECT_EQ(reads.taken(), 1);
        EXPECT_GT(seen->received, snapshotSize);
        EXPECT_EQ(lastSyncReplyTaken(), seen->received);
    }
}

// A snapshot the server changed still replaces the store, whichever way it changed: another
// member's push (a newer version), or the device's own push read once more; and the same bytes
// at a new version are read again, since that pull puts them in the store.
TEST_P(SyncAtRest, AChangedSnapshotStillReplacesTheStore)
{
    pushed({ QStringLiteral("Хлеб") });
    server.clearLog();
    SnapshotReads reads;
    ASSERT_FALSE(device->pull(true));
    ASSERT_FALSE(device->pull(true));
    reads.taken();

    // Another member pushed: a newer version with other records.
    const qint64 version = device->service->cloudVersion();
    server.setSnapshot(QStringLiteral("7"), version + 1, test::snapshotOf({ QStringLiteral("Молоко") }, clock));
    ASSERT_FALSE(device->pull(true));
    EXPECT_EQ(device->names(), QStringList { QStringLiteral("Молоко") });
    EXPECT_EQ(device->service->cloudVersion(), version + 1);
    EXPECT_EQ(device->service->syncStatus(), QStringLiteral("Получено из облака"));
    EXPECT_EQ(reads.taken(), 2); // the reply, then the replacement
    ASSERT_FALSE(device->pull(true));
    EXPECT_EQ(reads.taken(), 0);

    // The same bytes, served again under a newer version.
    server.setSnapshot(QStringLiteral("7"), version + 2, server.snapshot(QStringLiteral("7")));
    ASSERT_FALSE(device->pull(true));
    EXPECT_EQ(device->names(), QStringList { QStringLiteral("Молоко") });
    EXPECT_EQ(device->service->cloudVersion(), version + 2);
    EXPECT_EQ(reads.taken(), 2);

    // The device's own push: the server's snapshot changed, the versions agree again.
    pushed({ QStringLiteral("Чай") });
    ASSERT_FALSE(device->pull(true));
    EXPECT_EQ(reads.taken(), 1);
    EXPECT_EQ(device->names(), (QStringList { QStringLiteral("Молоко"), QStringLiteral("Чай") }));
    ASSERT_FALSE(device->pull(true));
    EXPECT_EQ(reads.taken(), 0);
    // Replies this short come whole: none is asked for twice (seven pulls and the push's probe).
    EXPECT_EQ(test::countRequests(server, QStringLiteral("GET"), syncRoute), 8);
}

// The same bytes read the same way: a snapshot that does not read fails every automatic pull
// at the device's version, the same way, without being read again; other bytes at that version
// are read. (A reply this short comes whole, whichever member comes first.)
TEST_P(SyncAtRest, ASnapshotThatDoesNotReadKeepsFailingWithoutBeingReadAgain)
{
    pushed({ QStringLiteral("Хлеб") });
    const qint64 version = device->service->cloudVersion();
    const QJsonObject broken { { QStringLiteral("shopping"), QJsonArray { 1 } } };
    server.setSnapshot(QStringLiteral("7"), version, broken);
    SnapshotReads reads;
    SyncOutcome first;
    for (int pull = 0; pull < 2; ++pull) {
        const SyncOutcome outcome = device->pull(true);
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcomeText(outcome).startsWith(QStringLiteral("Неверный формат данных из облака")))
            << outcomeText(outcome).toStdString();
        if (pull == 0)
            first = outcome;
        EXPECT_EQ(outcomeText(outcome), outcomeText(first));
        EXPECT_EQ(reads.taken(), pull == 0 ? 1 : 0) << "pull " << pull;
    }
    EXPECT_EQ(device->names(), QStringList { QStringLiteral("Хлеб") });

    // Mended at the same version: read again, and at rest from then on.
    server.setSnapshot(QStringLiteral("7"), version, test::snapshotOf({ QStringLiteral("Хлеб") }, clock));
    EXPECT_FALSE(device->pull(true));
    EXPECT_EQ(reads.taken(), 1);
    EXPECT_FALSE(device->pull(true));
    EXPECT_EQ(reads.taken(), 0);
}

/// `names` as a snapshot with a member no reader knows of `mib` MiB: a reply far longer than a
/// piece.
QJsonObject paddedSnapshot(const QStringList &names, int mib, const Clock &clock)
{
    QJsonObject snapshot = test::snapshotOf(names, clock);
    snapshot.insert(QStringLiteral("padding"), QString(mib << 20, u'x'));
    return snapshot;
}

// A long reply at rest: with the snapshot first it is received whole, but a snapshot that is the
// one read last is let go as it comes, and the reader gets the rest of the reply only. Should it
// be needed after all (other bytes at the device's version, or the same bytes at another), the
// pull asks again and reads that reply whole. With the version first a snapshot at the device's
// version is never received, changed or not, and one at another version is kept as it comes.
TEST_P(SyncAtRest, ALongSnapshotFirstIsLetGoAsItComesAndAskedForAgainWhenNeeded)
{
    pushed({ QStringLiteral("Хлеб") });
    const qint64 version = device->service->cloudVersion();
    const QJsonObject bread = paddedSnapshot({ QStringLiteral("Хлеб") }, 4, clock);
    server.setSnapshot(QStringLiteral("7"), version, bread);
    ASSERT_FALSE(device->pull(false)); // read whole: it is known from now on
    SnapshotReads reads;
    const auto pullAtRest = [&](int gets, int snapshotReads) {
        server.clearLog();
        const std::shared_ptr<test::BodyWhereabouts> seen = test::BodyWhereabouts::watch(device->service->client());
        const SyncOutcome outcome = device->pull(true);
        EXPECT_FALSE(outcome) << outcomeText(outcome).toStdString();
        EXPECT_EQ(test::countRequests(server, QStringLiteral("GET"), syncRoute), gets);
        EXPECT_EQ(reads.taken(), snapshotReads);
        const std::lock_guard lock(seen->mutex);
        return std::pair(seen->received, seen->read);
    };

    // Unchanged: with the snapshot first all of it came, and none of it reached the reader.
    const auto [received, read] = pullAtRest(1, 0);
    EXPECT_EQ(device->service->syncStatus(), upToDate);
    if (versionFirst()) {
        EXPECT_LT(received, qint64(1) << 20);
    } else {
        EXPECT_GT(received, qint64(4) << 20);
        EXPECT_LT(read, 1024);
    }

    // Other bytes at the device's version: the version first never tells them; the snapshot
    // first has them asked for again and read, not put in the store at the same version.
    const QJsonObject cheese = paddedSnapshot({ QStringLiteral("Сыр") }, 4, clock);
    server.setSnapshot(QStringLiteral("7"), version, cheese);
    pullAtRest(versionFirst() ? 1 : 2, versionFirst() ? 0 : 1);
    EXPECT_EQ(device->names(), QStringList { QStringLiteral("Хлеб") });
    pullAtRest(1, 0);

    // The bytes read last, at a newer version: needed to replace the store.
    server.setSnapshot(QStringLiteral("7"), version + 1, versionFirst() ? bread : cheese);
    pullAtRest(versionFirst() ? 1 : 2, 2);
    EXPECT_EQ(device->names(), QStringList { versionFirst() ? QStringLiteral("Хлеб") : QStringLiteral("Сыр") });
    EXPECT_EQ(device->service->cloudVersion(), version + 1);
    EXPECT_EQ(device->service->syncStatus(), QStringLiteral("Получено из облака"));
}

// The device's version may move while a pull is out (a household load lowers it after the
// server was reset): a snapshot left unread as unchanged is then read after all, and replaces the
// store as the versions say.
TEST_P(SyncAtRest, ASnapshotLeftUnreadIsReadWhenTheDevicesVersionMovedMeanwhile)
{
    pushed({ QStringLiteral("Хлеб") });
    const qint64 version = device->service->cloudVersion();
    ASSERT_FALSE(device->pull(false)); // read whole: it is known from now on

    server.script(QStringLiteral("GET"), syncRoute, test::LoopbackAccountServer::ScriptedReply::asModelled().after(
                                                        std::chrono::milliseconds(400)));
    test::Completion<SyncOutcome> done;
    device->sync().pullSnapshot(*device->store, true, done.callback());
    QTest::qWait(100);
    device->service->recordSync(version - 1, QStringLiteral("исходный"));
    ASSERT_TRUE(done.wait());
    EXPECT_FALSE(*done.value) << outcomeText(*done.value).toStdString();
    EXPECT_EQ(device->names(), QStringList { QStringLiteral("Хлеб") });
    EXPECT_EQ(device->service->cloudVersion(), version);
    EXPECT_EQ(device->service->syncStatus(), QStringLiteral("Получено из облака"));
}

// At rest every automatic pull at the device's version, the version first, has what it needs
// after the first piece of a reply a few hundred KiB long: the rest is read and let go, so the
// pulls go on one connection rather than each aborting its own and the next making a new one.
TEST(SyncAtRestConnection, PullsAtTheDevicesVersionKeepOneConnection)
{
    test::LoopbackAccountServer server({ .keepAlive = true });
    for (const char *id : { "7", "8" })
        server.addAccount(test::syncAccount(QLatin1String(id)));
    server.addMember(QStringLiteral("7"), QStringLiteral("8"), true, true, true);
    server.setCompression(false);
    server.setSyncOrder(Order::VersionFirst);
    FixedClock clock { QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC) };
    Device device(server, QStringLiteral("7"), clock);
    // Longer than the first piece, its rest within what is read on.
    const QString padding(384 << 10, u'x');
    server.setSnapshot(QStringLiteral("7"), 4, QJsonObject { { QStringLiteral("padding"), padding } });
    device.service->recordSync(4, QStringLiteral("исходный"));
    SnapshotReads reads;
    server.clearLog();
    for (int pull = 0; pull < 4; ++pull) {
        clock.advanceSeconds(4);
        const SyncOutcome outcome = device.pull(true);
        ASSERT_FALSE(outcome) << outcomeText(outcome).toStdString();
        EXPECT_EQ(device.service->syncStatus(), upToDate);
    }
    EXPECT_EQ(reads.taken(), 0);
    QSet<int> connections;
    int pulls = 0;
    for (const auto &entry : server.requests())
        if (entry.method == u"GET" && entry.path == syncRoute) {
            ++pulls;
            connections.insert(entry.clientPort);
        }
    EXPECT_EQ(pulls, 4);
    EXPECT_EQ(connections.size(), 1) << "the rest of a reply was not read on: its connection went with it";
}

// The start of a reply as far as it has come, read again as more comes: the members before the
// snapshot's key at the top level, and where its value begins.
TEST(SyncReplyStart, IsReadAsFarAsItHasCome)
{
    struct Case {
        const char *name;
        QByteArray text;
        bool found;
        std::optional<qint64> version;
        qsizetype valueAt = 0;
    };
    const Case cases[] = {
        { "the_key_not_yet", R"({"success":true,"vers)", false, std::nullopt },
        { "a_number_cut_at_the_end", R"({"version":12)", false, std::nullopt },
        { "the_value_not_begun", R"({"version":3,"snapshot")", true, 3, 23 },
        { "the_value_after_blanks", R"({"version":3, "snapshot" : {"a")", true, 3, 27 },
        { "the_snapshot_first", R"({"snapshot":{"x":1},"version":5})", true, std::nullopt, 12 },
        { "a_nested_key_is_no_snapshot", R"({"junk":{"snapshot":1},"version":2,"snapshot":[)", true, 2, 46 },
        { "not_an_object", R"([{"snapshot":1}])", false, std::nullopt },
    };
    for (const Case &c : cases) {
        const std::optional<SyncReplyTop> start = SyncReplyTop::start(c.text);
        ASSERT_EQ(start.has_value(), c.found) << c.name;
        if (!start)
            continue;
        const AccountResult<TarveloSyncPullResponse> head = start->response();
        ASSERT_TRUE(head) << c.name;
        EXPECT_EQ(head.value().version, c.version) << c.name;
        EXPECT_EQ(start->snapshot->first, c.valueAt) << c.name;
        EXPECT_EQ(start->snapshot->second, c.text.size() - c.valueAt) << c.name;
    }
}

} // namespace
} // namespace tarvelo
