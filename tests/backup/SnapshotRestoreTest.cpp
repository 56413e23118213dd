/*
 * Checks that restoring a snapshot replaces the whole contents of a store or, if anything goes
 * wrong, leaves it exactly as it was. Bytes come from the writer, a fixture or hand-written JSON,
 * go through the restore on this thread or in the background, and are judged by comparing store
 * images before and after, in memory and again after reopening the file. Faults are injected
 * through a hook on the store, which sees the index of each write and whether it is the commit.
 * Change reports arrive only at the end of a turn, so tests call endTurn() before counting them.
 */
#include "backup/BackupError.h"
#include "backup/SnapshotFormat.h"
#include "backup/SnapshotReader.h"
#include "backup/SnapshotRestore.h"
#include "backup/SnapshotWriter.h"
#include "platform/Clock.h"
#include "support/StoreFixture.h"
#include "support/TestSupport.h"

#include "BackupTestData.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>

namespace tarvelo::test {
namespace {


// Pinned to noon UTC on 1 June 2025. Writing twice with it can give identical bytes, and records
// whose creation time the restore fills in can be compared with an exact value.
const FixedClock restoreClock(utc(2025, 6, 1, 12));

/// Where a restore reads and writes: on this thread, or off it with the store taking the result
/// in one turn (as the household sync restores).
enum class Way { Here, InTheBackground };

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Way.
void PrintTo(Way way, std::ostream *os)
{
    *os << (way == Way::Here ? "here" : "in_the_background");
}

std::string wayName(const ::testing::TestParamInfo<Way> &info)
{
    // Becomes part of the test name, where GoogleTest accepts only letters, digits and
    // underscores, and each value needs a name of its own.
    return info.param == Way::Here ? "here" : "in_the_background";
}

/// The end of a restore in the background, once it has come.
ModelContext::BackgroundEnd waitForEnd(const std::optional<ModelContext::BackgroundEnd> &end)
{
    // qWaitFor keeps processing events while it waits, which lets the store take the result on
    // this thread; a plain blocking wait would hold that turn up. The limit is two minutes.
    EXPECT_TRUE(QTest::qWaitFor([&end] { return end.has_value(); }, 120000));
    // After a timeout the expectation above has already failed, and the default value lets the
    // caller go on instead of reading an empty optional.
    return end.value_or(ModelContext::BackgroundEnd {});
}

/// Restores `bytes` into `store` the way given, and throws what the restore ended with.
void restoreThe(Way way, const QByteArray &bytes, ModelContext &store)
{
    if (way == Way::Here)
        return SnapshotRestore::restore(bytes, store, restoreClock);
    // Filled by the callback during waitForEnd(), so it has to live in this frame until the wait
    // is over.
    std::optional<ModelContext::BackgroundEnd> end;
    SnapshotRestore::restoreInBackground(store, bytes, restoreClock.now(), {}, {},
                                         [&end](const ModelContext::BackgroundEnd &e) { end = e; });
    // Rethrowing the stored exception keeps its type, so the same EXPECT_THROW on BackupError or
    // StoreError works for both ways.
    const ModelContext::BackgroundEnd ended = waitForEnd(end);
    if (ended.error)
        std::rethrow_exception(ended.error);
    // No error and nothing replaced means a refusal. It is thrown too, since otherwise a caller
    // would take it for a successful restore.
    if (!ended.replaced)
        throw std::runtime_error("the restore was refused");
}

TEST(SnapshotRestore, AmountRuleReadsPlainNumbersExactlyAndAnythingElseAsZero)
{
    // A comma counts as the decimal separator, so "12,50" gives 12.5, and spaces around the number
    // are dropped. Two separators or an exponent make the whole text zero rather than a partial
    // number. The last entry has 29 digits, more than a double can hold, so it passes only if the
    // value never goes through floating point.
    const std::pair<const char *, const char *> cases[] = {
        { "12,50", "12.5" }, { "1234.5", "1234.5" }, { "", "0" },         { "abc", "0" },
        { " 7 ", "7" },      { "-5", "-5" },         { "+5", "5" },       { "1.2.3", "0" },
        { "1,2.3", "0" },    { "1e3", "0" },         { "0.1", "0.1" },    { "100.10", "100.1" },
        { "12345678901234567890.123456789", "12345678901234567890.123456789" },
    };
    for (const auto &[text, amount] : cases)
        EXPECT_EQ(SnapshotFormat::parseAmount(QString::fromUtf8(text)), dec(amount)) << text;
    // All digits, yet still zero: a number too long to hold is treated like unreadable text, not
    // cut short or rounded.
    EXPECT_EQ(SnapshotFormat::parseAmount(QString(500, QLatin1Char('9'))), Decimal());
}

TEST(SnapshotRestore, WriteThenRestoreGivesBackTheSameStore)
{
    auto source = memoryStore();
    fillEveryKind(*source);
    fillMany(*source, 40);
    const QByteArray bytes = SnapshotWriter::makeSnapshotData(*source, restoreClock);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    {
        // A store on disk, unlike the source, so that the result can be read again from the file
        // after this context closes.
        auto target = ModelContext::open(path, modelSchema());
        fillMany(*target, 10); // replaced wholesale
        target->save();
        SnapshotRestore::restore(bytes, *target, restoreClock);
        EXPECT_EQ(storeImage(*target), storeImage(*source));
        // Writing the restored store again gives the same bytes.
        EXPECT_EQ(SnapshotWriter::makeSnapshotData(*target, restoreClock), bytes);
    }
    // The inner scope has closed the first context, and nobody called save() after the restore.
    // Equality here shows that the restore commits by itself.
    auto reopened = ModelContext::open(path, modelSchema());
    EXPECT_EQ(storeImage(*reopened), storeImage(*source));
}

TEST(SnapshotRestore, OlderSnapshotsTakeTheConversionRulesAndDefaults)
{
    auto store = memoryStore();
    SnapshotRestore::restore(fixture("older-writer.json"), *store, restoreClock);
    const QDateTime now = restoreClock.now();

    const auto incomes = store->fetch<Income>();
    // Fatal on a mismatch, because the checks below index into the list. They also rely on fetch()
    // giving the records in a fixed order.
    ASSERT_EQ(incomes.size(), 3U);
    EXPECT_EQ(incomes[0]->amount(), dec("12.5"));
    EXPECT_EQ(incomes[0]->dayOfMonth(), 1);
    EXPECT_EQ(incomes[0]->recurrenceRaw(), QStringLiteral("monthly"));
    EXPECT_EQ(incomes[0]->createdAt(), now);
    EXPECT_EQ(incomes[1]->amount(), dec("1234.5"));
    EXPECT_EQ(incomes[1]->dayOfMonth(), 31);
    EXPECT_EQ(incomes[1]->recurrenceRaw(), QStringLiteral("every2Years"));
    EXPECT_EQ(incomes[1]->anchorDate(), utc(2024, 5, 10));
    EXPECT_TRUE(incomes[1]->isActive());
    EXPECT_EQ(incomes[2]->amount(), Decimal());
    EXPECT_EQ(incomes[2]->dayOfMonth(), 15);
    EXPECT_EQ(incomes[2]->recurrenceRaw(), QStringLiteral("monthly"));
    EXPECT_EQ(incomes[2]->category(), QString());

    const auto expenses = store->fetch<FixedExpense>();
    ASSERT_EQ(expenses.size(), 2U);
    // Zero and absent are different results: this one holds a value of zero, while the next
    // expense has none at all. The goals' plannedMonthly below is split the same way.
    EXPECT_EQ(expenses[0]->monthlyReserveAmount(), std::optional<Decimal>(Decimal()));
    EXPECT_EQ(expenses[0]->reservedAmount(), dec("100.1"));
    EXPECT_EQ(expenses[1]->monthlyReserveAmount(), std::nullopt);
    EXPECT_EQ(expenses[1]->recurrenceRaw(), QStringLiteral("monthly"));
    EXPECT_EQ(expenses[1]->category(), QString());

    EXPECT_EQ(store->fetch<InstallmentPlan>().at(0)->paidAmount(), Decimal());
    EXPECT_EQ(store->fetch<OneTimeTransaction>().at(0)->amount(), dec("-0.5"));
    EXPECT_EQ(store->fetch<OneTimeTransaction>().at(0)->note(), QStringLiteral(" пробелы "));
    const auto goals = store->fetch<SavingsGoal>();
    EXPECT_EQ(goals[0]->plannedMonthly(), std::optional<Decimal>(Decimal()));
    EXPECT_EQ(goals[0]->targetDate(), std::nullopt);
    EXPECT_EQ(goals[1]->plannedMonthly(), std::nullopt);

    struct Item {
        int quantity;
        std::optional<Decimal> unit, total;
    };
    // Expected quantity, unit price and total per item. In the fourth, 3 at 100 would make 300 but
    // the total is 250, so a total is not always recomputed from the other two. The last has
    // neither price, and both stay empty instead of becoming zero.
    const Item items[] = {
        { 1, dec("100"), dec("100") }, { 1, dec("100"), dec("100") },        { 3, dec("100"), dec("300") },
        { 3, dec("100"), dec("250") }, { 2, std::nullopt, std::nullopt },
    };
    const auto shopping = store->fetch<ShoppingItem>();
    ASSERT_EQ(shopping.size(), 5U);
    for (std::size_t i = 0; i < shopping.size(); ++i) {
        EXPECT_EQ(shopping[i]->quantity(), items[i].quantity) << i;
        EXPECT_EQ(shopping[i]->unitPrice(), items[i].unit) << i;
        EXPECT_EQ(shopping[i]->totalPrice(), items[i].total) << i;
        EXPECT_EQ(shopping[i]->createdAt(), now);
    }
    EXPECT_TRUE(shopping[0]->isPurchased());
    // A purchased item without a purchase time keeps it empty; the clock is not used to fill it.
    EXPECT_EQ(shopping[0]->purchasedAt(), std::nullopt);

    const auto spending = store->fetch<SpendingRecord>();
    EXPECT_EQ(spending[0]->note(), QStringLiteral("shopping-ShoppingItem/77777777777777777777777777777777;budget:Еда"));
    EXPECT_EQ(spending[0]->createdAt(), utc(2024, 5, 1, 1));
    // Not every kind falls back to the clock: here the creation time ends up invalid, whereas the
    // first income and the shopping items above get the restore time.
    EXPECT_FALSE(spending[1]->createdAt().isValid());
    EXPECT_FALSE(store->fetch<FlexibleBudget>().at(0)->createdAt().isValid());
    EXPECT_EQ(spending[1]->budgetCategory(), std::nullopt);
    EXPECT_EQ(store->fetch<ContextEntry>().at(0)->createdAt(), utc(2024, 5, 1, 1));

    const ImportantDate *milestone = store->fetch<ImportantDate>().at(0);
    EXPECT_EQ(milestone->createdAt(), utc(2024, 5, 1, 1));
    EXPECT_EQ(milestone->reminderOffsetsRaw(), QStringLiteral("1440,0"));
    EXPECT_EQ(milestone->recurrenceRaw(), QStringLiteral("yearly"));
    EXPECT_EQ(milestone->intervalYears(), 1);
    EXPECT_FALSE(milestone->isEnded());
    EXPECT_EQ(milestone->endedAt(), std::nullopt);
    EXPECT_EQ(milestone->linkedHolidayId(), QString());
    const NoteEvent *note = store->fetch<NoteEvent>().at(0);
    EXPECT_FALSE(note->isYearly() || note->linkedToMilestones());
    EXPECT_EQ(note->holidayId(), QString());
    EXPECT_TRUE(note->isReminder());
    EXPECT_EQ(note->createdAt(), utc(2024, 5, 1, 1));
}

TEST(SnapshotRestore, MissingArraysLeaveNoRecordsOfTheirKinds)
{
    auto store = memoryStore();
    // Every kind starts with records, so an empty kind afterwards means the restore cleared it.
    fillEveryKind(*store);
    SnapshotRestore::restore(R"({"incomes":[{"title":"t","anchorDate":0}]})", *store, restoreClock);
    // Walks all kinds by number: Income must hold the one record from the text, and each other
    // kind must be empty.
    for (int k = 0; k < recordKindCount; ++k)
        EXPECT_EQ(store->records(static_cast<RecordKind>(k)).size(), k == int(RecordKind::Income) ? 1U : 0U) << k;
}

TEST(SnapshotRestore, IdentitiesAreKeptWhenWellFormedAndFree)
{
    // Of the seven records below, the first and last carry usable identities. Those between repeat
    // the first one, use upper-case digits, name another class, give a number or give a path. None
    // of them may make the restore fail or drop a record.
    const QString good = fixedId("Income", 'c');
    const QString other = fixedId("Income", 'd');
    const QByteArray json = "{\"incomes\":["
                            "{\"title\":\"kept\",\"anchorDate\":0,\"id\":\"" + good.toLatin1() + "\"},"
                            "{\"title\":\"duplicate\",\"anchorDate\":0,\"id\":\"" + good.toLatin1() + "\"},"
                            "{\"title\":\"upper\",\"anchorDate\":0,\"id\":\"Income/" + QByteArray(32, 'A') + "\"},"
                            "{\"title\":\"wrong class\",\"anchorDate\":0,\"id\":\"SpendingRecord/" + QByteArray(32, 'e') + "\"},"
                            "{\"title\":\"number\",\"anchorDate\":0,\"id\":5},"
                            "{\"title\":\"path\",\"anchorDate\":0,\"id\":\"../../etc/passwd\"},"
                            "{\"title\":\"second\",\"anchorDate\":0,\"id\":\"" + other.toLatin1() + "\"}]}";
    auto store = memoryStore();
    SnapshotRestore::restore(json, *store, restoreClock);
    const auto incomes = store->fetch<Income>();
    ASSERT_EQ(incomes.size(), 7U);
    // The first record to claim an identity keeps it; the duplicate that follows has to get
    // another.
    EXPECT_EQ(incomes[0]->identity(), good);
    EXPECT_EQ(incomes[6]->identity(), other);
    QSet<QString> seen;
    for (const Income *r : incomes) {
        EXPECT_TRUE(ModelContext::isWellFormedIdentity(r->identity(), QStringLiteral("Income"))) << r->identity().toStdString();
        seen.insert(r->identity());
    }
    // Seven distinct identities for seven records, so replacements collide neither with each other
    // nor with the kept ones.
    EXPECT_EQ(seen.size(), 7);
}

// Gives each test a saved store on disk, an image of it, and valid bytes with different contents.
// The parameter picks the way of restoring.
class RestoreFailure : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("store.sqlite"));
        store = ModelContext::open(path, modelSchema());
        fillEveryKind(*store);
        fillMany(*store, 30);
        store->save();
        // Lets the change reports from filling the store go out now, so that a spy set up later
        // counts only what the restore causes.
        endTurn();
        before = storeImage(*store);

