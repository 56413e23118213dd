#include "support/SmallDisk.h"
#include "support/StoreFixture.h"
#include "support/TestSupport.h"

#include "model/SpendingRecord.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

namespace tarvelo::test {
namespace {

std::unique_ptr<SpendingRecord> purchase(const QString &title)
{
    const QDateTime at(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    return SpendingRecord::create({ .title = title, .amount = Decimal(250), .date = at }, at);
}

// A store on a disk with no room left (or one page, which -shm alone would take) is read whole;
// its saves fail, say why, are kept and retried, and go in once there is room again.
TEST(FullDiskStoreTest, AStoreOnAFullDiskIsReadAndSavesOnceThereIsRoom)
{
    struct Case {
        const char *name;
        qint64 free;
        bool log; ///< a write was killed before its checkpoint: frames wait in the log
        bool background; ///< opened as the application opens it
    };
    const Case cases[] = {
        { "no room", 0, false, false },
        { "no room, opened in the background", 0, false, true },
        { "one page", 4096, false, false },
        { "one page, opened in the background", 4096, false, true },
        { "no room, frames in the log", 0, true, true },
        { "one page, frames in the log", 4096, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SmallDisk disk(1024);
        if (!disk.mounted())
            GTEST_SKIP() << "no disk of its own: " << disk.whyNot().toStdString();
        const QString path = QDir(disk.filePath(QStringLiteral("data"))).filePath(QStringLiteral("default.store"));
        QString kept;
        {
            auto store = ModelContext::open(path, modelSchema());
            kept = store->insert(purchase(QStringLiteral("хлеб")))->identity();
            store->save();
        }
        const QString title = c.log ? QStringLiteral("молоко") : QStringLiteral("хлеб");
        if (c.log)
            leaveFramesInLog(path, title);
        ASSERT_TRUE(disk.fill(c.free)) << disk.bytesFree() << " bytes free";

        std::unique_ptr<ModelContext> store;
        try {
            store = c.background ? ModelContext::openInBackground(path, modelSchema()).get()
                                 : ModelContext::open(path, modelSchema());
        } catch (const StoreError &e) {
            FAIL() << e.message().toStdString();
        }
        ASSERT_NE(store->find<SpendingRecord>(kept), nullptr);
        EXPECT_EQ(store->find<SpendingRecord>(kept)->title(), title);

        QSignalSpy failed(store.get(), &ModelContext::saveFailed);
        QSignalSpy saved(store.get(), &ModelContext::saved);
        const QString added = store->insert(purchase(QStringLiteral("сыр")))->identity();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 5000));
        const QString message = failed.first().first().toString();
        EXPECT_TRUE(message.contains(QStringLiteral("the disk holding %1 is full").arg(path))) << message.toStdString();
        ASSERT_TRUE(store->saveFailure().has_value());
        EXPECT_EQ(store->saveFailure()->cause(), StoreError::Cause::DiskFull);
        EXPECT_TRUE(saved.isEmpty());
        EXPECT_TRUE(store->hasChanges());

        disk.makeRoom();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !saved.isEmpty(); }, 15000)) << "not saved once there was room";
        store.reset();
        auto reopened = ModelContext::open(path, modelSchema());
        EXPECT_NE(reopened->find<SpendingRecord>(kept), nullptr);
        EXPECT_NE(reopened->find<SpendingRecord>(added), nullptr);
    }
}

// A first start on a full disk cannot make its store: it says the disk is full, which the
// start tells the user, and what it began is no obstacle once there is room.
TEST(FullDiskStoreTest, ANewStoreOnAFullDiskIsRefusedForWantOfRoom)
{
    SmallDisk disk(1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no disk of its own: " << disk.whyNot().toStdString();
    const QString path = QDir(disk.filePath(QStringLiteral("data"))).filePath(QStringLiteral("default.store"));
    ASSERT_TRUE(disk.fill(0));
    try {
        ModelContext::open(path, modelSchema());
        FAIL() << "opened";
    } catch (const StoreError &e) {
        EXPECT_EQ(e.cause(), StoreError::Cause::DiskFull) << e.message().toStdString();
    }
    disk.makeRoom();
    auto store = ModelContext::open(path, modelSchema());
    store->insert(purchase(QStringLiteral("хлеб")));
    EXPECT_NO_THROW(store->save());
}

} // namespace
} // namespace tarvelo::test
