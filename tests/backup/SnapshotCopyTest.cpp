#include "backup/SnapshotWriter.h"
#include "platform/Clock.h"
#include "platform/store/StoreCopy.h"
#include "support/TestSupport.h"

#include "BackupTestData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace tarvelo::test {
namespace {

// A copy of the store's records writes the snapshot the store writes, and keeps doing so
// whatever the store does after it was made: it is what a push writes off the window's thread.
TEST(SnapshotCopy, WritesTheStoresBytesWhateverTheStoreDoesAfterwards)
{
    auto store = memoryStore();
    fillEveryKind(*store);
    fillMany(*store, 300);
    const FixedClock clock(utc(2025, 3, 1, 10, 0, 0, 42));
    const QByteArray before = SnapshotWriter::makeSnapshotData(*store, clock);
    auto copy = std::make_unique<StoreCopy>(*store);
    EXPECT_EQ(copy->size(), storeImage(*store).size());

    store->fetch<Income>().front()->setTitle(QStringLiteral("Другое"));
    store->remove(store->fetch<ShoppingItem>().front());
    store->insert(ShoppingItem::create({ .name = QStringLiteral("Новое") }, clock.now()));
    test::endTurn();
    store.reset();

    // Read on another thread, as a push reads it.
    const QByteArray written
        = std::async(std::launch::async, [&copy, &clock] { return SnapshotWriter::encodeCopy(*copy, clock.now()); })
              .get();
    EXPECT_EQ(written, before);
}

TEST(SnapshotCopy, AStopMeanwhileEndsTheWritingWithNothing)
{
    auto store = memoryStore();
    fillMany(*store, 5000);
    const StoreCopy copy(*store);
    const std::atomic<bool> stop { true };
    EXPECT_TRUE(SnapshotWriter::encodeCopy(copy, utc(2025, 3, 1), &stop).isEmpty());
    const std::atomic<bool> go { false };
    EXPECT_EQ(SnapshotWriter::encodeCopy(copy, utc(2025, 3, 1), &go),
              SnapshotWriter::makeSnapshotData(*store, FixedClock(utc(2025, 3, 1))));
}

} // namespace
} // namespace tarvelo::test