        // 60 records against the store's own contents, so a restore that went through by mistake
        // would show in the image.
        auto other = memoryStore();
        fillMany(*other, 60);
        incoming = SnapshotWriter::makeSnapshotData(*other, restoreClock);
    }

    /// The store, in memory and on disk, still holds exactly what it held.
    void expectUntouched()
    {
        // Memory is compared first, then the store is closed and opened again so that the second
        // comparison reads the file. Any raw pointer to the old store is dead after this call, so
        // tests set spies and hooks on the new one.
        EXPECT_EQ(storeImage(*store), before);
        EXPECT_EQ(leftovers(path), QStringList {});
        store.reset();
        store = ModelContext::open(path, modelSchema());
        EXPECT_EQ(storeImage(*store), before);
    }

    // Declared before the store, and so destroyed after it: the database is closed before its
    // directory is removed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<ModelContext> store;
    QStringList before;
    QByteArray incoming;
};

TEST_P(RestoreFailure, UndecodableBytesTouchNothing)
{
    QSignalSpy changes(store.get(), &ModelContext::recordsChanged);
    // Three ways to be undecodable: not JSON at all, an income without its title, and a date given
    // as a boolean.
    for (const QByteArray &bad : { QByteArray("not json"), QByteArray(R"({"incomes":[{"anchorDate":0}]})"),
                                   QByteArray(R"({"spending":[{"title":"t","date":true}]})") })
        EXPECT_THROW(restoreThe(GetParam(), bad, *store), BackupError);
    // Without this the count below would be zero even if a report were still waiting for the end
    // of the turn.
    endTurn();
    EXPECT_EQ(changes.count(), 0);
    expectUntouched();
}

