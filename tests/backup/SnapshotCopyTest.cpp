#include "backup/SnapshotWriter.h"
#include "platform/Clock.h"
#include "platform/store/SavedRecords.h"
#include "platform/store/StoreCopy.h"
#include "support/TestSupport.h"

#include "BackupTestData.h"

#include <QTemporaryDir>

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

// The records read back from the store file on another thread are the store's own, in its order,
// as saved: what a push, a conflict or a replacement writes out of the store when nothing is
// left unsaved. What is saved after the reading began is not in them.
TEST(SnapshotCopy, TheSavedRecordsReadFromTheFileAreTheStoresOwn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    auto store = ModelContext::open(path, modelSchema());
    fillEveryKind(*store);
    fillMany(*store, 300);
    store->save();
    // Deletions and insertions after the first save keep the order the store has.
    const std::vector<SpendingRecord *> spending = store->fetch<SpendingRecord>();
    store->remove(std::vector<Record *>(spending.begin(), spending.begin() + 20));
    store->remove(store->fetch<Income>().back());
    store->insert(ShoppingItem::create({ .name = QStringLiteral("После") }, utc(2025, 2, 1)));
    store->fetch<NoteEvent>().front()->setTitle(QStringLiteral("Исправлено"));
    test::endTurn();
    const FixedClock clock(utc(2025, 3, 1, 10));
    const QByteArray saved = SnapshotWriter::makeSnapshotData(*store, clock);

    // Read on another thread; the store's own connection saves more once the reading began.
    store->insert(ShoppingItem::create({ .name = QStringLiteral("Не сохранено") }, utc(2025, 2, 2)));
    std::promise<void> began;
    std::promise<void> savedMore;
    auto reading = std::async(std::launch::async, [&] {
        const SavedRecords records(path, modelSchema());
        began.set_value();
        savedMore.get_future().wait();
        return SnapshotWriter::encodeCopy(records, clock.now());
    });
    began.get_future().wait();
    test::endTurn();
    savedMore.set_value();
    EXPECT_EQ(reading.get(), saved);
}

} // namespace
} // namespace tarvelo::test
