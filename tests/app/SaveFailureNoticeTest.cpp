#include "app/SaveFailureNotice.h"
#include "model/SpendingRecord.h"
#include "platform/Defaults.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace tarvelo::test {
namespace {

const QString general = QStringLiteral("Изменения не сохранены");
const QString diskFull = QStringLiteral("Изменения не сохранены: на диске нет свободного места");

void spend(ModelContext &store)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store.insert(SpendingRecord::create({ .title = QStringLiteral("Хлеб"), .amount = Decimal(60), .date = now }, now));
}

/// Where changes are saved, made to fail at will: the store or the settings file.
struct Target {
    std::function<void()> change; ///< one change, saved at the end of the turn
    std::function<void(bool)> setFailing;
};

/// The store, its commits failing through the fault hook.
struct StoreTarget {
    bool failing = false; // before the store: its close saves through the hook, which reads it
    std::unique_ptr<ModelContext> store = memoryStore();
    explicit StoreTarget(SaveFailureNotice &notice)
    {
        notice.watch(*store);
        store->setFaultHookForTesting([this](int, bool commit) { return failing && commit; });
    }
    Target target()
    {
        return { [this] { spend(*store); }, [this](bool fail) { failing = fail; } };
    }
};

/// The settings file, its writes failing while a file stands in the place of its folder.
struct SettingsTarget {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("sub"));
    Defaults defaults { dir.filePath(QStringLiteral("sub/defaults.json")) };
    int changes = 0;
    explicit SettingsTarget(SaveFailureNotice &notice) { notice.watch(defaults); }
    Target target()
    {
        return { [this] { defaults.setInteger(QStringLiteral("n"), ++changes); },
                 [this](bool fail) {
                     QDir(folder).removeRecursively();
                     QFile::remove(folder);
                     if (fail) {
                         QFile blocker(folder);
                         ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
                     }
                 } };
    }
};

// A failed save of the store or of the settings is told from the failure until a save of that
// kind goes in, through the retries and the changes made meanwhile, and again at a new failure.
TEST(SaveFailureNoticeTest, ChangesWaitingAreToldUntilASaveGoesIn)
{
    for (const bool settings : { false, true }) {
        SCOPED_TRACE(settings ? "settings" : "store");
        SaveFailureNotice notice;
        QSignalSpy changed(&notice, &SaveFailureNotice::changed);
        StoreTarget store(notice);
        SettingsTarget file(notice);
        const Target target = settings ? file.target() : store.target();
        EXPECT_FALSE(notice.waiting());

        target.setFailing(true);
        target.change();
        ASSERT_TRUE(QTest::qWaitFor([&] { return notice.waiting(); }, 5000));
        EXPECT_EQ(notice.text(), general);
        target.change(); // fails again: the same word stands
        endTurn();
        QTest::qWait(50);
        EXPECT_EQ(notice.text(), general);
        EXPECT_EQ(changed.size(), 1);

        target.setFailing(false);
        target.change();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.waiting(); }, 5000));
        EXPECT_EQ(notice.text(), QString());
        EXPECT_EQ(changed.size(), 2);

        target.setFailing(true);
        target.change();
        EXPECT_TRUE(QTest::qWaitFor([&] { return notice.waiting(); }, 5000)) << "a new failure is news again";
    }
}

// A replacement of the store's records (a pull, a restore) saves what waited first, or takes it
// away: nothing waits then, though no automatic save went in.
TEST(SaveFailureNoticeTest, AReplacementEndsTheWait)
{
    SaveFailureNotice notice;
    StoreTarget store(notice);
    store.failing = true;
    spend(*store.store);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice.waiting(); }, 5000));
    store.failing = false;
    store.store->replaceAll({});
    endTurn();
    EXPECT_FALSE(notice.waiting());
}

// On a disk with no room the store's save and the settings file's write both fail; the notice
// says why, and goes once each has saved after room was made. The settings file writes again
// only at its next change, and the store's retries come up to 30 s apart: a look at the disk
// finds the room and saves both then.
TEST(SaveFailureNoticeTest, AFullDiskIsToldAsSuch)
{
    const struct {
        const char *name;
        bool store, settings;
    } cases[] = { { "store", true, false }, { "settings", false, true }, { "both", true, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SmallDisk disk(1024);
        if (!disk.mounted())
            GTEST_SKIP() << "no disk of its own: " << disk.whyNot().toStdString();
        const QString folder = disk.filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(folder));
        SaveFailureNotice notice;
        auto store = ModelContext::open(QDir(folder).filePath(QStringLiteral("default.store")), modelSchema());
        Defaults defaults(QDir(folder).filePath(QStringLiteral("defaults.json")));
        notice.watch(*store);
        notice.watch(defaults);
        ASSERT_TRUE(disk.fill(0));

        if (c.settings)
            defaults.setString(QStringLiteral("note"), QStringLiteral("молоко"));
        if (c.store)
            spend(*store);
        ASSERT_TRUE(QTest::qWaitFor([&] { return notice.waiting(); }, 5000));
        endTurn();
        EXPECT_EQ(notice.text(), diskFull);
        // Each failed save puts the store's next retry further off, up to its longest wait.
        QSignalSpy failed(store.get(), &ModelContext::saveFailed);
        for (int i = 0; c.store && i < 8; ++i) {
            spend(*store);
            endTurn();
        }
        EXPECT_EQ(failed.size(), c.store ? 8 : 0);

        int looks = 0;
        bool savedAtALook = false;
        QObject::connect(&notice, &SaveFailureNotice::lookedForRoom, [&](bool saved) {
            ++looks;
            savedAtALook = savedAtALook || saved;
        });
        disk.makeRoom();
        EXPECT_TRUE(QTest::qWaitFor([&] { return savedAtALook || looks >= 3 || !notice.waiting(); }, 20000));
        EXPECT_TRUE(savedAtALook) << looks << " looks";
        EXPECT_FALSE(notice.waiting());
        EXPECT_LE(looks, 2);
        EXPECT_FALSE(store->hasChanges());
    }
}

} // namespace
} // namespace tarvelo::test