TEST_P(RestoreFailure, AFailedWriteOrCommitLeavesTheStoreAsItWas)
{
    // 11 table deletions, then one insertion per record, then the commit.
    const int writes = 11 + 60;
    // Writes count from 0, so 0 to 10 are the deletions, 11 is the first insertion and 70 (writes
    // - 1) the last. -1 stands for the commit.
    for (int failAt : { 0, 1, 10, 11, 12, 40, writes - 1, -1 }) {
        SCOPED_TRACE(failAt);
        // Returning true makes that step fail. For -1 the hook ignores the index and fails only
        // the commit, when every record has already been written.
        store->setFaultHookForTesting([failAt](int index, bool commit) { return failAt < 0 ? commit : index == failAt; });
        QSignalSpy changes(store.get(), &ModelContext::recordsChanged);
        EXPECT_THROW(restoreThe(GetParam(), incoming, *store), StoreError);
        endTurn();
        EXPECT_EQ(changes.count(), 0);
        // Cleared before the store is checked and reopened, so the fault cannot reach anything but
        // the restore.
        store->setFaultHookForTesting({});
        expectUntouched();
    }
    // And without a fault the same bytes go in.
    QSignalSpy changes(store.get(), &ModelContext::recordsChanged);
    // Shows that the failures above came from the hook and not from the bytes, and that the store
    // still accepts a restore after eight failed ones.
    restoreThe(GetParam(), incoming, *store);
    endTurn();
    EXPECT_EQ(changes.count(), recordKindCount);
    EXPECT_EQ(store->records(RecordKind::SpendingRecord).size(), 15U);
}

