// The files a replacement of every record writes beside the store: one that cannot be put in
// the store's place leaves the store as it was and says why, and one a replacement that never
// ended left behind goes at the next open, nothing else beside the store with it. And the
// store's own file across a replacement: another connection reading it, in this process or
// another, never turns the replacement into damage or into stale content.

#include "support/StoreFixture.h"
#include "support/StoreReader.h"
#include "support/TestSupport.h"

#include "model/SpendingRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sqlite3.h>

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

/// Replaces the store's content in the background by spendings of `titles`, `wanted` asked at
/// the swap; how it ended (none: it did not within the deadline).
std::optional<ModelContext::BackgroundEnd> replaceInBackground(ModelContext &store, const QStringList &titles,
                                                               std::function<bool()> wanted = {})
{
    std::optional<ModelContext::BackgroundEnd> end;
    store.replaceAllInBackground(
        [titles](ModelContext::ReplacementFeed &feed) {
            std::vector<ModelContext::Replacement> batch;
            for (const QString &title : titles)
                batch.push_back({ spending(title), {} });
            feed.put(std::move(batch));
        },
        nullptr, std::move(wanted), [&end](const ModelContext::BackgroundEnd &e) { end = e; });
    (void)QTest::qWaitFor([&end] { return end.has_value(); }, 120'000);
    return end;
}

/// The replacement ended without its content in place, saying so.
void expectNotPlaced(const std::optional<ModelContext::BackgroundEnd> &end)
{
    ASSERT_TRUE(end.has_value());
    EXPECT_FALSE(end->replaced);
    ASSERT_TRUE(end->error);
    try {
        std::rethrow_exception(end->error);
    } catch (const StoreError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("cannot put the replacement"))) << error.message().toStdString();
    }
}

class StoreReplacementFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("default.store")); }

    QTemporaryDir dir;
};

