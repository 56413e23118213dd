/*
 * Two devices share one household snapshot on a loopback server and are driven through a seeded
 * random mix of edits, waits, pulls, syncs, dropped connections and restarts. After each step,
 * both clients are checked for own edits that vanished while their pending marker was set. The run
 * then settles: both sync in a fixed order and then pull, so that both stores, the server's
 * snapshot and the versions can be compared exactly.
 */
#include "account/SyncWorld.h"

#include <QSet>

#include <gtest/gtest.h>

#include <iostream>
#include <random>

namespace tarvelo {
namespace {

using test::Device;
using test::syncRoute;
using Reply = test::LoopbackAccountServer::ScriptedReply;

struct Client {
    std::unique_ptr<Device> device;
    QString tag;
    // Goes up with each edit and is never reset, so a name such as "A-3" occurs once in a run and
    // a lost edit can be told by its name.
    int edits = 0;
    /// Own edits made since the marker was last seen clear: none may leave the store while
    /// the marker is set.
    QSet<QString> unaccepted;
    int restarts = 0;
};

/// Checks the one promise of the pending marker, then forgets what an accepted push covered.
void checkOwnEdits(Client &client, int step)
{
    SyncCoordinator &sync = client.device->sync();
    // With the marker clear, a later pull may rightly replace the store, so the edits up to here
    // are no longer owed.
    if (!sync.hasPendingChanges()) {
        client.unaccepted.clear();
        return;
    }
    const QStringList names = client.device->names();
    for (const QString &edit : client.unaccepted)
        EXPECT_TRUE(names.contains(edit)) << "step " << step << ": " << client.tag.toStdString() << " lost its own edit "
                                          << edit.toStdString() << " while its marker was set";
}

TEST(TwoClientSync, RandomEditsPushesPullsAndFaultsEndInTheLastAcceptedSnapshot)
{
    test::LoopbackAccountServer server;
    FixedClock clock { QDateTime(QDate(2026, 3, 10), QTime(20, 0), Qt::UTC) };
    // Each token must be "tok-" plus the id, because Device signs in with exactly that.
    for (const char *id : { "7", "8" })
        server.addAccount({ QLatin1String(id), QStringLiteral("tok-") + QLatin1String(id),
                            QStringLiteral("user%1@example.org").arg(QLatin1String(id)), {}, {}, {}, {} });
    // Puts "8" in the household of "7": from here both devices work on the one snapshot that the
    // checks at the end read under "7".
    server.addMember(QStringLiteral("7"), QStringLiteral("8"), true, true, true);

    Client clients[2];
    clients[0].device = std::make_unique<Device>(server, QStringLiteral("7"), clock);
    clients[0].tag = QStringLiteral("A");
    clients[1].device = std::make_unique<Device>(server, QStringLiteral("8"), clock);
    clients[1].tag = QStringLiteral("B");

    std::mt19937 random(20261214);
    // Gives 0 to n - 1 for a positive n. The seed fixes the order of the rolls, but not the timing
    // of the replies.
    auto below = [&random](int n) { return int(random() % unsigned(n)); };
    int pulls = 0, syncs = 0, drops = 0;
    constexpr int steps = 200;
    for (int step = 0; step < steps; ++step) {
        Client &client = clients[below(2)];
        Device &device = *client.device;
        // Out of 100: 45 edit, 17 wait, 12 pull, 8 sync, 10 script a dropped connection and 8
        // restart. A roll of 61 still waits, 62 pulls.
        const int roll = below(100);
        if (roll < 45) {
            const QString name = QStringLiteral("%1-%2").arg(client.tag).arg(++client.edits);
            device.edit(name);
            client.unaccepted.insert(name);
        } else if (roll < 62) {
            // Runs the event loop for 100 to 699 ms, so scheduled pushes and their replies can
            // land between steps.
            QTest::qWait(100 + below(600));
        } else if (roll < 74) {
            ++pulls;
            (void)device.pull(true); // automatic pulls drop their errors
        } else if (roll < 82) {
            ++syncs;
            (void)device.syncNow();
        } else if (roll < 92) {
            ++drops;
            // Nothing fails at this step: the drop lies in wait for a later PUT or GET on the sync
            // route.
            server.script(below(2) ? QStringLiteral("PUT") : QStringLiteral("GET"), syncRoute, Reply::dropped());
        } else {
            ++client.restarts;
            // The owed edits are kept in Client, outside the device, so they outlive this and are
            // looked for in the reopened store.
            device.restart();
        }
        // Both are checked, since a wait in one client's step also lets the other's work go on.
        for (Client &c : clients)
            checkOwnEdits(c, step);
        // An EXPECT does not end the test, so without this one lost edit would be reported again
        // at each later step.
        if (::testing::Test::HasFailure())
            break;
    }

    // Everything settles, then both sync and then pull.
    server.clearScripts();
    for (Client &c : clients) {
        ASSERT_TRUE(c.device->waitIdle());
        // A push that failed waits for its retry: sent now instead.
        if (c.device->sync().pushRetryWait()) {
            EXPECT_FALSE(c.device->syncNow());
        }
    }
    // Taken before the final syncs: B is second in the loops below, so its store is the one the
    // server should end up with.
    const QStringList lastPusherHad = clients[1].device->names();
    const QSet<QString> lastPusherOwed = clients[1].unaccepted;
    for (Client &c : clients)
        EXPECT_FALSE(c.device->syncNow());
    // A synced before B and may lack B's records until this pull.
    for (Client &c : clients)
        EXPECT_FALSE(c.device->pull(true));

    const QStringList onServer = test::namesIn(server.snapshot(QStringLiteral("7")));
    const int putCount = test::countRequests(server, QStringLiteral("PUT"), syncRoute);
    std::cout << steps << " steps: " << clients[0].edits + clients[1].edits << " edits, " << putCount << " PUTs, "
              << pulls << " pulls, " << syncs << " syncs, " << drops << " dropped connections, "
              << clients[0].restarts + clients[1].restarts << " restarts; the server ends with " << onServer.size()
              << " records at version " << server.snapshotVersion(QStringLiteral("7")) << '\n';
    // Both lists are sorted but keep duplicates, so a record stored twice fails here too.
    EXPECT_EQ(clients[0].device->names(), onServer);
    EXPECT_EQ(clients[1].device->names(), onServer);
    // B's push was accepted last: the server holds B's store as it was, every owed edit in it.
    EXPECT_EQ(onServer, lastPusherHad);
    for (const QString &edit : lastPusherOwed)
        EXPECT_TRUE(onServer.contains(edit)) << edit.toStdString();
    for (Client &c : clients) {
        EXPECT_FALSE(c.device->sync().hasPendingChanges());
        EXPECT_EQ(c.device->service->cloudVersion(), server.snapshotVersion(QStringLiteral("7")));
    }
}

} // namespace
} // namespace tarvelo