TEST_P(RestoreFailure, AWriteFailingWhileTheRestIsStillReadLeavesTheStoreAsItWas)
{
    // Far more records than the reader hands over at a time, so it is still reading when the
    // early write fails.
    auto other = memoryStore();
    fillMany(*other, 20000);
    const QByteArray large = SnapshotWriter::makeSnapshotData(*other, restoreClock);
    // 11 is the very first insertion, right after the deletions; the other two fail later, but
    // still early among 20000 records.
    for (int failAt : { 11, 300, 5000 }) {
        SCOPED_TRACE(failAt);
        store->setFaultHookForTesting([failAt](int index, bool) { return index == failAt; });
        EXPECT_THROW(restoreThe(GetParam(), large, *store), StoreError);
        store->setFaultHookForTesting({});
        endTurn();
        expectUntouched();
    }
}

// Runs each TEST_P above once per way. The TEST_F tests below share the fixture but have no
// parameter, so they must not call GetParam() and start the background restore themselves.
INSTANTIATE_TEST_SUITE_P(Ways, RestoreFailure, ::testing::Values(Way::Here, Way::InTheBackground), wayName);

// A restore in the background reads and writes on threads of its own; the store takes the
// records it made in one turn of its own thread, and nothing of them before.
TEST_F(RestoreFailure, InTheBackgroundItIsReadAndWrittenElsewhereAndTakenInOneTurn)
{
    // The hook runs on the writing thread while the set belongs to this one, so both sides take
    // the lock.
    std::mutex mutex;
    std::set<QThread *> writers;
    // Never fails a write; it only notes which thread each one comes from.
    store->setFaultHookForTesting([&](int, bool) {
        const std::lock_guard lock(mutex);
        writers.insert(QThread::currentThread());
        return false;
    });
    QSignalSpy changes(store.get(), &ModelContext::recordsChanged);
    std::optional<ModelContext::BackgroundEnd> end;
    SnapshotRestore::restoreInBackground(*store, incoming, restoreClock.now(), {}, {},
                                         [&](const ModelContext::BackgroundEnd &e) {
                                             end = e;
                                             // Taken already, whole, and reported at the turn's end.
                                             EXPECT_EQ(store->records(RecordKind::SpendingRecord).size(), 15U);
                                             // The records are in place before the callback runs,
                                             // but the change reports are not out yet. Code in the
                                             // callback can read the new store, while listeners
                                             // hear of it later.
                                             EXPECT_EQ(changes.count(), 0);
                                         });
    // No events have been processed since the call, so the store must still show its old records,
    // however far the work has got.
    EXPECT_EQ(storeImage(*store), before);
    ASSERT_TRUE(waitForEnd(end).replaced);
    endTurn();
    EXPECT_EQ(changes.count(), recordKindCount);
    {
        const std::lock_guard lock(mutex);
        ASSERT_FALSE(writers.empty());
        // Not one write may have come from the store's own thread.
        EXPECT_FALSE(writers.contains(QThread::currentThread()));
    }
    // The hook refers to locals of this test, while the store belongs to the fixture and could
    // outlive them.
    store->setFaultHookForTesting({});
    const QStringList restored = storeImage(*store);
    store.reset();
    // The temporary context closes at the end of this statement, so the check for leftovers runs
    // with the file closed.
    EXPECT_EQ(storeImage(*ModelContext::open(path, modelSchema())), restored);
    EXPECT_EQ(leftovers(path), QStringList {});
}

