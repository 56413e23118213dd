#include "support/TestSupport.h"

#include "model/FixedExpense.h"
#include "model/Income.h"
#include "model/SavingsGoal.h"
#include "model/SpendingRecord.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <thread>

namespace tarvelo {
namespace {

const QDateTime kNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

std::unique_ptr<SpendingRecord> spending(const QString &title, const char *amount)
{
    return SpendingRecord::create({ .title = title,
                                    .amount = *Decimal::parse(std::string_view(amount)),
                                    .date = kNow,
                                    .category = QStringLiteral("Еда"),
                                    .isPlanned = true,
                                    .note = QStringLiteral("budget:Еда") },
                                  kNow);
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class ModelContextTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("default.store")); }
    std::unique_ptr<ModelContext> open() { return ModelContext::open(path(), modelSchema()); }
};

TEST_F(ModelContextTest, RoundTripAcrossReopenKeepsRecordsIdentitiesAndAmounts)
{
    QStringList identities;
    {
        auto ctx = open();
        auto *a = ctx->insert(spending(QStringLiteral("Кофе"), "0.1"));
        auto *b = ctx->insert(spending(QStringLiteral("Хлеб"), "12345678901234567890.123456789"));
        auto *goal = ctx->insert(SavingsGoal::create({ .title = QStringLiteral("Отпуск"),
                                                       .targetAmount = Decimal(100000),
                                                       .savedAmount = Decimal(0),
                                                       .plannedMonthly = Decimal(5000) },
                                                     kNow));
        b->setBudgetCategory(QString());
        identities << a->identity() << b->identity() << goal->identity();
        ctx->save();
    }
    auto ctx = open();
    auto records = ctx->fetch<SpendingRecord>();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->identity(), identities[0]);
    EXPECT_EQ(records[0]->title(), QStringLiteral("Кофе"));
    EXPECT_EQ(records[0]->amount().toString(), QStringLiteral("0.1"));
    EXPECT_EQ(records[0]->date(), kNow);
    EXPECT_FALSE(records[0]->budgetCategory().has_value());
    EXPECT_EQ(records[1]->amount().toString(), QStringLiteral("12345678901234567890.123456789"));
    ASSERT_TRUE(records[1]->budgetCategory().has_value());
    EXPECT_EQ(*records[1]->budgetCategory(), QString());
    auto *goal = ctx->find<SavingsGoal>(identities[2]);
    ASSERT_NE(goal, nullptr);
    EXPECT_FALSE(goal->targetDate().has_value());
    EXPECT_EQ(goal->plannedMonthly(), std::optional<Decimal>(Decimal(5000)));
    EXPECT_EQ(ctx->record(identities[0]), records[0]);
}

TEST_F(ModelContextTest, ChangesOfOneTurnAreSavedInOneTransactionAndReportedOnce)
{
    auto ctx = open();
    QSignalSpy changed(ctx.get(), &ModelContext::recordsChanged);
    std::vector<SpendingRecord *> made;
    for (int i = 0; i < 50; ++i)
        made.push_back(ctx->insert(spending(QStringLiteral("r%1").arg(i), "1")));
    made[3]->setAmount(Decimal(7));
    ctx->remove(made[4]);
    ctx->insert(Income::create({ .title = QStringLiteral("Зарплата"), .amount = Decimal(1000), .dayOfMonth = 5 }, kNow));
    EXPECT_EQ(ctx->commitCount(), 0);
    test::endTurn();
    EXPECT_EQ(ctx->commitCount(), 1);
    ASSERT_EQ(changed.count(), 2); // one signal per changed kind
    EXPECT_FALSE(ctx->hasChanges());

    made[5]->setTitle(QStringLiteral("изменено"));
    test::endTurn();
    EXPECT_EQ(ctx->commitCount(), 2);

    const QString editedId = made[5]->identity();
    ctx.reset();
    auto reopened = open();
    EXPECT_EQ(reopened->fetch<SpendingRecord>().size(), 49u);
    EXPECT_EQ(reopened->find<SpendingRecord>(editedId)->title(), QStringLiteral("изменено"));
    EXPECT_EQ(reopened->fetch<SpendingRecord>()[3]->amount(), Decimal(7));
    EXPECT_EQ(reopened->fetch<SpendingRecord>()[4]->identity(), editedId) << "updates keep the order";
}

