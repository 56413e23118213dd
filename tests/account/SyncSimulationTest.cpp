/*
 * Drives two devices against one loopback server with a random but seeded mix of edits, waits,
 * pulls, syncs, scripted faults, restarts and account switches, then checks where every edit ended
 * up. Both devices share the fixture's server and clock, and an edit's name carries its account,
 * so misplaced records show up by name alone. After each step the server's snapshots are searched
 * for records of the wrong household. When the steps are over, both devices go home, push and then
 * pull; only then are the stores, the kept copies and the server compared.
 */
#include "account/SyncWorld.h"

#include <QSet>

#include <gtest/gtest.h>

#include <iostream>
#include <random>

namespace tarvelo {
namespace {

using namespace std::chrono_literals;
using test::Device;
using test::SyncOutcome;
using test::syncRoute;
using Reply = test::LoopbackAccountServer::ScriptedReply;

// Two devices of one household ("7" owns it, "8" is a member with every right) and a third
// account "9" with a household of its own that either device switches to now and then. Every
// edit is named after the account whose data it was made on ("A12@9"), so the household it
// belongs to can be read back from any snapshot.
const QString ownerId = QStringLiteral("7");
const QString memberId = QStringLiteral("8");
const QString otherId = QStringLiteral("9");
// Kept short because other waits build on it: the late reply comes at 1300 ms, after the client
// gave up, and the settling wait is 1400 ms, so that reply is in by then.
constexpr auto clientTimeout = 1000ms;

QString householdOf(const QString &account)
{
    return account == otherId ? otherId : ownerId;
}

// "A12@9" gives "9". A name without '@' gives an empty account, which householdOf counts as
// household "7".
QString accountOfEdit(const QString &name)
{
    return name.section(u'@', 1);
}

struct SimClient {
    std::unique_ptr<Device> device;
    QString tag;
    QString home;
};

// Counts for the printed summary; `edits` also numbers the edits, which keeps every name unique
// across both devices.
struct Figures {
    int edits = 0;
    int faults = 0;
    int quits = 0;
    int restarts = 0;
    int switches = 0;
    int pulls = 0;
    int syncs = 0;
};

// Reads every copy the device lists, whatever its account or reason, so a name may come more than
// once.
QStringList copyNames(const Device &device)
{
    QStringList names;
    const SyncCopies &copies = device.service->sync().copies();
    for (const SyncCopy &copy : copies.list())
        names << test::namesInBytes(copies.read(copy.id));
    return names;
}

class SyncSimulation : public ::testing::TestWithParam<unsigned> {
protected:
    test::LoopbackAccountServer server;
    FixedClock clock { QDateTime(QDate(2026, 3, 10), QTime(20, 0), Qt::UTC) };

    /// Records on a household's server snapshot made under an account of another household.
    int strangersOnServer()
    {
        int strangers = 0;
        for (const QString &household : { ownerId, otherId })
            for (const QString &name : test::namesIn(server.snapshot(household)))
                if (householdOf(accountOfEdit(name)) != household) {
                    ADD_FAILURE() << name.toStdString() << " is in household " << household.toStdString();
                    // Counted anew on each call: a stray record that stays for five steps adds
                    // five.
                    ++strangers;
                }
        return strangers;
    }