// The records of a restore made elsewhere are refused when whoever asked no longer wants them.
TEST_F(RestoreFailure, InTheBackgroundAChangeOfMindRefusesIt)
{
    std::optional<ModelContext::BackgroundEnd> end;
    // The predicate answers false, meaning that the result is no longer wanted.
    SnapshotRestore::restoreInBackground(*store, incoming, restoreClock.now(), {}, [] { return false; },
                                         [&end](const ModelContext::BackgroundEnd &e) { end = e; });
    const ModelContext::BackgroundEnd ended = waitForEnd(end);
    EXPECT_FALSE(ended.replaced);
    // A refusal is not a failure: replaced is false and no exception is carried, which is how
    // restoreThe() tells the two apart.
    EXPECT_FALSE(ended.error);
    endTurn();
    expectUntouched();
}

// The store going away stops the work at once; the next open finds the store as it was and
// nothing the work left.
TEST_F(RestoreFailure, InTheBackgroundTheStoreGoingAwayStopsIt)
{
    auto other = memoryStore();
    fillMany(*other, 20000);
    const QByteArray large = SnapshotWriter::makeSnapshotData(*other, restoreClock);
    bool ended = false;
    SnapshotRestore::restoreInBackground(*store, large, restoreClock.now(), {}, {},
                                         [&ended](const ModelContext::BackgroundEnd &) { ended = true; });
    // Destroyed before this thread processes any event, so the store never gets a turn in which to
    // take the records.
    store.reset();
    // Lets tasks in the global pool finish before the file is opened again.
    QThreadPool::globalInstance()->waitForDone();
    // Gives a callback that was still queued its chance to run, so the flag below shows it was
    // dropped and not merely late.
    endTurn();
    EXPECT_FALSE(ended);
    // expectUntouched() starts with the open store, so it has to exist again first.
    store = ModelContext::open(path, modelSchema());
    expectUntouched();
}