TEST_F(ModelContextTest, IdentitiesAreWellFormedUniqueAndNeverContainSeparators)
{
    auto ctx = ModelContext::openInMemory(modelSchema());
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = ctx->insert(spending(QStringLiteral("x"), "1"))->identity();
        EXPECT_TRUE(ModelContext::isWellFormedIdentity(id, QStringLiteral("SpendingRecord"))) << id.toStdString();
        EXPECT_FALSE(id.contains(QLatin1Char(';')) || id.contains(QLatin1Char('-')) || id.contains(QLatin1Char('\n')));
        EXPECT_FALSE(seen.contains(id));
        seen.insert(id);
    }
    EXPECT_FALSE(ModelContext::isWellFormedIdentity(QStringLiteral("Income/0123"), QStringLiteral("Income")));
    EXPECT_FALSE(ModelContext::isWellFormedIdentity(
        QStringLiteral("Income/0123456789ABCDEF0123456789abcdef"), QStringLiteral("Income")));
}

TEST_F(ModelContextTest, InsertUnderAGivenIdentityOnlyWhenFree)
{
    auto ctx = ModelContext::openInMemory(modelSchema());
    const QString wanted = QStringLiteral("SpendingRecord/0123456789abcdef0123456789abcdef");
    EXPECT_EQ(ctx->insertRecord(spending(QStringLiteral("a"), "1"), wanted)->identity(), wanted);
    EXPECT_NE(ctx->insertRecord(spending(QStringLiteral("b"), "1"), wanted)->identity(), wanted);
    EXPECT_NE(ctx->insertRecord(spending(QStringLiteral("c"), "1"), QStringLiteral("Income/0123456789abcdef0123456789abcdef"))
                  ->identity()
                  .left(7),
              QStringLiteral("Income/"));
}

TEST_F(ModelContextTest, UnopenableOrForeignFilesAreLeftByteIdentical)
{
    struct Case {
        const char *name;
        QByteArray content;
    };
    const Case cases[] = {
        { "garbage", QByteArray("this is not a database at all, just some text\n").repeated(100) },
        { "truncated header", QByteArray("SQLite format 3\0", 16) + QByteArray(100, '\x01') },
    };
    for (const Case &c : cases) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        const QByteArray before = fileHash(path());
        EXPECT_THROW(open(), StoreError) << c.name;
        EXPECT_EQ(fileHash(path()), before) << c.name;
        EXPECT_FALSE(QFile::exists(path() + QStringLiteral("-wal"))) << c.name;
    }
}

TEST_F(ModelContextTest, RefusesAStoreOfAnotherSchemaVersionWithoutTouchingIt)
{
    open().reset();
    {
        auto ctx = open();
        ctx->insert(spending(QStringLiteral("a"), "1"));
    }
    Schema other = modelSchema();
    other.version = QStringLiteral("2.0.0");
    const QByteArray before = fileHash(path());
    try {
        ModelContext::open(path(), other);
        FAIL() << "opened a store of another version";
    } catch (const StoreError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("1.0.0")));
    }
    EXPECT_EQ(fileHash(path()), before);
}

TEST_F(ModelContextTest, ReplaceAllIsAllOrNothing)
{
    auto ctx = open();
    auto *old = ctx->insert(spending(QStringLiteral("старая"), "5"));
    const QString oldId = old->identity();
    ctx->save();

    auto replacements = [] {
        std::vector<ModelContext::Replacement> r;
        for (int i = 0; i < 5; ++i)
            r.push_back({ spending(QStringLiteral("новая %1").arg(i), "2"),
                          QStringLiteral("SpendingRecord/%1").arg(i, 32, 10, QLatin1Char('0')) });
        r.push_back({ spending(QStringLiteral("дубликат"), "3"), QStringLiteral("SpendingRecord/%1").arg(0, 32, 10, QLatin1Char('0')) });
        return r;
    };
    // A failure at any write, or at the commit, leaves everything as it was.
    for (int failAt : { 0, 3, 12, -1 }) {
        ctx->setFaultHookForTesting([failAt](int index, bool commit) { return failAt < 0 ? commit : index == failAt; });
        EXPECT_THROW(ctx->replaceAll(replacements()), StoreError) << failAt;
        ASSERT_EQ(ctx->fetch<SpendingRecord>().size(), 1u);
        EXPECT_EQ(ctx->fetch<SpendingRecord>()[0]->identity(), oldId);
    }
    ctx->setFaultHookForTesting({});
    ctx->replaceAll(replacements());
    auto now = ctx->fetch<SpendingRecord>();
    ASSERT_EQ(now.size(), 6u);
    EXPECT_EQ(now[0]->identity(), QStringLiteral("SpendingRecord/%1").arg(0, 32, 10, QLatin1Char('0')));
    EXPECT_NE(now[5]->identity(), now[0]->identity()) << "a taken identity gets a fresh one";
    EXPECT_EQ(ctx->record(oldId), nullptr);

    ctx.reset();
    auto reopened = open();
    EXPECT_EQ(reopened->fetch<SpendingRecord>().size(), 6u);
}