    // Returns false on a timeout or an error, and userID moves only on success, so after a failed
    // switch the next one aims at the same account again.
    bool switchTo(SimClient &client, const QString &account)
    {
        Device &device = *client.device;
        test::Completion<SyncOutcome> done;
        device.service->signIn(account, QStringLiteral("tok-") + account, done.callback());
        if (!done.wait() || *done.value)
            return false;
        device.userID = account;
        return true;
    }
};

TEST_P(SyncSimulation, NoRecordCrossesHouseholdsAndNoEditIsLostWithoutACopy)
{
    int steps = 120;
    // Text that is no number gives 0 steps: the loop is skipped and only the settling is checked.
    if (const QByteArray env = qgetenv("TARVELO_SYNC_SIM_STEPS"); !env.isEmpty())
        steps = env.toInt();
    const unsigned seed = GetParam();
    for (const QString &id : { ownerId, memberId, otherId })
        server.addAccount({ id, QStringLiteral("tok-") + id, QStringLiteral("user%1@example.org").arg(id), {}, {}, {}, {} });
    server.addMember(ownerId, memberId, true, true, true);

    VeltApiClient::Options options;
    options.timeout = clientTimeout;
    SimClient clients[2];
    clients[0] = { std::make_unique<Device>(server, ownerId, clock, true, options), QStringLiteral("A"), ownerId };
    clients[1] = { std::make_unique<Device>(server, memberId, clock, true, options), QStringLiteral("B"), memberId };

    std::mt19937 random(seed);
    // Gives 0 to n - 1, for n above 0. The plain modulo makes a seed roll the same steps with any
    // standard library; how requests interleave still depends on real time.
    auto below = [&random](int n) { return int(random() % unsigned(n)); };
    Figures f;
    QStringList edits;
    QSet<QString> everOnServer;
    int strangers = 0;
    // Named after the account whose data the store holds: right after a switch, until the new
    // account's first pull has replaced it, that is the account switched away from, and what is
    // made on it goes to that household when it is signed in again.
    auto edit = [&](SimClient &client) {
        const QString owner = client.device->sync().storeOwner().value_or(client.device->userID);
        const QString name = QStringLiteral("%1%2@%3").arg(client.tag).arg(++f.edits).arg(owner);
        client.device->edit(name);
        edits << name;
    };

    for (int step = 0; step < steps; ++step) {
        SimClient &client = clients[below(2)];
        Device &device = *client.device;
        // Simulated time only: 120 steps make one hour, 20:00 to 21:00, so the default run stays
        // within one day.
        clock.advanceSeconds(30);
        const int roll = below(100);
        // The bounds add up: 40% edits, 10% waits, 10% pulls, 7% syncs, 12% faults, 7% quits, 4%
        // restarts and 10% switches.
        if (roll < 40) {
            edit(client);
        } else if (roll < 50) {
            // Real time, 100 to 699 ms, so a push waiting out its half second may or may not get
            // to go.
            QTest::qWait(100 + below(600));
        } else if (roll < 60) {
            ++f.pulls;
            (void)device.pull(true);
        } else if (roll < 67) {
            ++f.syncs;
            (void)device.syncNow();
        } else if (roll < 79) {
            ++f.faults;
            // Only arms the fault: a later request with this method meets it, perhaps several
            // steps on.
            const QString method = below(2) ? QStringLiteral("PUT") : QStringLiteral("GET");
            switch (below(3)) {
            case 0:
                server.script(method, syncRoute, Reply::json(500, { { QStringLiteral("success"), false } }));
                break;
            case 1:
                server.script(method, syncRoute, Reply::dropped());
                break;
            default: // the server does its work, the client has given up by then
                server.script(method, syncRoute, Reply::asModelled().after(clientTimeout + 300ms));
                break;
            }
        } else if (roll < 86) {
            ++f.quits; // between a write and its push
            edit(client);
            device.restart(below(3) != 0);
        } else if (roll < 90) {
            ++f.restarts;
            device.restart();
        } else {
            // Goes between home and "9" only, so "7" and "8" never swap devices. The result is
            // dropped because an armed fault or a failed sign-in is part of the run.
            ++f.switches;
            (void)switchTo(client, device.userID == client.home ? otherId : client.home);
        }
        // Gathered after every step, as a later push may overwrite a name and the final snapshot
        // would no longer show it was there.
        for (const QString &household : { ownerId, otherId })
            for (const QString &name : test::namesIn(server.snapshot(household)))
                everOnServer.insert(name);
        strangers += strangersOnServer();
        if (::testing::Test::HasFatalFailure())
            return;
    }

    // Everything settles; both devices go home, push and pull.
    server.clearScripts();
    QTest::qWait(int((clientTimeout + 400ms).count()));
    for (SimClient &c : clients) {
        ASSERT_TRUE(c.device->waitIdle());
        if (c.device->userID != c.home) {
            ASSERT_TRUE(switchTo(c, c.home));
        }
        c.device->loadHousehold();
    }
    // Both push before either pulls; otherwise the first device would miss what the second one
    // pushes and the stores would differ.
    for (SimClient &c : clients)
        EXPECT_FALSE(c.device->syncNow()) << c.tag.toStdString();
    for (SimClient &c : clients)
        EXPECT_FALSE(c.device->pull(true)) << c.tag.toStdString();
    strangers += strangersOnServer();

    // No push ever carried another household's record.
    for (const auto &request : server.requests()) {
        if (request.method != u"PUT")
            continue;
        // "userid=7; x=1" is cut to "7; x=1" and then to "7".
        const QString user = QString::fromLatin1(request.header("cookie")).section(QStringLiteral("userid="), 1).section(u';', 0, 0);
        for (const QString &name : test::namesIn(request.jsonBody().value(QStringLiteral("snapshot")))) {
            if (householdOf(accountOfEdit(name)) != householdOf(user)) {
                ADD_FAILURE() << name.toStdString() << " was pushed by " << user.toStdString();
                ++strangers;
            }
        }
    }

    const QStringList onServer = test::namesIn(server.snapshot(ownerId)) + test::namesIn(server.snapshot(otherId));
    QSet<QString> inStores, inCopies;
    for (SimClient &c : clients) {
        for (const QString &name : c.device->names())
            inStores.insert(name);
        for (const QString &name : copyNames(*c.device))
            inCopies.insert(name);
    }
    int overwrittenButKept = 0, lost = 0;
    for (const QString &name : edits) {
        // Hides the fixture's `server` inside this loop; below it the name means the account
        // server again.
        const bool server = onServer.contains(name);
        // An outcome that is allowed and only reported: the name was once on the server, is now in
        // neither snapshot nor store, but a copy has it.
        if (!server && everOnServer.contains(name) && inCopies.contains(name) && !inStores.contains(name))
            ++overwrittenButKept;
        if (!server && !inStores.contains(name) && !inCopies.contains(name)) {
            ADD_FAILURE() << "edit " << name.toStdString() << " is nowhere";
            ++lost;
        }
    }
    // Versions start at 0 and go up by one with each push taken, so their sum is the number of
    // pushes.
    const int pushesTaken = int(server.snapshotVersion(ownerId) + server.snapshotVersion(otherId));
    std::cout << "seed " << seed << ", " << steps << " steps: " << f.edits << " edits, " << f.faults << " faults, "
              << f.quits << " quits between write and push, " << f.restarts << " restarts, " << f.switches
              << " account switches, " << f.pulls << " pulls, " << f.syncs << " syncs; " << pushesTaken
              << " pushes taken; " << overwrittenButKept << " edits overwritten on the server but kept in a copy; "
              << strangers << " records across households; " << lost << " edits lost\n";

    EXPECT_EQ(strangers, 0);
    EXPECT_EQ(lost, 0);
    // Both devices are home by now and share household "7", so one list must match both stores,
    // order included.
    const QStringList household = test::namesIn(server.snapshot(ownerId));
    for (SimClient &c : clients) {
        EXPECT_EQ(c.device->names(), household) << c.tag.toStdString();
        EXPECT_FALSE(c.device->sync().hasPendingChanges()) << c.tag.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SyncSimulation, ::testing::Values(20261214u, 7u, 4242u),
                         [](const ::testing::TestParamInfo<unsigned> &info) {
                             // Test names may hold only letters, digits and underscores, as in
                             // "seed_7".
                             return "seed_" + std::to_string(info.param);
                         });

} // namespace
} // namespace tarvelo
