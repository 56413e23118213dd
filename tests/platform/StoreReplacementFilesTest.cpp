// The files a replacement of every record writes beside the store: one that cannot be put in
// the store's place leaves the store as it was and says why, and one a replacement that never
// ended left behind goes at the next open, nothing else beside the store with it.

#include "support/StoreFixture.h"
#include "support/TestSupport.h"

#include "model/SpendingRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace tarvelo::test {
namespace {

const QDateTime kNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

std::unique_ptr<SpendingRecord> spending(const QString &title)
{
    return SpendingRecord::create({ .title = title,
                                    .amount = *Decimal::parse(std::string_view("12.5")),
                                    .date = kNow,
                                    .category = QStringLiteral("Еда") },
                                  kNow);
}

QStringList titles(const ModelContext &store)
{
    QStringList out;
    for (const SpendingRecord *r : store.fetch<SpendingRecord>())
        if (!r->isDeleted())
            out << r->title();
    out.sort();
    return out;
}

class StoreReplacementFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("default.store")); }

    QTemporaryDir dir;
};

// The new file is gone when it is to take the store's place (another program cleared the
// folder): the rename fails, the store keeps its records, in memory and on disk, goes on
// saving, and the replacement ends with the reason.
TEST_F(StoreReplacementFilesTest, ARenameThatFailsLeavesTheStoreWholeAndSaysWhy)
{
    std::unique_ptr<ModelContext> store = ModelContext::open(path(), modelSchema());
    for (const char *title : { "старая 1", "старая 2", "старая 3" })
        store->insert(spending(QString::fromUtf8(title)));
    store->save();
    const QStringList before = titles(*store);

    std::optional<ModelContext::BackgroundEnd> end;
    QStringList removed;
    store->replaceAllInBackground(
        [](ModelContext::ReplacementFeed &feed) {
            std::vector<ModelContext::Replacement> batch;
            batch.push_back({ spending(QStringLiteral("новая")), {} });
            feed.put(std::move(batch));
        },
        store->watchChanges(),
        [&] {
            removed = leftovers(path());
            for (const QString &name : std::as_const(removed))
                QFile::remove(dir.filePath(name));
            return true;
        },
        [&](const ModelContext::BackgroundEnd &e) { end = e; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return end.has_value(); }, 120'000));
    ASSERT_FALSE(removed.isEmpty()) << "the new file was written beside the store";

    EXPECT_FALSE(end->replaced);
    ASSERT_TRUE(end->error);
    try {
        std::rethrow_exception(end->error);
    } catch (const StoreError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("cannot put the replacement"))) << error.message().toStdString();
    }
    EXPECT_EQ(titles(*store), before);
    store->insert(spending(QStringLiteral("после")));
    EXPECT_NO_THROW(store->save());
    store.reset();

    const std::unique_ptr<ModelContext> reopened = ModelContext::open(path(), modelSchema());
    QStringList after = QStringList(before) << QStringLiteral("после");
    after.sort();
    EXPECT_EQ(titles(*reopened), after);
}

// Files of a replacement that never ended are removed as the store opens; the store, its
// log, other stores' replacements and anything else named like it stay as they were.
TEST_F(StoreReplacementFilesTest, AnOpenRemovesWhatAnUnendedReplacementLeftAndNothingElse)
{
    {
        std::unique_ptr<ModelContext> store = ModelContext::open(path(), modelSchema());
        store->insert(spending(QStringLiteral("своя")));
        store->save();
    }
    const QStringList left { QStringLiteral("default.store.replacing-1a2b3c4d"),
                             QStringLiteral("default.store.replacing-1a2b3c4d-wal"),
                             QStringLiteral("default.store.replacing-1a2b3c4d-shm"),
                             QStringLiteral("default.store.replacing-ffff0000-journal") };
    const QStringList kept { QStringLiteral("default.store.replacing"), QStringLiteral("default.storeX"),
                             QStringLiteral("default.store.bak"), QStringLiteral("other.store.replacing-1a2b3c4d"),
                             QStringLiteral("replacing-1a2b3c4d") };
    for (const QString &name : left + kept) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
    }

    const std::unique_ptr<ModelContext> store = ModelContext::open(path(), modelSchema());
    EXPECT_EQ(titles(*store), QStringList { QStringLiteral("своя") });
    EXPECT_TRUE(leftovers(path()).isEmpty()) << leftovers(path()).join(u' ').toStdString();
    for (const QString &name : kept) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(file.readAll(), name.toUtf8());
    }
}

} // namespace
} // namespace tarvelo::test