// The restore writes each record while the rest of the text is still being read: whatever
// comes later (a list met again, a bad record, broken text), it ends exactly as a read of the
// whole text does, or fails with the reader's error and leaves the store as it was.
struct StreamCase {
    // Used in the test name, so it may hold only letters, digits and underscores and must be
    // unique.
    const char *name;
    QByteArray json;
};

// Prints just the name; GoogleTest's fallback would dump the raw bytes of the struct.
void PrintTo(const StreamCase &c, std::ostream *os)
{
    *os << c.name;
}

// `count` incomes under the identities first, first + 1, ...
QByteArray incomes(int first, int count)
{
    QByteArray out = "[";
    for (int i = first; i < first + count; ++i) {
        if (i > first)
            out += ',';
        // The number appears in hexadecimal in the identity, padded to 32 digits: 500 ends in 1f4
        // after 29 zeros. Ranges that overlap therefore share identities, as incomes(1, 1000) and
        // incomes(500, 3) do.
        out += "{\"title\":\"Доход " + QByteArray::number(i) + "\",\"anchorDate\":" + QByteArray::number(i)
            + ",\"id\":\"Income/" + QByteArray::number(i, 16).rightJustified(32, '0') + "\"}";
    }
    return out + "]";
}

class RestoreWhileReading : public ::testing::TestWithParam<std::tuple<StreamCase, Way>> {};