TEST_F(ModelContextTest, AnAutosaveThatFailsIsKeptAndCommittedOnTheRetry)
{
    auto ctx = open();
    QSignalSpy failed(ctx.get(), &ModelContext::saveFailed);
    QSignalSpy saved(ctx.get(), &ModelContext::saved);
    int commits = 0;
    ctx->setFaultHookForTesting([&commits](int, bool commit) { return commit && commits++ == 0; });
    const QString id = ctx->insert(spending(QStringLiteral("кофе"), "150"))->identity();
    QCoreApplication::sendPostedEvents(); // the turn ends: the save fails
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(saved.size(), 0) << "nothing is reported saved before its commit";
    EXPECT_EQ(ctx->commitCount(), 0);
    EXPECT_TRUE(ctx->hasChanges());

    // No further change: the retry alone commits it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ctx->commitCount() == 1; }, 5000));
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(failed.size(), 1);
    EXPECT_FALSE(ctx->hasChanges());
    ctx.reset();
    auto reopened = open();
    ASSERT_NE(reopened->find<SpendingRecord>(id), nullptr);
    EXPECT_EQ(reopened->find<SpendingRecord>(id)->amount(), Decimal(150));
}

TEST_F(ModelContextTest, ASaveWaitsForAnotherConnectionInsteadOfFailing)
{
    auto ctx = open();
    ctx->insert(spending(QStringLiteral("a"), "1"));
    ctx->save();

    // A second program (a backup tool, sqlite3) holds the write lock for a moment.
    std::atomic<bool> locked = false;
    std::thread other([&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    while (!locked)
        std::this_thread::yield();
    ctx->insert(spending(QStringLiteral("b"), "2"));
    EXPECT_NO_THROW(ctx->save());
    other.join();
    EXPECT_EQ(ctx->commitCount(), 2);
}

TEST_F(ModelContextTest, AnEditOfARowDeletedByAnotherProgramIsKept)
{
    auto ctx = open();
    auto *record = ctx->insert(spending(QStringLiteral("было"), "1"));
    const QString id = record->identity();
    ctx->save();
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DELETE FROM \"SpendingRecord\"", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    record->setTitle(QStringLiteral("стало"));
    ctx->save();
    ctx.reset();
    auto reopened = open();
    ASSERT_NE(reopened->find<SpendingRecord>(id), nullptr);
    EXPECT_EQ(reopened->find<SpendingRecord>(id)->title(), QStringLiteral("стало"));
}

struct Damage {
    const char *name;
    std::function<void(QByteArray &bytes, int pageSize)> apply;
};

void PrintTo(const Damage &d, std::ostream *os)
{
    *os << d.name;
}

class DamagedStoreTest : public ModelContextTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsReportedAsDamagedAndLeftUntouched)
{
    {
        auto ctx = open();
        for (int i = 0; i < 2000; ++i)
            ctx->insert(spending(QStringLiteral("запись %1").arg(i), "12.5"));
        ctx->save();
    } // closing folds the journal into the file
    ASSERT_FALSE(QFile::exists(path() + QStringLiteral("-wal")));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const int pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    ASSERT_GT(bytes.size(), 8 * pageSize);
    GetParam().apply(bytes, pageSize);
    file.seek(0);
    file.write(bytes);
    file.close();
    const QByteArray before = fileHash(path());

    try {
        open();
        FAIL() << "a damaged store was opened";
    } catch (const StoreError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("damaged"))) << e.message().toStdString();
    }
    EXPECT_EQ(fileHash(path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedStoreTest,
    ::testing::Values(Damage { "page_2_zeroed", [](QByteArray &b, int size) { b.replace(size, size, QByteArray(size, 0)); } },
                      Damage { "last_page_zeroed",
                               [](QByteArray &b, int size) { b.replace(b.size() - size, size, QByteArray(size, 0)); } },
                      Damage { "middle_page_scrambled",
                               [](QByteArray &b, int size) {
                                   const qsizetype at = (b.size() / size / 2) * size;
                                   for (qsizetype i = 0; i < size; ++i)
                                       b[at + i] = static_cast<char>(i * 37 + 11);
                               } },
                      Damage { "header_zeroed", [](QByteArray &b, int) { b.replace(0, 100, QByteArray(100, 0)); } }),
    [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvelo
