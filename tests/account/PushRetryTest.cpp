#include "account/SyncWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace tarvelo {
namespace {

using namespace std::chrono_literals;
using Reply = test::LoopbackAccountServer::ScriptedReply;
using test::syncRoute;

/// A server that refuses pushes: each one sends the whole store, so they come less and less
/// often, whatever the saves meanwhile, and what is owed goes in once the server takes it.
class PushRetry : public test::OneDevice {
protected:
    int puts() const { return test::countRequests(server, QStringLiteral("PUT"), syncRoute); }
    QStringList serverNames() { return test::namesIn(server.snapshot(QStringLiteral("7"))); }
    SyncCoordinator &sync() { return device->sync(); }
};

TEST_F(PushRetry, SavesWhileARetryWaitsSendNothing)
{
    sync().setPushRetryForTesting(1h, 1h);
    server.script(QStringLiteral("PUT"), syncRoute, Reply::json(503, test::json(R"({"success":false})")), -1);
    device->edit(QStringLiteral("Хлеб"));
    ASSERT_TRUE(test::waitUntil([&] { return sync().failedPushes() == 1 && !sync().isBusy(); }));
    ASSERT_EQ(puts(), 1);
    EXPECT_EQ(sync().pushRetryWait(), 1h);

    // Each save past the push's pause, and the pulls of the device at rest.
    for (int i = 0; i < 4; ++i) {
        device->edit(QStringLiteral("Покупка %1").arg(i));
        EXPECT_FALSE(sync().pushTimerActive()) << "a save restarted the pause before a push";
        QTest::qWait(int(SyncCoordinator::debounce.count()) + 100);
        EXPECT_FALSE(device->pull(true));
    }
    ASSERT_TRUE(device->waitIdle());
    EXPECT_EQ(puts(), 1) << "pushes while a retry waits";
    EXPECT_TRUE(sync().hasPendingChanges());
    EXPECT_EQ(device->service->syncStatus(), SyncCoordinator::unsavedText());
    EXPECT_EQ(sync().pushRetryWait(), 1h) << "the wait was restarted";

    // Asked for by the user, it goes at once, and ends the waits once taken.
    server.clearScripts();
    EXPECT_FALSE(device->syncNow());
    EXPECT_EQ(puts(), 2);
    EXPECT_EQ(sync().pushRetryWait(), std::nullopt);
    EXPECT_EQ(sync().failedPushes(), 0);
    EXPECT_EQ(serverNames().size(), 5);
}

TEST_F(PushRetry, WaitsGrowToTheLongestAndTheOwedChangesGoInOnceTaken)
{
    sync().setPushRetryForTesting(200ms, 800ms);
    constexpr int refusals = 5;
    server.script(QStringLiteral("PUT"), syncRoute, Reply::json(503, test::json(R"({"success":false})")), refusals);
    device->edit(QStringLiteral("Хлеб"));
    std::vector<std::chrono::milliseconds> waits;
    for (int failed = 1; failed <= refusals; ++failed) {
        ASSERT_TRUE(test::waitUntil([&] { return sync().failedPushes() == failed; }));
        waits.push_back(sync().pushRetryWait().value_or(0ms));
    }
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds> { 200ms, 400ms, 800ms, 800ms, 800ms }));

    // Nothing saved since the first refusal: the retry alone sends it.
    ASSERT_TRUE(test::waitUntil([&] { return !sync().hasPendingChanges(); }));
    EXPECT_EQ(puts(), refusals + 1);
    EXPECT_EQ(serverNames(), QStringList { QStringLiteral("Хлеб") });
    EXPECT_EQ(sync().failedPushes(), 0);
    EXPECT_EQ(sync().pushRetryWait(), std::nullopt);
}

TEST_F(PushRetry, SavesWithoutPauseDoNotPutTheRetryOff)
{
    sync().setPushRetryForTesting(300ms, 300ms);
    server.script(QStringLiteral("PUT"), syncRoute, Reply::json(503, test::json(R"({"success":false})")), 1);
    device->edit(QStringLiteral("Хлеб"));
    ASSERT_TRUE(test::waitUntil([&] { return sync().failedPushes() == 1; }));

    // Saves closer together than any wait: restarted by each, the retry would never come.
    int saves = 0;
    ASSERT_TRUE(test::waitUntil([&] {
        device->edit(QStringLiteral("Покупка %1").arg(++saves));
        QTest::qWait(50);
        return sync().failedPushes() == 0;
    }));
    EXPECT_EQ(puts(), 2);
    ASSERT_TRUE(test::waitUntil([&] { return !sync().hasPendingChanges(); }));
    EXPECT_EQ(serverNames().size(), saves + 1);
}

} // namespace
} // namespace tarvelo