TEST_P(RestoreWhileReading, EndsAsTheWholeTextReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto store = ModelContext::open(dir.filePath(QStringLiteral("store.sqlite")), modelSchema());
    fillEveryKind(*store);
    store->save();
    endTurn();
    const QStringList before = storeImage(*store);

    const QByteArray &bytes = std::get<0>(GetParam()).json;
    const Way way = std::get<1>(GetParam());
    // Reading the whole text at once decides what is expected, so no case states whether it should
    // succeed or fail.
    auto read = SnapshotReader::readSnapshot(bytes, restoreClock);
    if (const auto *f = std::get_if<SnapshotReadFailure>(&read)) {
        // A plain try instead of EXPECT_THROW, because the message is compared as well. An
        // exception of another type escapes and fails the test.
        try {
            restoreThe(way, bytes, *store);
            ADD_FAILURE() << "restored bytes that do not read";
        } catch (const BackupError &e) {
            EXPECT_EQ(e.description(), SnapshotFormat::makeDecodeError(*f).description());
        }
        endTurn();
        EXPECT_EQ(storeImage(*store), before);
        return;
    }
    auto expected = memoryStore();
    // The expected store is built from the fully read snapshot, without the streaming path that is
    // being tested.
    SnapshotRestore::replaceAllData(*expected, std::get<Snapshot>(std::move(read)));
    restoreThe(way, bytes, *store);
    endTurn();
    EXPECT_EQ(storeImage(*store), storeImage(*expected));
    // Copied first, because the store is gone when the file is opened again.
    const QString path = store->path();
    store.reset();
    EXPECT_EQ(storeImage(*ModelContext::open(path, modelSchema())), storeImage(*expected));
}

// Nine texts in two ways make 18 tests. The runs of incomes put many records ahead of whatever
// changes the outcome. In the bad record case, chopped(1) takes off the closing bracket so that
// one more record can be added to the same list.
INSTANTIATE_TEST_SUITE_P(
    Texts, RestoreWhileReading,
    ::testing::Combine(::testing::Values(
        StreamCase { "many_records", "{\"incomes\":" + incomes(1, 1000) + "}" },
        StreamCase { "a_list_met_again_replaces_the_first", "{\"incomes\":" + incomes(1, 1000) + ",\"goals\":[],\"incomes\":"
                                                              + incomes(500, 3) + "}" },
        StreamCase { "a_list_met_again_as_null_leaves_none", "{\"incomes\":" + incomes(1, 1000) + ",\"incomes\":null}" },
        StreamCase { "a_list_met_again_as_a_number_fails", "{\"incomes\":" + incomes(1, 1000) + ",\"incomes\":5}" },
        StreamCase { "a_failed_list_met_again_whole", "{\"incomes\":[{\"anchorDate\":0}],\"incomes\":" + incomes(1, 700) + "}" },
        StreamCase { "a_bad_record_after_many", "{\"incomes\":" + incomes(1, 1000).chopped(1) + ",{\"anchorDate\":0}]}" },
        StreamCase { "a_bad_exported_at_after_many", "{\"incomes\":" + incomes(1, 1000) + ",\"exportedAt\":true}" },
        StreamCase { "broken_text_after_many", "{\"incomes\":" + incomes(1, 1000) + ",\"noteEvents\":[{\"title\":" },
        StreamCase { "text_after_the_value", "{\"incomes\":" + incomes(1, 1000) + "} x" }),
                       ::testing::Values(Way::Here, Way::InTheBackground)),
    [](const ::testing::TestParamInfo<std::tuple<StreamCase, Way>> &info) {
        // The bare name is the restore on this thread; the suffix keeps the background one
        // distinct.
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) == Way::Here ? "" : "_in_the_background");
    });

} // namespace
} // namespace tarvelo::test
