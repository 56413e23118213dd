#include "backup/SnapshotWriter.h"
#include "platform/Clock.h"
#include "platform/store/SavedRecords.h"
#include "platform/store/StoreCopy.h"
#include "support/TestSupport.h"

#include "BackupTestData.h"

#include <QByteArrayList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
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

// A copy made a piece at a time, as a kept copy goes straight into its file: the pieces make the
// same bytes, none holds much more than a piece, and each record's text is told as it goes in,
// as eachRecord tells it. A piece refused, or a stop, ends the writing.
TEST(SnapshotCopy, WrittenAPieceAtATimeItMakesTheSameBytesAndTellsEachRecord)
{
    auto store = memoryStore();
    fillEveryKind(*store);
    fillMany(*store, 20000);
    const StoreCopy copy(*store);
    const QDateTime at = utc(2025, 3, 1);
    const auto record = [](QByteArrayView key, QByteArrayView text) { return key.toByteArray() + ' ' + text.toByteArray(); };

    QByteArray joined;
    qsizetype largest = 0;
    int pieces = 0;
    QByteArrayList told;
    ASSERT_TRUE(SnapshotWriter::encodeCopy(
        copy, at,
        [&](QByteArrayView piece) {
            joined += piece;
            largest = std::max(largest, piece.size());
            ++pieces;
            return true;
        },
        [&](QByteArrayView key, QByteArrayView text) { told << record(key, text); }));
    EXPECT_EQ(joined, SnapshotWriter::encodeCopy(copy, at));
    EXPECT_GT(pieces, 2);
    // A piece, and the record that filled it.
    EXPECT_LT(largest, (qsizetype(1) << 20) + 4096);
    QByteArrayList each;
    SnapshotWriter::eachRecord(copy, [&](QByteArrayView key, QByteArrayView text) { each << record(key, text); });
    std::sort(told.begin(), told.end());
    std::sort(each.begin(), each.end());
    EXPECT_EQ(told, each);

    int offered = 0;
    EXPECT_FALSE(SnapshotWriter::encodeCopy(
        copy, at,
        [&offered](QByteArrayView) {
            ++offered;
            return false;
        },
        {}));
    EXPECT_EQ(offered, 1);
    const std::atomic<bool> stop { true };
    EXPECT_FALSE(SnapshotWriter::encodeCopy(
        copy, at,
        [&offered](QByteArrayView) {
            ++offered;
            return true;
        },
        {}, &stop));
    EXPECT_EQ(offered, 1);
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