// The new file is gone when it is to take the store's place (another program cleared the
// folder): it cannot be read, the store keeps its records, in memory and on disk, goes on
// saving, and the replacement ends with the reason.
TEST_F(StoreReplacementFilesTest, ANewFileGoneBeforeTheSwapLeavesTheStoreWholeAndSaysWhy)
{
    std::unique_ptr<ModelContext> store = ModelContext::open(path(), modelSchema());
    for (const char *title : { "старая 1", "старая 2", "старая 3" })
        store->insert(spending(QString::fromUtf8(title)));
    store->save();
    const QStringList before = titles(*store);

    QStringList removed;
    const std::optional<ModelContext::BackgroundEnd> end = replaceInBackground(*store, { QStringLiteral("новая") }, [&] {
        removed = leftovers(path());
        for (const QString &name : std::as_const(removed))
            QFile::remove(dir.filePath(name));
        return true;
    });
    ASSERT_FALSE(removed.isEmpty()) << "the new file was written beside the store";
    expectNotPlaced(end);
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

/// How the store's content is replaced: here, through the store's own connection; or in the
/// background through a new file, as every pull, restore of a copy and first pull does, and with
/// a record added meanwhile carried over, as a conflict's merge and a put-back do.
enum class Replacing { Here, InTheBackground, CarryingAnEdit };
/// Who reads the store file while it is replaced.
enum class Reading { ThisProcessHoldingARead, OtherProcessHoldingARead, OtherProcessCheckingOver };

QByteArray count(sqlite3 *db, const char *sql = "SELECT count(*) FROM \"SpendingRecord\"")
{
    sqlite3_stmt *s = nullptr;
    QByteArray out;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        out = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
    else
        out = QByteArray("error: ") + sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return out;
}

/// What a connection of its own finds in the closed or open store file: its spendings, then
/// the verdict of a check of every page.
QByteArrayList freshLook(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArrayList out { count(db), count(db, "PRAGMA integrity_check") };
    sqlite3_close(db);
    return out;
}

class ReadersAcrossReplacement : public StoreReplacementFilesTest,
                                 public ::testing::WithParamInterface<std::tuple<Replacing, Reading>> {
protected:
    /// Replaces the store's content by `titles`, in the way under test; with the title of the
    /// record added meanwhile when one is carried over.
    void replace(ModelContext &store, const QStringList &titles, const QString &edit)
    {
        if (std::get<Replacing>(GetParam()) == Replacing::Here) {
            std::vector<ModelContext::Replacement> batch;
            for (const QString &title : titles)
                batch.push_back({ spending(title), {} });
            return store.replaceAll(std::move(batch));
        }
        const std::optional<ModelContext::BackgroundEnd> end = replaceInBackground(store, titles, [&] {
            if (!edit.isEmpty())
                store.insert(spending(edit));
            return true;
        });
        ASSERT_TRUE(end.has_value());
        ASSERT_TRUE(end->replaced);
        EXPECT_EQ(end->carried, edit.isEmpty() ? 0U : 1U);
    }
};

// Each round a reader holds the store file (a read transaction of this process's own connection
// or of another program, or another program checking every page over and over) while the
// store's content is replaced: the reader keeps the content it began with until its read ends,
// then sees the new content; every check finds every page sound; and after 20 rounds the store
// opens (its own check of every page) with exactly the last round's content.
TEST_P(ReadersAcrossReplacement, NeverDamageTheStoreOrKeepOldContent)
{
    const auto [replacing, reading] = GetParam();
    std::unique_ptr<ModelContext> store = ModelContext::open(path(), modelSchema());
    for (int i = 0; i < 200; ++i)
        store->insert(spending(QStringLiteral("старая %1").arg(i)));
    store->save();
    QStringList expected = titles(*store);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const QByteArray before = QByteArray::number(expected.size());
        QStringList next;
        // Sizes that differ round by round, so every table's pages move.
        for (int i = 0; i < 150 + (round % 3) * 100; ++i)
            next << QStringLiteral("раунд %1 · запись %2").arg(round).arg(i);
        const QString edit = replacing == Replacing::CarryingAnEdit ? QStringLiteral("правка %1").arg(round) : QString();

        sqlite3 *own = nullptr;
        std::optional<OtherReader> other;
        QTimer checks;
        switch (reading) {
        case Reading::ThisProcessHoldingARead:
            ASSERT_EQ(sqlite3_open_v2(path().toUtf8().constData(), &own, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(own, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
            ASSERT_EQ(count(own), before);
            break;
        case Reading::OtherProcessHoldingARead:
            other.emplace(path());
            other->send("BEGIN;\nSELECT count(*) FROM \"SpendingRecord\";\n");
            ASSERT_EQ(other->line(), before);
            break;
        case Reading::OtherProcessCheckingOver:
            other.emplace(path());
            other->send("PRAGMA integrity_check;\n");
            ASSERT_EQ(other->line(), "ok");
            // Checks wait in its input all along the replacement.
            QObject::connect(&checks, &QTimer::timeout, [&other] {
                if (other->queued() < 4096)
                    other->send("PRAGMA integrity_check;\n");
            });
            checks.start(2);
            other->send("PRAGMA integrity_check;\nPRAGMA integrity_check;\n");
            break;
        }

        replace(*store, next, edit);
        if (HasFatalFailure())
            return;
        if (!edit.isEmpty())
            next << edit;
        next.sort();
        EXPECT_EQ(titles(*store), next);
        endTurn();

        const QByteArray after = QByteArray::number(next.size());
        switch (reading) {
        case Reading::ThisProcessHoldingARead:
            EXPECT_EQ(count(own), before) << "its read goes on with the content it began with";
            EXPECT_EQ(sqlite3_exec(own, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
            EXPECT_EQ(count(own), after);
            EXPECT_EQ(count(own, "PRAGMA integrity_check"), "ok");
            sqlite3_close(own);
            break;
        case Reading::OtherProcessHoldingARead:
            other->send("SELECT count(*) FROM \"SpendingRecord\";\nCOMMIT;\nSELECT count(*) FROM \"SpendingRecord\";\n"
                        "PRAGMA integrity_check;\n");
            EXPECT_EQ(other->finish(), (QByteArrayList { before, after, "ok" }));
            break;
        case Reading::OtherProcessCheckingOver: {
            checks.stop();
            other->send("SELECT count(*) FROM \"SpendingRecord\";\n");
            QByteArrayList lines = other->finish();
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(lines.takeLast(), after);
            EXPECT_EQ(lines.count("ok"), lines.size()) << lines.join('\n').toStdString();
            break;
        }
        }
        EXPECT_EQ(freshLook(path()), (QByteArrayList { after, "ok" }));
        expected = next;
        if (HasFailure())
            return;
    }
    store.reset();

    std::unique_ptr<ModelContext> reopened;
    ASSERT_NO_THROW(reopened = ModelContext::open(path(), modelSchema()));
    EXPECT_EQ(titles(*reopened), expected);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Replacing, Reading>> &info)
{
    static const char *const replacing[] = { "here", "in_the_background", "carrying_an_edit" };
    static const char *const reading[] = { "this_process_holding_a_read", "other_process_holding_a_read",
                                           "other_process_checking_over" };
    return std::string(replacing[static_cast<int>(std::get<0>(info.param))]) + "_"
        + reading[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReadersAcrossReplacement,
    ::testing::Combine(::testing::Values(Replacing::Here, Replacing::InTheBackground, Replacing::CarryingAnEdit),
                       ::testing::Values(Reading::ThisProcessHoldingARead, Reading::OtherProcessHoldingARead,
                                         Reading::OtherProcessCheckingOver)),
    caseName);

// A store kept with pages of another size than SQLite makes by default takes a replacement as
// any other, and keeps its page size.
TEST_F(StoreReplacementFilesTest, AStoreOfAnotherPageSizeIsReplacedAndKeepsItsSize)
{
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA page_size = 16384; PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    std::unique_ptr<ModelContext> store = ModelContext::open(path(), modelSchema());
    store->insert(spending(QStringLiteral("старая")));
    store->save();

    const std::optional<ModelContext::BackgroundEnd> end = replaceInBackground(*store, { QStringLiteral("новая") });
    ASSERT_TRUE(end.has_value());
    EXPECT_TRUE(end->replaced);
    store.reset();

    const std::unique_ptr<ModelContext> reopened = ModelContext::open(path(), modelSchema());
    EXPECT_EQ(titles(*reopened), QStringList { QStringLiteral("новая") });
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    EXPECT_EQ(count(db, "PRAGMA page_size"), "16384");
    sqlite3_close(db);
}

// Another program holds the store's write lock all along the swap: the new content cannot go
// in, the store keeps its records in memory and on disk, says why, and saves once it may again.
TEST_F(StoreReplacementFilesTest, AWriterHoldingTheStoreLeavesItWholeAndSaysWhy)
{
    std::unique_ptr<ModelContext> store = ModelContext::open(path(), modelSchema());
    store->insert(spending(QStringLiteral("старая")));
    store->save();

    sqlite3 *writer = nullptr;
    const std::optional<ModelContext::BackgroundEnd> end = replaceInBackground(*store, { QStringLiteral("новая") }, [&] {
        EXPECT_EQ(sqlite3_open(path().toUtf8().constData(), &writer), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        return true;
    });
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    expectNotPlaced(end);
    EXPECT_EQ(titles(*store), QStringList { QStringLiteral("старая") });
    EXPECT_TRUE(leftovers(path()).isEmpty());
    store->insert(spending(QStringLiteral("после")));
    EXPECT_NO_THROW(store->save());
    store.reset();

    const std::unique_ptr<ModelContext> reopened = ModelContext::open(path(), modelSchema());
    EXPECT_EQ(titles(*reopened), (QStringList { QStringLiteral("после"), QStringLiteral("старая") }));
}

} // namespace
} // namespace tarvelo::test
