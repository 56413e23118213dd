/*
 * Exercises the record store through real SQLite files in a temporary directory: records are
 * inserted, edited, removed or replaced through a ModelContext, which is then closed and opened
 * again to compare what the file gives back. Between the steps a test may end the turn by hand,
 * run the event loop, make writes fail through a hook, or alter the file with a raw SQLite
 * connection or plain byte writes. Where a store must be refused, its hash is taken after the
 * damage and compared after the attempt. Record pointers belong to their context, so identities
 * and values are copied out before a context is closed. Further tests drive the text pool, the
 * identity parser and the instant column directly, without a file.
 */
#include "support/BlockingCall.h"
#include "support/StoreFixture.h"
#include "support/TestSupport.h"

#include "model/FixedExpense.h"
#include "model/Income.h"
#include "model/SavingsGoal.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSemaphore>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <thread>

#include <sqlite3.h>
#include <sys/stat.h>

namespace tarvelo {
namespace {

// A fixed instant in UTC on a whole second, so that expected values do not depend on the clock or
// the time zone of the run, and no sub-second part can be lost on the way through the file.
const QDateTime kNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// Builds a record that no store owns yet; insert() takes it over. The amount goes in as decimal
// text, so "0.1" does not pass through a binary float, and the parse result is dereferenced
// unchecked, so it must be a valid decimal. The budget category stays unset, which the round trip
// test relies on.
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

// A file that cannot be opened gives an empty array, while an existing file of no bytes gives the
// 32 bytes of a SHA-256 hash. Comparing two results therefore also notices a file that appeared or
// vanished in between.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Googletest builds a new fixture for each test, so each one starts with a directory of its own
// and no store in it. The directory outlives the contexts a test body holds as locals, which are
// closed before it is deleted.
class ModelContextTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("default.store")); }
    // Each call is a separate context on the same file. A test that wants to see what reached the
    // disk has to close the earlier context first, by leaving its block or by reset().
    std::unique_ptr<ModelContext> open() { return ModelContext::open(path(), modelSchema()); }
    /// Writes `count` spending records into the store and closes it, which folds its log into
    /// the file; gives the first record's identity.
    QString writeSpending(int count)
    {
        auto ctx = open();
        QString first;
        for (int i = 0; i < count; ++i) {
            const QString id = ctx->insert(spending(QStringLiteral("запись %1").arg(i), "12.5"))->identity();
            if (i == 0)
                first = id;
        }
        // The save is explicit so that a failure throws here; the context is closed as the
        // function returns. The returned text is a copy and stays usable after the records are
        // gone.
        ctx->save();
        return first;
    }
};

TEST_F(ModelContextTest, RoundTripAcrossReopenKeepsRecordsIdentitiesAndAmounts)
{
    // Declared outside the block because the record pointers end with the context that made them,
    // while the identities are needed to find the same records after the reopen.
    QStringList identities;
    {
        auto ctx = open();
        auto *a = ctx->insert(spending(QStringLiteral("Кофе"), "0.1"));
        // Twenty digits before the point and nine after it, 29 in all, which is more than a double
        // can hold. The exact text is expected back below, so any detour through floating point
        // would show.
        auto *b = ctx->insert(spending(QStringLiteral("Хлеб"), "12345678901234567890.123456789"));
        auto *goal = ctx->insert(SavingsGoal::create({ .title = QStringLiteral("Отпуск"),
                                                       .targetAmount = Decimal(100000),
                                                       .savedAmount = Decimal(0),
                                                       .plannedMonthly = Decimal(5000) },
                                                     kNow));
        // Makes the budget category present but empty, while the first record has none at all. The
        // two states must stay apart in the file: has_value() is expected to be false for the
        // first and true, with an empty text, for the second.
        b->setBudgetCategory(QString());
        identities << a->identity() << b->identity() << goal->identity();
        ctx->save();
    }
    auto ctx = open();
    auto records = ctx->fetch<SpendingRecord>();
    // An ASSERT rather than an EXPECT, since the lines below index into the vector and would read
    // past its end if records were missing.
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
    // The lookup by identity must give the very object the fetch gave, not an equal copy: pointers
    // are compared here.
    EXPECT_EQ(ctx->record(identities[0]), records[0]);
}

// Follows the turn from both sides: nothing is committed while it lasts, and ending it commits 50
// inserts, an edit, a removal and a record of another kind together. The reopen at the end checks
// that the file received the merged result.
TEST_F(ModelContextTest, ChangesOfOneTurnAreSavedInOneTransactionAndReportedOnce)
{
    auto ctx = open();
    QSignalSpy changed(ctx.get(), &ModelContext::recordsChanged);
    std::vector<SpendingRecord *> made;
    for (int i = 0; i < 50; ++i)
        made.push_back(ctx->insert(spending(QStringLiteral("r%1").arg(i), "1")));
    made[3]->setAmount(Decimal(7));
    // This record was inserted in the same turn, so its insert and its removal are both still
    // pending and it must not show up in the file: 50 inserted less this one gives the 49 expected
    // after the reopen.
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

    // The identity is copied before the reset below, which destroys the records that made points
    // to.
    const QString editedId = made[5]->identity();
    ctx.reset();
    auto reopened = open();
    EXPECT_EQ(reopened->fetch<SpendingRecord>().size(), 49u);
    EXPECT_EQ(reopened->find<SpendingRecord>(editedId)->title(), QStringLiteral("изменено"));
    // Index 3 is still r3, edited to 7 before its first save. r4 is gone, so r5 has moved up to
    // index 4, and its later title edit must not have sent it to the end.
    EXPECT_EQ(reopened->fetch<SpendingRecord>()[3]->amount(), Decimal(7));
    EXPECT_EQ(reopened->fetch<SpendingRecord>()[4]->identity(), editedId) << "updates keep the order";
}

// Passes one mixed list to remove() and checks three things apart: what is gone from memory at
// once, what belongs to another store and stays, and what the file holds after the turn's save and
// a reopen.
TEST_F(ModelContextTest, RemovesManyAtOnceWithTheirPendingChanges)
{
    auto ctx = open();
    std::vector<SpendingRecord *> made;
    for (int i = 0; i < 20; ++i)
        made.push_back(ctx->insert(spending(QStringLiteral("r%1").arg(i), "1")));
    auto *income = ctx->insert(Income::create({ .title = QStringLiteral("Зарплата"), .amount = Decimal(1000), .dayOfMonth = 5 }, kNow));
    ctx->save();
    // Index 2 is even, so this record is removed below while its edit is still unsaved. The
    // pending update must go with it, or the save would write a record that no longer exists.
    made[2]->setTitle(QStringLiteral("изменено и удалено"));
    auto *fresh = ctx->insert(spending(QStringLiteral("не сохранена"), "2")); // inserted this turn
    const QString keptId = made[1]->identity();
    const QString removedId = made[0]->identity();
    // A second store with a record of its own. Its pointer is put in the list to show that
    // remove() passes over records it does not own instead of deleting them.
    auto other = ModelContext::openInMemory(modelSchema());
    auto *foreign = other->insert(spending(QStringLiteral("чужая"), "3"));

    // Every even record, one twice, with an unsaved one, a record of another kind and records
    // that are not this store's to delete.
    std::vector<Record *> doomed { nullptr, foreign, fresh, income, made[0] };
    // Adds indices 0, 2, ... 18. Index 0 is already in the list, so the same pointer reaches
    // remove() twice in one call and must be taken out once.
    for (std::size_t i = 0; i < made.size(); i += 2)
        doomed.push_back(made[i]);
    ctx->remove(doomed);

    // Ten of the twenty saved records have an even index and go, and the unsaved one goes too,
    // which leaves the ten odd ones with r1 in front.
    EXPECT_EQ(ctx->fetch<SpendingRecord>().size(), 10u);
    EXPECT_TRUE(ctx->fetch<Income>().empty());
    EXPECT_EQ(ctx->record(removedId), nullptr);
    EXPECT_EQ(ctx->fetch<SpendingRecord>().front()->identity(), keptId) << "the rest keep their order";
    // Checked before the turn ends, because a removed record stays readable for the rest of its
    // turn and its pointer must not be used after that.
    EXPECT_TRUE(made[0]->isDeleted());
    EXPECT_TRUE(fresh->isDeleted());
    EXPECT_FALSE(foreign->isDeleted());
    EXPECT_EQ(other->fetch<SpendingRecord>().size(), 1u);
    test::endTurn();
    EXPECT_FALSE(ctx->hasChanges());

    ctx.reset();
    auto reopened = open();
    const auto left = reopened->fetch<SpendingRecord>();
    // The survivors are the odd records in their first order, so left[i] carries the title r(2i +
    // 1): r1 at index 0 and r19 at index 9.
    ASSERT_EQ(left.size(), 10u);
    for (std::size_t i = 0; i < left.size(); ++i)
        EXPECT_EQ(left[i]->title(), QStringLiteral("r%1").arg(2 * i + 1));
    EXPECT_TRUE(reopened->fetch<Income>().empty());
}

/// One change to a store, after which its instant column must still match its records.
struct ColumnStep {
    const char *name;
    // Takes the context pointer by reference so that a step can close the store and put a reopened
    // one in its place, and the list of records so that a step can rebuild it when the old objects
    // are gone.
    std::function<void(std::unique_ptr<ModelContext> &ctx, std::vector<SpendingRecord *> &made)> apply;
};

// Recomputes from the records what the column must hold and compares the two index by index, then
// does the same for a few time windows. The ASSERT leaves this helper alone; the calling loop goes
// on with its next step.
void expectColumnMatchesRecords(const ModelContext &ctx)
{
    const std::vector<Record *> &records = ctx.records(RecordKind::SpendingRecord);
    const std::span<const qint64> column = ctx.instantColumn(RecordKind::SpendingRecord).values();
    ASSERT_EQ(column.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const QDateTime &date = static_cast<const SpendingRecord *>(records[i])->date();
        // A record with an invalid date still has its place in the column, filled with noInstant.
        // Without it the indices of column and records would drift apart from that record on.
        EXPECT_EQ(column[i], date.isValid() ? date.toMSecsSinceEpoch() : noInstant) << "record " << i;
    }
    // Windows read through the column's blocks find what a look at every record finds.
    for (const auto &[fromHours, endHours] : { std::pair { -24 * 500, 24 * 500 }, std::pair { -3, 5 }, std::pair { 9, 11 } }) {
        // Windows are given in hours around kNow: 500 days to each side takes in the instants the
        // steps move 400 days back, and the narrow ones cut through the records. The 3600LL keeps
        // the product in 64 bits.
        const qint64 from = kNow.addSecs(fromHours * 3600LL).toMSecsSinceEpoch();
        const qint64 end = kNow.addSecs(endHours * 3600LL).toMSecsSinceEpoch();
        std::vector<const SpendingRecord *> expected;
        for (const Record *record : records) {
            const QDateTime &date = static_cast<const SpendingRecord *>(record)->date();
            // The window is half open: a record exactly at the start belongs to it, one exactly at
            // the end does not. Invalid dates belong to no window.
            if (date.isValid() && date.toMSecsSinceEpoch() >= from && date.toMSecsSinceEpoch() < end)
                expected.push_back(static_cast<const SpendingRecord *>(record));
        }
        std::vector<const SpendingRecord *> found;
        // The vectors are compared whole, so the records must come in store order and not just be
        // the same set.
        ctx.recordsBetween(from, end, found);
        EXPECT_EQ(found, expected) << "hours " << fromHours << " to " << endHours;
    }
    EXPECT_EQ(ctx.instantColumn(RecordKind::Income).size(), 0u) << "a kind without a date column";
}

// The column is read after every step, so each step meets it fresh and must keep it in step.
TEST_F(ModelContextTest, InstantColumnFollowsEveryChangeOfTheRecords)
{
    // Makes a record dated a number of hours from kNow, negative for the past. The date is set
    // before the insert, so the column meets it as part of a new record and not as an edit.
    const auto dated = [](const QString &title, qint64 hours) {
        std::unique_ptr<SpendingRecord> record = spending(title, "1");
        record->setDate(kNow.addSecs(hours * 3600));
        return record;
    };
    const ColumnStep steps[] = {
        { "inserted",
          [&](auto &ctx, auto &made) {
              // Dates run backwards through 10, 7, 4, 1, -2 and -5 hours, so insertion order and
              // date order disagree and the column cannot lean on sorted instants.
              for (int i = 0; i < 6; ++i)
                  made.push_back(ctx->insert(dated(QStringLiteral("r%1").arg(i), 10 - 3 * i)));
          } },
        { "two blocks and more inserted, one far back",
          [&](auto &ctx, auto &) {
              // These records are not added to made. With the six before them they make 146
              // instants, two blocks of 64 and 18 more. The one 400 days back is at index 6 + 70 =
              // 76, in the middle of the second block, whose other instants are recent.
              for (int i = 0; i < 140; ++i)
                  ctx->insert(dated(QStringLiteral("м%1").arg(i), i == 70 ? -24 * 400 : 20 + i));
          } },
        { "inserted under an invalid date",
          [&](auto &ctx, auto &made) {
              // Becomes made[6], because the 140 records of the step before were left out of the
              // list. The step that makes an invalid date valid counts on that index.
              std::unique_ptr<SpendingRecord> undated = spending(QStringLiteral("без даты"), "1");
              undated->setDate(QDateTime());
              made.push_back(ctx->insert(std::move(undated)));
          } },
        { "a date moved", [](auto &, auto &made) { made[1]->setDate(kNow.addDays(-400)); } },
        { "a date made invalid", [](auto &, auto &made) { made[2]->setDate(QDateTime()); } },
        { "an invalid date made valid", [](auto &, auto &made) { made[6]->setDate(kNow.addDays(3)); } },
        { "a field other than the date edited", [](auto &, auto &made) { made[3]->setTitle(QStringLiteral("т")); } },
        { "one removed from the middle", [](auto &ctx, auto &made) { ctx->remove(made[3]); } },
        { "several removed, one of them inserted in this turn",
          [&](auto &ctx, auto &made) {
              // The fresh record is removed with older ones before it was ever saved. Entries of
              // removed records stay in made, so after this step indices 0, 3 and 5 must not be
              // used until a later step rebuilds the list.
              SpendingRecord *fresh = ctx->insert(dated(QStringLiteral("свежая"), 1));
              ctx->remove(std::vector<Record *> { made[0], fresh, made[5] });
          } },
        { "inserted after the removals",
          [&](auto &ctx, auto &made) { made.push_back(ctx->insert(dated(QStringLiteral("после"), -2))); } },
        { "replaced by a pull",
          [&](auto &ctx, auto &made) {
              // Four records at 0, 5, 10 and 15 hours, given without an identity so that the store
              // chooses one for each.
              std::vector<ModelContext::Replacement> replacements;
              for (int i = 0; i < 4; ++i)
                  replacements.push_back({ dated(QStringLiteral("п%1").arg(i), 5 * i), {} });
              ctx->replaceAll(std::move(replacements));
              // The pull puts new objects in place of the old ones, so the old pointers are
              // dropped and the list is filled again from the store. The next step edits made[2]
              // of the new list.
              made.clear();
              for (Record *record : ctx->records(RecordKind::SpendingRecord))
                  made.push_back(static_cast<SpendingRecord *>(record));
          } },
        { "a date moved after the pull", [](auto &, auto &made) { made[2]->setDate(kNow.addDays(-1)); } },
        { "reopened from the file",
          [&](auto &ctx, auto &made) {
              // Saved and closed before the file is opened again, so that the new context builds
              // its column from the rows alone. The pointers in made die with the old context and
              // are collected anew.
              ctx->save();
              ctx.reset();
              made.clear();
              ctx = open();
              for (Record *record : ctx->records(RecordKind::SpendingRecord))
                  made.push_back(static_cast<SpendingRecord *>(record));
          } },
        // The column the load made is kept in step like any other.
        { "inserted after reopening", [&](auto &ctx, auto &) { ctx->insert(dated(QStringLiteral("н"), -30)); } },
        { "a date moved after reopening", [](auto &, auto &made) { made[0]->setDate(kNow.addDays(-2)); } },
        { "one removed after reopening", [](auto &ctx, auto &made) { ctx->remove(made[1]); } },
    };
    std::unique_ptr<ModelContext> ctx = open();
    std::vector<SpendingRecord *> made;
    for (const ColumnStep &step : steps) {
        // Names the step in each failure reported by the helper, whose own line numbers are the
        // same for every step.
        SCOPED_TRACE(step.name);
        step.apply(ctx, made);
        expectColumnMatchesRecords(*ctx);
    }
    // The pull left four records and the reopen kept them; one was then inserted and one removed,
    // which makes four again.
    EXPECT_EQ(ctx->instantColumn(RecordKind::SpendingRecord).size(), 4u);
}

// The load may run on another thread, but the context that comes out must belong to the caller.
// That is checked by its thread, and by letting the end of a turn and a retried save happen
// through the event loop of this thread.
TEST_F(ModelContextTest, AStoreOpenedInTheBackgroundBelongsToTheThreadThatAskedAndSavesThere)
{
    QString id;
    {
        auto ctx = open();
        id = ctx->insert(spending(QStringLiteral("кофе"), "150"))->identity();
        ctx->save();
    }
    // get() blocks until the load is done and rethrows its StoreError, if any, which the last
    // check of this test uses.
    std::unique_ptr<ModelContext> ctx = ModelContext::openInBackground(path(), modelSchema()).get();
    EXPECT_EQ(ctx->thread(), QThread::currentThread());
    ASSERT_NE(ctx->find<SpendingRecord>(id), nullptr);
    EXPECT_EQ(ctx->instantColumn(RecordKind::SpendingRecord).size(), 1u);

    // The end of the turn and the retry of a failed save both run on this thread.
    int commits = 0;
    // The hook fails a write by returning true. The && counts commits alone, and the old value is
    // compared, so the first commit fails and later ones go through.
    ctx->setFaultHookForTesting([&commits](int, bool commit) { return commit && commits++ == 0; });
    const QString tea = ctx->insert(spending(QStringLiteral("чай"), "90"))->identity();
    // Waiting this way keeps the event loop running, which the end of the turn and the retry need.
    // The count becomes 1 at the retry, because a failed commit is not counted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ctx->commitCount() == 1; }, 5000));
    ctx.reset();
    EXPECT_NE(open()->find<SpendingRecord>(tea), nullptr);

    // The open's refusal arrives through the future.
    QFile foreign(dir.filePath(QStringLiteral("foreign.store")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // A page's worth of the letter x has no SQLite header, so the open refuses it, and the refusal
    // must come out of get() and not be lost on the other thread.
    foreign.write(QByteArray(4096, 'x'));
    foreign.close();
    EXPECT_THROW(ModelContext::openInBackground(foreign.fileName(), modelSchema()).get(), StoreError);
}

// A background open gives its records out before the page check has spoken. This test shows what
// that means for a damaged file: reading works, while each way of writing ends in a StoreError and
// the bytes stay the same.
TEST_F(ModelContextTest, AStoreOpenedInTheBackgroundHandsOutItsRecordsButWritesNothingOnceItsPagesAreFoundDamaged)
{
    const QString first = writeSpending(2000);
    test::damageIdentityIndex(path(), "SpendingRecord");
    // Hashed after the damage was done, so the comparisons below look for writes by the store and
    // not for the damage itself.
    const QByteArray before = fileHash(path());

    std::unique_ptr<ModelContext> ctx = ModelContext::openInBackground(path(), modelSchema()).get();
    ASSERT_NE(ctx->find<SpendingRecord>(first), nullptr); // the load reads no index
    ctx->insert(spending(QStringLiteral("чай"), "90"));
    try {
        ctx->save();
        // Records the failure without leaving the test, so the checks after the catch still run.
        ADD_FAILURE() << "a damaged store was written";
    } catch (const StoreError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("damaged"))) << e.message().toStdString();
    }
    // The refused save must not drop the insert: the change is still pending in memory, and the
    // later calls are refused with it still there.
    EXPECT_TRUE(ctx->hasChanges());
    EXPECT_THROW(ctx->confirmPages(), StoreError);
    EXPECT_THROW(ctx->replaceAll({}), StoreError);
    ctx.reset(); // the save at closing is refused too
    EXPECT_EQ(fileHash(path()), before);
    // Opened in the foreground, nothing is handed out.
    EXPECT_THROW(open(), StoreError);
    EXPECT_EQ(fileHash(path()), before);
}

/// The store file with its log and the log's index, each hashed; empty for a missing one.
std::array<QByteArray, 3> storeFiles(const QString &path)
{
    return { fileHash(path), fileHash(path + QStringLiteral("-wal")), fileHash(path + QStringLiteral("-shm")) };
}

/// A way to meet a store: opened in the foreground or the background, confirmed or not; `look`
/// sees the store once it is opened.
struct StoreMeeting {
    using Look = std::function<void(const ModelContext &)>;
    // Shown in the trace of a failure, so that it is clear which way of meeting the store went
    // wrong.
    const char *name;
    std::function<void(const QString &path, const Look &look)> meet; ///< throws the refusal, if any
    // False for a way that closes the store before it learned whether the pages are sound. Such a
    // way may end without an exception on a damaged store, while the others have to throw.
    bool asksTheVerdict = true;
};

// The ways differ in when the page check has its say: within open(), at confirmPages(), never
// asked for, or at the first save. Both tests below run through all of them, so a new way of
// opening a store belongs in this list.
const StoreMeeting kMeetings[] = {
    { "opened", [](const QString &path, const StoreMeeting::Look &look) { look(*ModelContext::open(path, modelSchema())); } },
    { "opened_in_the_background_and_confirmed",
      [](const QString &path, const StoreMeeting::Look &look) {
          auto ctx = ModelContext::openInBackground(path, modelSchema()).get();
          look(*ctx);
          ctx->confirmPages();
      } },
    { "opened_in_the_background_and_closed_before_the_verdict",
      [](const QString &path, const StoreMeeting::Look &look) {
          // The context is a temporary that lives until the end of this statement: look() sees the
          // open store, and it is closed right after, with neither a confirmation nor a write in
          // between.
          look(*ModelContext::openInBackground(path, modelSchema()).get());
      },
      false },
    { "opened_in_the_background_and_written",
      [](const QString &path, const StoreMeeting::Look &look) {
          auto ctx = ModelContext::openInBackground(path, modelSchema()).get();
          look(*ctx);
          // The insert gives save() something to write, so this way has to learn the verdict on
          // the pages before its save can succeed.
          ctx->insert(spending(QStringLiteral("чай"), "90"));
          ctx->save();
      } },
};

// A write killed before its checkpoint leaves frames in the log. Until the page check has
// spoken, and after it refused the store, nothing may fold them into the file or rebuild their
// index: the three files stay as they were.
TEST_F(ModelContextTest, ADamagedStoreWithFramesInItsLogIsLeftByteForByte)
{
    for (const StoreMeeting &way : kMeetings) {
        SCOPED_TRACE(way.name);
        // writeSpending() closes the store, which folds its log into the file, so the damage is
        // done to a complete file. The frames are put in the log afterwards, and the hashes are
        // taken last.
        writeSpending(2000);
        test::damageIdentityIndex(path(), "SpendingRecord");
        test::leaveFramesInLog(path(), QStringLiteral("из журнала"));
        const std::array<QByteArray, 3> before = storeFiles(path());

        try {
            // The look does nothing here; what matters is whether the meeting throws and what it
            // leaves on the disk.
            way.meet(path(), [](const ModelContext &) {});
            // Reached when nothing was thrown, which is allowed for the way that does not ask for
            // the verdict and is a failure for the others.
            EXPECT_FALSE(way.asksTheVerdict) << "a damaged store was taken";
        } catch (const StoreError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("damaged"))) << e.message().toStdString();
        }
        const std::array<QByteArray, 3> after = storeFiles(path());
        EXPECT_EQ(after[0], before[0]) << "the store file was written";
        EXPECT_EQ(after[1], before[1]) << "the log was written or removed";
        EXPECT_EQ(after[2], before[2]) << "the log's index was written or removed";
        // The empty suffix is the store file itself. All three go, so that the next way starts
        // from a new store and not from this damaged one.
        for (const char *suffix : { "", "-wal", "-shm" })
            QFile::remove(path() + QLatin1String(suffix));
    }
}

// Once its pages are known to be sound, a store whose log holds a killed write's frames reads
// them and folds them into the file when it closes, as ever.
TEST_F(ModelContextTest, ASoundStoreReadsTheFramesOfItsLogAndFoldsThemInOnClosing)
{
    for (const StoreMeeting &way : kMeetings) {
        SCOPED_TRACE(way.name);
        const QString first = writeSpending(2000);
        test::leaveFramesInLog(path(), QStringLiteral("из журнала"));
        // Taken while the new title exists in the log alone. Closing has to move it into the file,
        // so here, unlike in the test above, the hash must change.
        const QByteArray before = fileHash(path());

        // The ASSERT inside ends the lambda and not the test. Seeing the new title at this point
        // shows that the open context reads the log's frames on top of the file.
        EXPECT_NO_THROW(way.meet(path(), [&first](const ModelContext &ctx) {
            const SpendingRecord *record = ctx.find<SpendingRecord>(first);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->title(), QStringLiteral("из журнала"));
        }));
        EXPECT_NE(fileHash(path()), before);
        // SQLite removes the log and its index when the last connection closes after a complete
        // checkpoint, so their absence shows that the folding was finished.
        EXPECT_FALSE(QFile::exists(path() + QStringLiteral("-wal")));
        EXPECT_FALSE(QFile::exists(path() + QStringLiteral("-shm")));
        // With the log gone, the title can come from the store file alone, which shows that the
        // frames were folded in and not thrown away.
        auto ctx = open();
        const SpendingRecord *record = ctx->find<SpendingRecord>(first);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->title(), QStringLiteral("из журнала"));
        ctx.reset();
        for (const char *suffix : { "", "-wal", "-shm" })
            QFile::remove(path() + QLatin1String(suffix));
    }
}

// A write killed right after it started the emptied log afresh leaves a log header whose salts
// the index in -shm does not know yet: a connection that may not write can never read it.
TEST_F(ModelContextTest, AStoreWhoseLogAKilledWriteStartedAfreshOpens)
{
    const QString id = writeSpending(1);
    const QString wal = path() + QStringLiteral("-wal");
    QByteArray header;
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Without this setting SQLite would checkpoint and delete the log when this last
        // connection closes, and the killed write could not be staged.
        ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE \"SpendingRecord\" SET title = 'a'", nullptr, nullptr, nullptr), SQLITE_OK);
        QFile log(wal);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        // The header of a write-ahead log is its first 32 bytes, the salts among them. It is read
        // before the log is emptied, to be put back later with salts the index no longer expects.
        header = log.read(32);
        log.close();
        // Emptied: the index now expects a header with new salts.
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    }
    QFile log(wal);
    // Opening for writing alone truncates the file, so the log ends up as the old 32-byte header
    // with no frame after it.
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    ASSERT_EQ(log.write(header), 32);
    log.close();

    // Declared outside the macro, since ASSERT_NO_THROW puts its statement in a block of its own
    // and the context is needed after it.
    std::unique_ptr<ModelContext> ctx;
    ASSERT_NO_THROW(ctx = open());
    ASSERT_NE(ctx->find<SpendingRecord>(id), nullptr);
    // The checkpoint had moved this title into the file before the log was emptied, so the open
    // must find it there, whatever it makes of the lone header.
    EXPECT_EQ(ctx->find<SpendingRecord>(id)->title(), QStringLiteral("a"));
}

// Checks both directions: what the store gives out passes its own test of form, and texts that
// come close to an identity do not pass it.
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
    // Four digits are too few. The next one has the full 32, but some are capitals, and the digits
    // have to be lower case.
    EXPECT_FALSE(ModelContext::isWellFormedIdentity(QStringLiteral("Income/0123"), QStringLiteral("Income")));
    EXPECT_FALSE(ModelContext::isWellFormedIdentity(
        QStringLiteral("Income/0123456789ABCDEF0123456789abcdef"), QStringLiteral("Income")));
}

TEST_F(ModelContextTest, InsertUnderAGivenIdentityOnlyWhenFree)
{
    auto ctx = ModelContext::openInMemory(modelSchema());
    const QString wanted = QStringLiteral("SpendingRecord/0123456789abcdef0123456789abcdef");
    EXPECT_EQ(ctx->insertRecord(spending(QStringLiteral("a"), "1"), wanted)->identity(), wanted);
    // The identity is taken by now, so the insert still succeeds but under another one. A caller
    // that needs the identity it asked for has to compare the result.
    EXPECT_NE(ctx->insertRecord(spending(QStringLiteral("b"), "1"), wanted)->identity(), wanted);
    // The wish names another class, which a spending record cannot carry, so it is passed over.
    // left(7) takes just the length of "Income/".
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
    // The second case gives the length 16 explicitly so that the zero byte ending SQLite's magic
    // text is kept. With a hundred bytes of 0x01 after it, the file passes for a database by its
    // first bytes and by nothing else.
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
        // A log beside the file would mean that the refused open had begun to work on it as a
        // store.
        EXPECT_FALSE(QFile::exists(path() + QStringLiteral("-wal"))) << c.name;
    }
}

// A store that cannot be opened says what is wrong, so that the start can say it in words of
// its own; whatever is in the way is left as it was. SQLite opens the store's log, the log's
// index and its journal by name: a fifo in place of any of them held the open for good.
TEST_F(ModelContextTest, AStoreThatCannotBeOpenedSaysWhyAndStaysAsItWas)
{
    using Cause = StoreError::Cause;
    struct Case {
        const char *name;
        /// Puts the obstacle in place beside a sound store of one record at `path`.
        std::function<bool(const QString &path)> make;
        // The reason the refusal must give. Several obstacles share one reason, so it tells the
        // kind of trouble and not the exact obstacle.
        Cause cause;
    };
    // Builds a maker for each suffix. The suffix is captured as a pointer, which is enough because
    // it is given as a string literal, and literals live as long as the program.
    const auto fifoAt = [](const char *suffix) {
        return [suffix](const QString &p) {
            return ::mkfifo(QFile::encodeName(p + QLatin1String(suffix)).constData(), 0600) == 0;
        };
    };
    const Case cases[] = {
        { "read_only", [](const QString &p) { return QFile::setPermissions(p, QFileDevice::ReadOwner); }, Cause::ReadOnly },
        { "damaged",
          [](const QString &p) {
              test::damageIdentityIndex(p, "SpendingRecord");
              return true;
          },
          Cause::Damaged },
        { "not_a_database",
          [](const QString &p) {
              QFile f(p);
              return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(QByteArray("text\n").repeated(300)) > 0;
          },
          Cause::Damaged },
        { "another_applications_database",
          [](const QString &p) {
              // The store is deleted first, so SQLite creates a new database under its name. It is
              // perfectly readable but holds a foreign table, and must be told apart from a
              // damaged store.
              QFile::remove(p);
              sqlite3 *db = nullptr;
              sqlite3_open(QFile::encodeName(p).constData(), &db);
              const bool made = sqlite3_exec(db, "CREATE TABLE notes (body TEXT)", nullptr, nullptr, nullptr) == SQLITE_OK;
              sqlite3_close(db);
              return made;
          },
          Cause::NotAStore },
        { "fifo_as_the_store", [](const QString &p) { return QFile::remove(p) && ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
          Cause::NotAStore },
        { "fifo_as_the_log", fifoAt("-wal"), Cause::NotAStore },
        { "fifo_as_the_logs_index", fifoAt("-shm"), Cause::NotAStore },
        { "fifo_as_the_journal", fifoAt("-journal"), Cause::NotAStore },
        { "folder_as_the_log", [](const QString &p) { return QDir().mkdir(p + QStringLiteral("-wal")); }, Cause::NotAStore },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A directory for each case, because fifos, folders and changed permissions would
        // otherwise stand in the way of the next one.
        QTemporaryDir own;
        const QString store = own.filePath(QStringLiteral("default.store"));
        {
            // There is no save() here: closing the context writes the pending insert, so the case
            // starts from a store of one record.
            auto ctx = ModelContext::open(store, modelSchema());
            ctx->insert(spending(QStringLiteral("a"), "1"));
        }
        ASSERT_TRUE(c.make(store));
        // QDir::System makes the listing include fifos, which are neither files nor folders to Qt
        // and would be left out without it.
        const QStringList before = QDir(own.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        // A fifo is not hashed, since opening it to read would wait for a writer. The empty value
        // then switches off the comparison of bytes below.
        const QByteArray bytes = QFileInfo(store).isFile() ? fileHash(store) : QByteArray();
        // A fifo opened by name the usual way would hold the test for good: it fails instead.
        const auto refused = test::returnsWithin([store]() -> std::optional<StoreError> {
            try {
                ModelContext::open(store, modelSchema());
            } catch (const StoreError &e) {
                return e;
            }
            return std::nullopt;
        });
        // Two layers are unwrapped here: the outer one says whether the call came back in time,
        // the inner one whether it ended in a refusal.
        ASSERT_TRUE(refused);
        if (*refused) {
            EXPECT_EQ((*refused)->cause(), c.cause) << (*refused)->message().toStdString();
        } else {
            ADD_FAILURE() << "opened";
        }
        // The same names before and after show that the open neither created a log or journal nor
        // cleared the obstacle away.
        EXPECT_EQ(QDir(own.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
        if (!bytes.isEmpty()) {
            EXPECT_EQ(fileHash(store), bytes);
        }
    }
}

// A row whose identity is not one of its table's class is damage the open reports, naming the table.
TEST_F(ModelContextTest, RefusesAStoreWithAMalformedIdentity)
{
    // In order: capital digits, another class, two bytes of a non-ASCII letter after 30 digits,
    // too few digits, and no slash. The third and the last have the 47 bytes of a proper identity,
    // 14 + 1 + 32, so a test of length alone would let them through.
    const char *const uids[] = { "SpendingRecord/0123456789ABCDEF0123456789abcdef", "Income/0123456789abcdef0123456789abcdef",
                                 "SpendingRecord/0123456789abcdef0123456789abcd\xc3\xa9", "SpendingRecord/0123",
                                 "SpendingRecord0123456789abcdef0123456789abcdef0" };
    for (const char *uid : uids) {
        QFile::remove(path());
        {
            auto ctx = open();
            // Two records are stored and the second one alone is altered below, so the open has to
            // look beyond the first row to notice.
            ctx->insert(spending(QStringLiteral("a"), "1"));
            ctx->insert(spending(QStringLiteral("b"), "2"));
        }
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "UPDATE \"SpendingRecord\" SET uid = ? WHERE rowid = 2", -1, &s, nullptr);
        // SQLITE_STATIC tells SQLite not to copy the text, which holds because the literal
        // outlives the statement.
        sqlite3_bind_text(s, 1, uid, -1, SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        // The statement goes before the connection: sqlite3_close() refuses to close while a
        // prepared statement is left, and the open below would then meet a second connection.
        sqlite3_finalize(s);
        sqlite3_close(db);
        try {
            open();
            ADD_FAILURE() << uid;
        } catch (const StoreError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("SpendingRecord holds a malformed identity"))) << uid;
        }
    }
}

TEST_F(ModelContextTest, RefusesAStoreOfAnotherSchemaVersionWithoutTouchingIt)
{
    // Creates the store and closes it at once, so the block below already works on an existing
    // file.
    open().reset();
    {
        auto ctx = open();
        ctx->insert(spending(QStringLiteral("a"), "1"));
    }
    // A copy of the real schema with a different version and nothing else changed, so the refusal
    // can come from the version alone.
    Schema other = modelSchema();
    other.version = QStringLiteral("2.0.0");
    const QByteArray before = fileHash(path());
    try {
        ModelContext::open(path(), other);
        FAIL() << "opened a store of another version";
    } catch (const StoreError &e) {
        // The caller asked for 2.0.0, so finding 1.0.0 in the message means that it names the
        // version the file was written with.
        EXPECT_TRUE(e.message().contains(QStringLiteral("1.0.0")));
    }
    EXPECT_EQ(fileHash(path()), before);
}

// Makes the replacement fail at several points and expects the old record each time, then lets the
// same replacement through and checks it in memory and after a reopen.
TEST_F(ModelContextTest, ReplaceAllIsAllOrNothing)
{
    auto ctx = open();
    auto *old = ctx->insert(spending(QStringLiteral("старая"), "5"));
    const QString oldId = old->identity();
    ctx->save();

    // A function and not a vector, because replaceAll() takes the records over: each attempt,
    // failed or not, needs a new set.
    auto replacements = [] {
        std::vector<ModelContext::Replacement> r;
        for (int i = 0; i < 5; ++i)
            r.push_back({ spending(QStringLiteral("новая %1").arg(i), "2"),
                          QStringLiteral("SpendingRecord/%1").arg(i, 32, 10, QLatin1Char('0')) });
        // Asks for the identity already given to the first of the five. The number is padded with
        // zeros to 32 digits, so 0 becomes 32 zeros and 3 becomes 31 zeros and a 3, which are
        // valid hex digits.
        r.push_back({ spending(QStringLiteral("дубликат"), "3"), QStringLiteral("SpendingRecord/%1").arg(0, 32, 10, QLatin1Char('0')) });
        return r;
    };
    // A failure at any write, or at the commit, leaves everything as it was.
    for (int failAt : { 0, 3, 12, -1 }) {
        // With 0, 3 or 12 the write of that index fails; -1 matches no index and fails the commit
        // instead, when everything else has already been written.
        ctx->setFaultHookForTesting([failAt](int index, bool commit) { return failAt < 0 ? commit : index == failAt; });
        EXPECT_THROW(ctx->replaceAll(replacements()), StoreError) << failAt;
        ASSERT_EQ(ctx->fetch<SpendingRecord>().size(), 1u);
        EXPECT_EQ(ctx->fetch<SpendingRecord>()[0]->identity(), oldId);
    }
    // An empty function takes the hook away. Left in place, its last form would go on failing
    // commits.
    ctx->setFaultHookForTesting({});
    ctx->replaceAll(replacements());
    auto now = ctx->fetch<SpendingRecord>();
    ASSERT_EQ(now.size(), 6u);
    EXPECT_EQ(now[0]->identity(), QStringLiteral("SpendingRecord/%1").arg(0, 32, 10, QLatin1Char('0')));
    // Both asked for the same identity and the first in the list got it. The later one is kept
    // under a new identity and not dropped, which is why six records are expected.
    EXPECT_NE(now[5]->identity(), now[0]->identity()) << "a taken identity gets a fresh one";
    EXPECT_EQ(ctx->record(oldId), nullptr);

    ctx.reset();
    auto reopened = open();
    EXPECT_EQ(reopened->fetch<SpendingRecord>().size(), 6u);
}


// What changes while a replacement is made elsewhere, from the watch's start on, goes over into
// the new content as it is at the swap: a changed record in place of the new content's record
// of its identity, or added when the new content lacks it; an inserted one added; a deleted one
// taken out. The work is made once, and the file holds the same as memory afterwards.
TEST_F(ModelContextTest, ChangesMadeWhileAReplacementIsMadeElsewhereGoOverIntoIt)
{
    auto ctx = open();
    Record *changed = ctx->insert(spending(QStringLiteral("правлю"), "1"));
    Record *deleted = ctx->insert(spending(QStringLiteral("удаляю"), "2"));
    auto *onlyHere = ctx->insert(spending(QStringLiteral("только здесь"), "3"));
    ctx->insert(spending(QStringLiteral("не трогаю"), "4"));
    ctx->save();
    const QString changedId = changed->identity();
    const QString deletedId = deleted->identity();
    const QString onlyHereId = onlyHere->identity();

    // The watch starts before the edit on the next line, and the replacement starts after it.
    // Passing the watch along is what lets that early edit be carried over as well.
    const std::shared_ptr<const ModelContext::ChangeWatch> since = ctx->watchChanges();
    static_cast<SpendingRecord *>(changed)->setTitle(QStringLiteral("правка до начала"));
    std::atomic<int> rounds = 0;
    // The two semaphores fix the order between the threads: making tells this thread that the work
    // has begun, and go holds the work back until the edits below are done. Without them the edits
    // could fall before the start or after the swap.
    QSemaphore making;
    QSemaphore go;
    std::optional<ModelContext::BackgroundEnd> end;
    ctx->replaceAllInBackground(
        [&](ModelContext::ReplacementFeed &feed) {
            ++rounds;
            making.release();
            go.acquire();
            std::vector<ModelContext::Replacement> theirs;
            // Their content knows the changed and the deleted record by identity and adds a new
            // one. The other two local records are missing from it: the edited one must come back
            // as a carried change, the untouched one must go.
            theirs.push_back({ spending(QStringLiteral("с сервера"), "10"), changedId });
            theirs.push_back({ spending(QStringLiteral("с сервера"), "20"), deletedId });
            theirs.push_back({ spending(QStringLiteral("новая с сервера"), "30"), {} });
            feed.put(std::move(theirs));
        },
        since, {}, [&end](const ModelContext::BackgroundEnd &e) { end = e; });
    making.acquire();
    static_cast<SpendingRecord *>(changed)->setAmount(*Decimal::parse(std::string_view("5")));
    ctx->remove(deleted);
    onlyHere->setTitle(QStringLiteral("моя правка"));
    ctx->insert(spending(QStringLiteral("добавлена"), "7"));
    // Inserted and removed within one turn, so it must leave no trace in the new content.
    ctx->remove(ctx->insert(spending(QStringLiteral("добавлена и удалена"), "8")));
    // Ends the turn while the work is still held, so these changes have been saved to the old
    // content by the time it goes on.
    test::endTurn();
    go.release();
    // Runs the event loop until the end is reported. The limit is generous, so that a slow machine
    // does not fail the test.
    ASSERT_TRUE(QTest::qWaitFor([&end] { return end.has_value(); }, 120000));
    EXPECT_TRUE(end->replaced);
    EXPECT_FALSE(end->error);
    // Five records were touched since the watch began: the changed one, the deleted one, the one
    // found only here, the added one, and the one added and removed again.
    EXPECT_EQ(end->carried, 5U);
    EXPECT_EQ(rounds, 1);

    // Sorted, because the test is about which records there are and with what values, not about
    // where carried ones are placed.
    const auto titles = [](const ModelContext &store) {
        QStringList out;
        for (const SpendingRecord *r : store.fetch<SpendingRecord>())
            out << r->title() + QLatin1Char(' ') + r->amount().toString();
        out.sort();
        return out;
    };
    // The changed record comes through as it was here, with the title from before the start and
    // the amount 5, not with the 10 that came from the other side. The untouched record of amount
    // 4 is gone.
    const QStringList expected { QStringLiteral("добавлена 7"), QStringLiteral("моя правка 3"),
                                 QStringLiteral("новая с сервера 30"), QStringLiteral("правка до начала 5") };
    EXPECT_EQ(titles(*ctx), expected);
    ASSERT_NE(ctx->find<SpendingRecord>(changedId), nullptr);
    EXPECT_EQ(ctx->find<SpendingRecord>(changedId)->title(), QStringLiteral("правка до начала"));
    EXPECT_NE(ctx->find<SpendingRecord>(onlyHereId), nullptr);
    EXPECT_EQ(ctx->record(deletedId), nullptr);
    test::endTurn();
    // Carrying the changes over must not leave them pending, or they would be written a second
    // time.
    EXPECT_FALSE(ctx->hasChanges());
    ctx.reset();
    EXPECT_EQ(titles(*open()), expected);
}

// What a replacement elsewhere makes its records of (a pull's snapshot text, as large as the
// household) goes once they are written into the new file, and before they are made again from
// its rows, as an open makes them: the two never stand side by side. In memory as on disk.
TEST_F(ModelContextTest, AReplacementElsewhereLetsItsSourceGoBeforeItMakesTheRecordsOfTheNewFile)
{
    for (const bool inMemory : { false, true }) {
        SCOPED_TRACE(inMemory ? "in memory" : "on disk");
        auto ctx = inMemory ? ModelContext::openInMemory(modelSchema()) : open();
        ctx->insert(spending(QStringLiteral("прежняя"), "1"));
        ctx->save();
        // Stands in for the data a replacement is made from. It is moved into the function below,
        // which becomes its sole owner, so the weak pointer expires when the store lets go of that
        // function.
        auto source = std::make_shared<int>(0);
        const std::weak_ptr<int> held = source;
        std::vector<bool> goneWhenMade;
        // The observer is set on the class and not on this context, and it refers to locals of
        // this loop. It has to be taken away again before they end, which happens right after the
        // wait.
        ModelContext::setLoadObserverForTesting([&held, &goneWhenMade] { goneWhenMade.push_back(held.expired()); });
        std::optional<ModelContext::BackgroundEnd> end;
        ctx->replaceAllInBackground(
            [source = std::move(source)](ModelContext::ReplacementFeed &feed) {
                std::vector<ModelContext::Replacement> theirs;
                theirs.push_back({ spending(QStringLiteral("новая"), "2"), {} });
                theirs.push_back({ spending(QStringLiteral("ещё одна"), "3"), {} });
                feed.put(std::move(theirs));
            },
            {}, {}, [&end](const ModelContext::BackgroundEnd &e) { end = e; });
        ASSERT_TRUE(QTest::qWaitFor([&end] { return end.has_value(); }, 120000));
        ModelContext::setLoadObserverForTesting({});
        EXPECT_TRUE(end->replaced);
        // One entry means that the records were loaded once, and true means that the source was
        // already gone at that moment.
        EXPECT_EQ(goneWhenMade, std::vector<bool> { true });
        QStringList titles;
        for (const SpendingRecord *r : ctx->fetch<SpendingRecord>())
            titles << r->title() + QLatin1Char(' ') + r->amount().toString();
        EXPECT_EQ(titles, (QStringList { QStringLiteral("новая 2"), QStringLiteral("ещё одна 3") }));
    }
}

// A replacement writes through the rollback journal when it can have the file to itself, and
// the store is back on its write-ahead log afterwards, whatever another program is doing.
TEST_F(ModelContextTest, ReplaceAllLeavesTheStoreOnItsLog)
{
    const auto journalMode = [](sqlite3 *db) {
        sqlite3_stmt *s = nullptr;
        QString mode;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return mode;
    };
    // Gives -1 when the query fails, so a failure cannot be mistaken for an empty table.
    // Finalizing a statement that was never prepared is a harmless no-op.
    const auto count = [](sqlite3 *db) {
        sqlite3_stmt *s = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM \"SpendingRecord\"", -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        return n;
    };
    struct Case {
        const char *name;
        const char *otherHolds; ///< what another connection runs and keeps open; null: none
    };
    // The second case leaves an idle connection, as its query ends at once. The third keeps its
    // BEGIN open after the count, so it goes on holding a read transaction while the replacement
    // is written.
    const Case cases[] = {
        { "alone", nullptr },
        { "another connection open", "SELECT 1" },
        { "another connection reading", "BEGIN; SELECT count(*) FROM \"SpendingRecord\"" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        auto ctx = open();
        ctx->insert(spending(QStringLiteral("старая"), "5"));
        ctx->save();
        sqlite3 *other = nullptr;
        if (c.otherHolds) {
            ASSERT_EQ(sqlite3_open_v2(path().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, c.otherHolds, nullptr, nullptr, nullptr), SQLITE_OK);
        }
        std::vector<ModelContext::Replacement> pulled;
        for (int i = 0; i < 3; ++i)
            pulled.push_back({ spending(QStringLiteral("новая %1").arg(i), "2"), {} });
        EXPECT_NO_THROW(ctx->replaceAll(std::move(pulled)));
        EXPECT_EQ(ctx->fetch<SpendingRecord>().size(), 3u);
        if (other) {
            // Ends the read transaction, so that the count after it starts a new one and sees the
            // replaced rows. For the idle connection there is nothing to commit, and the error
            // that gives is ignored.
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            EXPECT_EQ(count(other), 3);
            sqlite3_close(other);
        }
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        // Write-ahead logging is recorded in the file itself, so a new connection that sets
        // nothing reports the mode the store was left in.
        EXPECT_EQ(journalMode(db), QStringLiteral("wal"));
        EXPECT_EQ(count(db), 3);
        sqlite3_close(db);
        ctx.reset();
        EXPECT_EQ(open()->fetch<SpendingRecord>().size(), 3u);
        // The store file itself is removed at the top of the loop; this clears what may lie beside
        // it under the same name.
        for (const char *suffix : { "-wal", "-shm", "-journal" })
            QFile::remove(path() + QLatin1String(suffix));
    }
}

// Equal texts of many records share one buffer: at load, at insertion, on assignment and
// after a replacement; a text that differs keeps its own value.
TEST_F(ModelContextTest, EqualTextsShareOneBuffer)
{
    // Equal text is not enough: the data pointers have to be the same, which for QString means
    // that both refer to one shared buffer.
    auto sameBuffer = [](const QString &a, const QString &b) { return a == b && a.constData() == b.constData(); };
    auto make = [](int i) {
        // Built afresh each time, so nothing is shared before the store shares it.
        return SpendingRecord::create({ .title = QStringLiteral("Кофе %1").arg(i % 2),
                                        .amount = Decimal(1),
                                        .date = kNow,
                                        .category = QStringLiteral("Е") + QStringLiteral("да"),
                                        .budgetCategory = QStringLiteral("Е") + QStringLiteral("да"),
                                        .note = QStringLiteral("budget:") + QStringLiteral("Еда") },
                                      kNow);
    };
    {
        auto ctx = open();
        auto *a = ctx->insert(make(0));
        auto *b = ctx->insert(make(1));
        auto *c = ctx->insert(make(2));
        EXPECT_TRUE(sameBuffer(a->category(), b->category()));
        // The category of one record and the budget category of another share a buffer too, so the
        // pool spans fields and is not kept for each of them.
        EXPECT_TRUE(sameBuffer(a->category(), *b->budgetCategory()));
        EXPECT_TRUE(sameBuffer(a->note(), c->note()));
        EXPECT_TRUE(sameBuffer(a->title(), c->title()));
        EXPECT_NE(a->title(), b->title());

        // Joined from two parts at run time, so the text arrives in a buffer of its own. Sharing
        // it with the first record's title can then come from the assignment alone.
        b->setTitle(QStringLiteral("Кофе ") + QStringLiteral("0"));
        EXPECT_TRUE(sameBuffer(a->title(), b->title()));
        b->setBudgetCategory(QStringLiteral("Ед") + QStringLiteral("а"));
        EXPECT_TRUE(sameBuffer(a->category(), *b->budgetCategory()));
        // The title has been shared with the second record since the step above. Setting it must
        // give this record another text and leave the shared buffer as it is.
        a->setTitle(QStringLiteral("Чай"));
        EXPECT_EQ(a->title(), QStringLiteral("Чай"));
        EXPECT_EQ(b->title(), QStringLiteral("Кофе 0"));
        ctx->save();
    }
    auto ctx = open();
    auto records = ctx->fetch<SpendingRecord>();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->title(), QStringLiteral("Чай"));
    // The second record was renamed to the title the third one had, so after the load these two
    // are equal and must share, while the first has its new title.
    EXPECT_TRUE(sameBuffer(records[1]->title(), records[2]->title()));
    EXPECT_TRUE(sameBuffer(records[0]->category(), records[2]->category()));
    EXPECT_TRUE(sameBuffer(records[0]->note(), records[1]->note()));

    std::vector<ModelContext::Replacement> pulled;
    for (int i = 0; i < 3; ++i)
        pulled.push_back({ make(i), {} });
    ctx->replaceAll(std::move(pulled));
    // Fetched again because the replacement made new objects. Their titles go by i % 2, so the
    // first and the third are equal and the second differs.
    records = ctx->fetch<SpendingRecord>();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(sameBuffer(records[0]->title(), records[2]->title()));
    EXPECT_TRUE(sameBuffer(records[0]->category(), *records[1]->budgetCategory()));
}

// Shows the rule behind forgetSingles(): a text met once is dropped from the pool, one met again
// stays with its buffer. That way texts that do not repeat do not pile up.
TEST(TextPoolTest, KeepsOnlyTextsSeenMoreThanOnce)
{
    TextPool pool;
    const QString first = pool.intern(QStringLiteral("Еда"));
    // Null and empty texts come back as empty and take no place in the pool, which is why its size
    // below is 2 and not more.
    EXPECT_EQ(pool.intern(QString()), QString());
    EXPECT_EQ(pool.intern(QStringLiteral("")), QString());
    pool.intern(QStringLiteral("Покупка 1"));
    // The second meeting. It returns the first buffer, and it also marks the text as repeated, so
    // it survives the clearing below.
    EXPECT_EQ(pool.intern(QStringLiteral("Е") + QStringLiteral("да")).constData(), first.constData());
    EXPECT_EQ(pool.size(), 2);
    pool.forgetSingles();
    EXPECT_EQ(pool.size(), 1);
    EXPECT_EQ(pool.intern(QStringLiteral("Е") + QStringLiteral("да")).constData(), first.constData());
    const QString again = QStringLiteral("Покупка ") + QStringLiteral("1");
    // The pool has forgotten this text, so the new string's own buffer becomes the pooled one. It
    // is built from two parts so that its buffer cannot be that of an earlier literal.
    EXPECT_EQ(pool.intern(again).constData(), again.constData()) << "a forgotten text is pooled anew";
}

// Texts read from a file are looked up by their bytes; they pool with the texts interned as
// texts, and count as repeated when met again either way.
TEST(TextPoolTest, PoolsTextsReadAsUtf8WithTheOthers)
{
    TextPool pool;
    const QByteArray food = QStringLiteral("Еда").toUtf8();
    const QString first = pool.internUtf8(food);
    EXPECT_EQ(first, QStringLiteral("Еда"));
    EXPECT_EQ(pool.internUtf8(QByteArray(food)).constData(), first.constData());
    EXPECT_EQ(pool.intern(QStringLiteral("Е") + QStringLiteral("да")).constData(), first.constData());
    EXPECT_TRUE(pool.internUtf8(QByteArrayView("", 0)).isEmpty());
    const QString coffee = pool.intern(QStringLiteral("Кофе"));
    EXPECT_EQ(pool.internUtf8(QStringLiteral("Кофе").toUtf8()).constData(), coffee.constData());
    // Keeping this string holds its buffer alive after the pool forgets it. The address therefore
    // cannot be reused for the new one, and comparing the two pointers at the end means something.
    const QString once = pool.internUtf8(QStringLiteral("Покупка 1").toUtf8());
    const QString bread = pool.internUtf8(QStringLiteral("Хлеб").toUtf8());
    EXPECT_EQ(pool.internUtf8(QStringLiteral("Хлеб").toUtf8()).constData(), bread.constData());
    pool.forgetSingles();
    EXPECT_EQ(pool.size(), 3) << "Еда, Кофе and Хлеб were met twice; Покупка 1 once";
    EXPECT_EQ(pool.intern(QStringLiteral("Хл") + QStringLiteral("еб")).constData(), bread.constData());
    EXPECT_EQ(pool.internUtf8(QStringLiteral("Кофе").toUtf8()).constData(), coffee.constData())
        << "the bytes are forgotten, the text is not";
    const QString again = pool.internUtf8(QStringLiteral("Покупка 1").toUtf8());
    EXPECT_NE(again.constData(), once.constData()) << "a forgotten text is pooled anew";
}

// Identities are looked up by class and digits; anything not an identity of a class finds nothing.
TEST_F(ModelContextTest, LooksUpIdentitiesByClassAndDigits)
{
    auto ctx = ModelContext::openInMemory(modelSchema());
    // The same 32 digits are used under two classes, so a lookup that dropped the class and went
    // by digits alone would find the wrong record.
    const QString digits = QStringLiteral("0123456789abcdef0123456789abcdef");
    auto *spent = ctx->insertRecord(spending(QStringLiteral("a"), "1"), QStringLiteral("SpendingRecord/") + digits);
    auto *income = ctx->insertRecord(
        Income::create({ .title = QStringLiteral("Зарплата"), .amount = Decimal(1000), .dayOfMonth = 5 }, kNow),
        QStringLiteral("Income/") + digits);
    EXPECT_EQ(income->identity(), QStringLiteral("Income/") + digits) << "the same digits under another class are free";
    EXPECT_EQ(ctx->record(QStringLiteral("SpendingRecord/") + digits), spent);
    EXPECT_EQ(ctx->record(QStringLiteral("Income/") + digits), income);
    // The identity exists but belongs to a record of another kind. The typed lookup must give null
    // and not cast the record to the wrong type.
    EXPECT_EQ(ctx->find<Income>(QStringLiteral("SpendingRecord/") + digits), nullptr);
    // Each text misses the form in one way: missing parts, capitals, a digit too few or too many,
    // an unknown class, a letter past f, a space, a non-ASCII character. All must give null, as an
    // unknown identity does.
    for (const char *wrong : { "", "SpendingRecord", "SpendingRecord/", "SpendingRecord/0123456789ABCDEF0123456789abcdef",
                               "SpendingRecord/0123456789abcdef0123456789abcde", "Spending/0123456789abcdef0123456789abcdef",
                               "SpendingRecord/0123456789abcdef0123456789abcdef0", "/0123456789abcdef0123456789abcdef",
                               "SpendingRecord/0123456789abcdef0123456789abcdeg", "SpendingRecord/0123456789abcdef 123456789abcdef",
                               "SpendingRecord/0123456789abcdef0123456789abcde\xe0" })
        EXPECT_EQ(ctx->record(QString::fromLatin1(wrong)), nullptr) << wrong;
    // The last letter is U+0430, whose low byte is 0x30, the code of the digit 0. Cutting
    // characters down to one byte before the check would take it for a valid digit.
    EXPECT_EQ(ctx->record(QStringLiteral("SpendingRecord/0123456789abcdef0123456789abcdeа")), nullptr)
        << "a Cyrillic letter is no hex digit";
}

// The load reads an identity's digits from the file's bytes eight at a time: every byte in every
// place is taken or refused exactly as the same digits in a text are.
TEST(RecordUuidTest, ReadsDigitsFromBytesAsFromText)
{
    const QByteArray digits = "0123456789abcdef0123456789abcdef";
    // All 32 places are tried with all 256 byte values, 8192 cases, so no position within a group
    // of eight can be treated differently from the others.
    for (int place = 0; place < 32; ++place) {
        for (int byte = 0; byte < 256; ++byte) {
            QByteArray bytes = digits;
            bytes[place] = char(byte);
            // Bytes from 128 up are not ASCII and have no text to compare with. For those the test
            // expects a plain refusal.
            const QString text = byte < 128 ? QString::fromLatin1(bytes) : QString();
            const std::optional<RecordUuid> fromBytes = RecordUuid::fromHex(QByteArrayView(bytes));
            if (byte < 128)
                EXPECT_EQ(fromBytes, RecordUuid::fromHex(QStringView(text))) << place << ' ' << byte;
            else
                EXPECT_FALSE(fromBytes) << place << ' ' << byte;
        }
    }
    // Different halves fix the order: the first sixteen digits go to high and the rest to low,
    // with the first digit of each half as its most significant.
    const std::optional<RecordUuid> read = RecordUuid::fromHex(QByteArrayView("fedcba98765432100123456789abcdef"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->high, 0xfedcba9876543210ULL);
    EXPECT_EQ(read->low, 0x0123456789abcdefULL);
}

// The load puts each column straight into its member: zeros, empty texts and the epoch come back
// as stored, apart from absent values.
TEST_F(ModelContextTest, ZerosEmptiesAndAbsentValuesComeBackAsStored)
{
    // The epoch is stored as 0 milliseconds, which must come back as a date and not be taken for a
    // missing one.
    const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    // Reads the fields through the specification of each record's entity, so a field added there
    // is compared as well, without a change to this test.
    const auto values = [](const ModelContext &ctx) {
        std::vector<FieldValue> all;
        for (RecordKind kind : { RecordKind::ShoppingItem, RecordKind::SavingsGoal, RecordKind::SpendingRecord })
            for (const Record *r : ctx.records(kind))
                for (const FieldSpec &f : r->entitySpec().fields)
                    all.push_back(f.read(*r));
        return all;
    };
    // Holds values and not records, so it can outlive the first context and be compared with what
    // the second one loads.
    std::vector<FieldValue> written;
    {
        auto ctx = open();
        ctx->insert(ShoppingItem::create({ .name = QString(), .purchasedAt = epoch }, kNow))->setQuantity(0);
        ctx->insert(ShoppingItem::create({ .name = QStringLiteral("Молоко"), .unitPrice = Decimal(0),
                                           .totalPrice = *Decimal::parse(std::string_view("-0.5")), .isPurchased = true,
                                           .budgetCategory = QStringLiteral("Еда") },
                                         kNow));
        ctx->insert(SavingsGoal::create({ .title = QStringLiteral("Отпуск"), .targetDate = epoch }, kNow));
        ctx->insert(SavingsGoal::create({ .title = QString(), .plannedMonthly = Decimal(0) }, kNow));
        auto *empty = ctx->insert(spending(QString(), "0"));
        empty->setBudgetCategory(QString());
        empty->setNote(QString());
        ctx->insert(spending(QStringLiteral("Кофе"), "0.1"))->setBudgetCategory(std::nullopt);
        // Taken before the store closes, from records that were built in memory and have not been
        // through the file yet.
        written = values(*ctx);
    }
    auto ctx = open();
    EXPECT_EQ(values(*ctx), written);
    // The two spending records were inserted as the empty one and then the one without a budget
    // category, so index 0 is present but empty and index 1 is absent.
    const auto *absent = ctx->fetch<SpendingRecord>().at(1);
    EXPECT_FALSE(absent->budgetCategory().has_value());
    const auto *present = ctx->fetch<SpendingRecord>().at(0);
    ASSERT_TRUE(present->budgetCategory().has_value());
    EXPECT_TRUE(present->budgetCategory()->isEmpty());
    const auto items = ctx->fetch<ShoppingItem>();
    EXPECT_EQ(items.at(0)->quantity(), 0);
    EXPECT_EQ(items.at(0)->purchasedAt(), std::optional<QDateTime>(epoch));
    EXPECT_FALSE(items.at(0)->unitPrice().has_value());
    EXPECT_EQ(items.at(1)->unitPrice(), std::optional<Decimal>(Decimal(0)));
    EXPECT_FALSE(items.at(1)->purchasedAt().has_value());
    EXPECT_EQ(ctx->fetch<SavingsGoal>().at(0)->targetDate(), std::optional<QDateTime>(epoch));
    EXPECT_EQ(ctx->fetch<SavingsGoal>().at(1)->plannedMonthly(), std::optional<Decimal>(Decimal(0)));
}

// A load places its records side by side in shared blocks of memory: deleting some of them,
// then the rest, then replacing everything, leaves the others whole and frees each block once
// (an address sanitizer run of this test sees every block freed, none twice).
TEST_F(ModelContextTest, RecordsOfALoadOutliveTheirNeighboursDeletion)
{
    constexpr int count = 30000; // more records than one block holds
    {
        auto ctx = open();
        for (int i = 0; i < count; ++i)
            ctx->insert(spending(QStringLiteral("Покупка %1").arg(i), "1.5"));
    }
    auto ctx = open();
    std::vector<SpendingRecord *> loaded = ctx->fetch<SpendingRecord>();
    ASSERT_EQ(loaded.size(), std::size_t(count));
    std::vector<Record *> odd;
    // Takes each second record, so the freed places lie between records that stay, right next to
    // them in the same blocks.
    for (int i = 1; i < count; i += 2)
        odd.push_back(loaded[std::size_t(i)]);
    ctx->remove(odd);
    // Made one by one and not by the load, so records of both origins are in the store when the
    // deletions go on.
    ctx->insert(spending(QStringLiteral("Новая"), "2"));
    test::endTurn();
    loaded = ctx->fetch<SpendingRecord>();
    // Half of the 30000 loaded records and the new one. The new one is last, so the loop below
    // stops before it and expects the title with number 2 * i at index i.
    ASSERT_EQ(loaded.size(), std::size_t(count / 2 + 1));
    for (int i = 0; i < count / 2; ++i)
        ASSERT_EQ(loaded[std::size_t(i)]->title(), QStringLiteral("Покупка %1").arg(2 * i));
    // This record is among those removed next, so it is deleted with a title edit still pending.
    loaded[0]->setTitle(QStringLiteral("Первая"));
    std::vector<Record *> first(loaded.begin(), loaded.begin() + count / 4);
    ctx->remove(first);
    test::endTurn();
    // The first 7500 of the remaining even records are gone, so the front is the one that stood at
    // index 7500, with the number 15000.
    EXPECT_EQ(ctx->fetch<SpendingRecord>().front()->title(), QStringLiteral("Покупка %1").arg(2 * (count / 4)));

    std::vector<ModelContext::Replacement> pulled;
    pulled.push_back({ spending(QStringLiteral("Одна"), "3"), QString() });
    ctx->replaceAll(std::move(pulled));
    test::endTurn();
    ASSERT_EQ(ctx->fetch<SpendingRecord>().size(), 1u);
    ctx.reset();
    EXPECT_EQ(open()->fetch<SpendingRecord>().front()->title(), QStringLiteral("Одна"));
}

// Identities are kept in an open-addressed table that closes the gap a removal leaves: after
// removals in any order every remaining identity is still found, and no removed one.
TEST_F(ModelContextTest, EveryIdentityIsFoundAfterOthersAreRemoved)
{
    // In memory, since the test is about the lookup table and needs no file.
    auto ctx = ModelContext::openInMemory(modelSchema());
    std::vector<Record *> records;
    for (int i = 0; i < 3000; ++i)
        records.push_back(ctx->insert(spending(QStringLiteral("a"), "1")));
    // Copied while all records are alive. After a turn has ended, the objects removed in it must
    // no longer be asked for their identity.
    std::vector<QString> identities;
    for (const Record *r : records)
        identities.push_back(r->identity());
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // The fixed seed repeats the same order on each run with the same standard library, so a
    // failure can be met again.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::vector<bool> removed(records.size());
    for (std::size_t step = 0; step < order.size(); ++step) {
        const std::size_t i = order[step];
        ctx->remove(records[i]);
        removed[i] = true;
        // Looking up all 3000 identities after each removal would be slow, so it is done at steps
        // 499, 999 and so on up to 2999, six times in all.
        if (step % 500 != 499)
            continue;
        for (std::size_t j = 0; j < records.size(); ++j)
            ASSERT_EQ(ctx->record(identities[j]), removed[j] ? nullptr : records[j]) << step << ' ' << j;
        // Ends the turn after the check, so removals are handled in batches of 500 and later ones
        // meet a table from which earlier records are fully gone.
        test::endTurn();
    }
    EXPECT_EQ(ctx->record(identities.front()), nullptr);
    // All records have been removed by now. The identity must be free again, and the lookup must
    // give the new object.
    auto *again = ctx->insertRecord(spending(QStringLiteral("b"), "2"), identities.front());
    EXPECT_EQ(ctx->record(identities.front()), again);
}

// A record object is told apart from a later one under its identity by its serial.
TEST_F(ModelContextTest, SerialsTellALaterRecordUnderTheSameIdentityApart)
{
    auto ctx = open();
    auto *first = ctx->insert(spending(QStringLiteral("a"), "1"));
    const QString identity = first->identity();
    const quint64 serial = first->serial();
    // Zero is not given to a stored record, so it can be told apart from any serial seen here.
    EXPECT_NE(serial, 0u);
    ctx->remove(first);
    EXPECT_TRUE(first->isDeleted()) << "still readable for the rest of the turn";
    EXPECT_EQ(first->identity(), identity);
    // Inserted in the same turn, while the removed object is still there. The identity is free as
    // soon as its record is removed, so the new one gets it, and the serial is what keeps the two
    // apart.
    auto *again = ctx->insertRecord(spending(QStringLiteral("a"), "1"), identity);
    EXPECT_EQ(again->identity(), identity);
    EXPECT_NE(again->serial(), serial);
    test::endTurn();

    std::vector<ModelContext::Replacement> pulled;
    pulled.push_back({ spending(QStringLiteral("a"), "1"), identity });
    ctx->replaceAll(std::move(pulled));
    auto *pulledRecord = ctx->find<SpendingRecord>(identity);
    ASSERT_NE(pulledRecord, nullptr);
    // The replaced object is still readable here because the turn has not ended, so its serial can
    // be compared and its deletion seen.
    EXPECT_NE(pulledRecord->serial(), again->serial());
    EXPECT_TRUE(again->isDeleted());
    test::endTurn();
    ctx.reset();
    EXPECT_EQ(open()->find<SpendingRecord>(identity)->title(), QStringLiteral("a"));
}

// Only this store writes its file, always with well-formed identities: a row with any other
// is a damaged file, refused as a whole and left as it is.
TEST_F(ModelContextTest, RefusesAFileWithAMalformedIdentity)
{
    const char *malformed[] = { "SpendingRecord/xyz", "Income/0123456789abcdef0123456789abcdef",
                                "SpendingRecord/0123456789ABCDEF0123456789ABCDEF", "" };
    for (const char *uid : malformed) {
        QFile::remove(path());
        {
            auto ctx = open();
            ctx->insert(spending(QStringLiteral("a"), "1"));
        }
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt *s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE \"SpendingRecord\" SET uid = ?", -1, &s, nullptr), SQLITE_OK);
        // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the binding does not
        // depend on how long uid lives.
        sqlite3_bind_text(s, 1, uid, -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
        sqlite3_close(db);
        // Taken after the raw connection has closed, so the altered row is counted in and a later
        // change can only come from the open.
        const QByteArray before = fileHash(path());
        try {
            open();
            ADD_FAILURE() << "opened a store holding " << uid;
        } catch (const StoreError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("SpendingRecord"))) << e.message().toStdString();
        }
        EXPECT_EQ(fileHash(path()), before) << uid;
    }
}
// Follows a failed save at the end of a turn: the change stays pending, the failure is reported
// and kept, and a retry that nothing else sets off commits it and clears the failure.
TEST_F(ModelContextTest, AnAutosaveThatFailsIsKeptAndCommittedOnTheRetry)
{
    auto ctx = open();
    QSignalSpy failed(ctx.get(), &ModelContext::saveFailed);
    QSignalSpy saved(ctx.get(), &ModelContext::saved);
    int commits = 0;
    // Fails the first commit and lets the later ones through; the writes before a commit are left
    // alone.
    ctx->setFaultHookForTesting([&commits](int, bool commit) { return commit && commits++ == 0; });
    const QString id = ctx->insert(spending(QStringLiteral("кофе"), "150"))->identity();
    // Delivers what is posted without running the event loop, so the failure can be looked at here
    // before the retry has had its chance.
    QCoreApplication::sendPostedEvents(); // the turn ends: the save fails
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(saved.size(), 0) << "nothing is reported saved before its commit";
    EXPECT_EQ(ctx->commitCount(), 0);
    EXPECT_TRUE(ctx->hasChanges());
    ASSERT_TRUE(ctx->saveFailure().has_value());
    // The message sent with the signal and the one kept for later reading have to be the same.
    EXPECT_EQ(ctx->saveFailure()->message(), failed.first().first().toString());

    // No further change: the retry alone commits it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ctx->commitCount() == 1; }, 5000));
    // One success and still one failure: the retry worked the first time and did not report the
    // old failure again.
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(failed.size(), 1);
    EXPECT_FALSE(ctx->hasChanges());
    EXPECT_FALSE(ctx->saveFailure().has_value());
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
        // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first
        // write, and this connection would hold nothing for the save to meet.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // Set after the lock is held. The loop below waits for it, so the save cannot slip in
        // before the other connection has locked the file.
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    while (!locked)
        std::this_thread::yield();
    ctx->insert(spending(QStringLiteral("b"), "2"));
    EXPECT_NO_THROW(ctx->save());
    // Joined before the test ends, because the thread refers to its locals and a std::thread that
    // is still joinable ends the program when destroyed.
    other.join();
    // One commit for each save: the wait for the lock must not show up as a failed save or an
    // additional commit.
    EXPECT_EQ(ctx->commitCount(), 2);
}

// Row numbers are the file's own business: one far past the count (another program's insert
// with an explicit rowid) must neither hang nor exhaust memory at the open.
TEST_F(ModelContextTest, OpensATableWhoseRowNumbersHaveAWideGap)
{
    QString ids[2];
    {
        auto ctx = open();
        ids[0] = ctx->insert(spending(QStringLiteral("первая"), "1"))->identity();
        ids[1] = ctx->insert(spending(QStringLiteral("вторая"), "2"))->identity();
    }
    // The numbers are 2 to the power 62 and 2 to the power 63 less 1, the largest row number
    // SQLite knows. A load that sized or stepped anything by row number would fail on either.
    for (const char *rowid : { "4611686018427387904", "9223372036854775807" }) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Moves the last row. On the second round that is the row already moved by the first, so
        // the table keeps two rows with one gap between them.
        const QByteArray sql = QByteArray("UPDATE \"SpendingRecord\" SET rowid = ") + rowid
            + " WHERE rowid = (SELECT max(rowid) FROM \"SpendingRecord\")";
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << rowid;
        sqlite3_close(db);
        auto reopened = open();
        EXPECT_EQ(reopened->fetch<SpendingRecord>().size(), 2u) << rowid;
        for (const QString &id : ids)
            EXPECT_NE(reopened->find<SpendingRecord>(id), nullptr) << rowid;
    }
}

TEST_F(ModelContextTest, AnEditOfARowDeletedByAnotherProgramIsKept)
{
    auto ctx = open();
    auto *record = ctx->insert(spending(QStringLiteral("было"), "1"));
    const QString id = record->identity();
    ctx->save();
    {
        sqlite3 *db = nullptr;
        // A second connection deletes the row while the context still holds its record and knows
        // nothing of the deletion.
        ASSERT_EQ(sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DELETE FROM \"SpendingRecord\"", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Updating a row that is gone would change nothing in SQL and raise no error. The edit must
    // still reach the file, which the reopen checks by identity and title.
    record->setTitle(QStringLiteral("стало"));
    ctx->save();
    ctx.reset();
    auto reopened = open();
    ASSERT_NE(reopened->find<SpendingRecord>(id), nullptr);
    EXPECT_EQ(reopened->find<SpendingRecord>(id)->title(), QStringLiteral("стало"));
}

/// A walk over an instant column and the indices it must visit.
struct InstantWindow {
    const char *name;
    std::vector<qint64> instants;
    // The first instant inside the window, in milliseconds since the epoch.
    qint64 fromMs;
    // The first instant past the window; an instant equal to it is not visited. An end at or
    // before the start makes the window empty.
    qint64 endMs;
    // Indices into instants in rising order, not sorted by time, as the walk follows the column.
    std::vector<std::size_t> visited;
};

// Googletest finds this function by its argument type and prints the name where it would otherwise
// dump the bytes of the struct.
void PrintTo(const InstantWindow &w, std::ostream *os)
{
    *os << w.name;
}

class InstantWindowTest : public ::testing::TestWithParam<InstantWindow> {};

// Fills a column one instant at a time and walks the window three times: as filled, after a
// retain() that drops nothing, and after one that drops the first instant. The last two show
// whether what the column keeps for its blocks follows the removal.
TEST_P(InstantWindowTest, VisitsExactlyTheInstantsInsideInOrder)
{
    const InstantWindow &w = GetParam();
    InstantColumn column;
    for (qint64 ms : w.instants)
        column.push_back(ms);
    std::vector<std::size_t> visited;
    column.forEachBetween(w.fromMs, w.endMs, [&visited](std::size_t i) { visited.push_back(i); });
    EXPECT_EQ(visited, w.visited);
    // The same after dropping nothing, and after dropping the first instant (all shift by one).
    column.retain([](std::size_t) { return true; });
    visited.clear();
    column.forEachBetween(w.fromMs, w.endMs, [&visited](std::size_t i) { visited.push_back(i); });
    EXPECT_EQ(visited, w.visited);
    if (w.instants.empty())
        return;
    column.retain([](std::size_t i) { return i > 0; });
    // Each index moves down by one and index 0 disappears, so visited indices 0, 3 and 6 become 2
    // and 5.
    std::vector<std::size_t> shifted;
    for (std::size_t i : w.visited)
        if (i > 0)
            shifted.push_back(i - 1);
    visited.clear();
    column.forEachBetween(w.fromMs, w.endMs, [&visited](std::size_t i) { visited.push_back(i); });
    EXPECT_EQ(visited, shifted) << "after the first was dropped";
}

// Used as an end that lets all valid instants in. Since the end is excluded, kMax - 1 is the
// latest instant such a window can visit, and one case below holds exactly that.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// Twenty instants, 0, 100, ... 1900.
std::vector<qint64> hundreds()
{
    std::vector<qint64> out;
    for (qint64 i = 0; i < 20; ++i)
        out.push_back(i * 100);
    return out;
}

// Two hundred instants, 0, 10, ... 1990 (three whole blocks and part of a fourth), with the
// given ones moved to `to`.
std::vector<qint64> longRun(std::vector<std::pair<std::size_t, qint64>> moved = {})
{
    // Starts from a rising run and then overwrites single places, so a case can put an old instant
    // among late ones or the reverse. The indices are not checked and must be below 200.
    std::vector<qint64> out;
    for (qint64 i = 0; i < 200; ++i)
        out.push_back(i * 10);
    for (const auto &[index, to] : moved)
        out[index] = to;
    return out;
}

// Both ends are included: indices(60, 69) gives ten indices. It saves the long cases from spelling
// out their lists.
std::vector<std::size_t> indices(std::size_t first, std::size_t last)
{
    std::vector<std::size_t> out;
    for (std::size_t i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}

// The longer cases use blocks of 64: the window from 600 to 700 visits 60 to 69, across the edge
// between 63 and 64. The moved instants show that a block must be judged by what it holds: with 5
// at index 150, the window from 0 to 10 has to find it in the third block. Where noInstant is the
// start, the entries holding it must still be left out.
INSTANTIATE_TEST_SUITE_P(
    Windows, InstantWindowTest,
    ::testing::Values(
        InstantWindow { "start_included_end_excluded", hundreds(), 300, 500, { 3, 4 } },
        InstantWindow { "one_millisecond_wide", hundreds(), 700, 701, { 7 } },
        InstantWindow { "across_a_block_edge", hundreds(), 650, 950, { 7, 8, 9 } },
        InstantWindow { "in_the_tail", hundreds(), 1650, kMax, { 17, 18, 19 } },
        InstantWindow { "everything", hundreds(), 0, 2000,
                        { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 } },
        InstantWindow { "empty_window", hundreds(), 500, 500, {} },
        InstantWindow { "inverted_window", hundreds(), 900, 100, {} },
        InstantWindow { "before_every_instant", hundreds(), -500, 0, {} },
        InstantWindow { "unordered_with_invalid_dates",
                        { 50, noInstant, 10, 90, noInstant, -5, 60, 40, 100, 20, noInstant },
                        20, 91, { 0, 3, 6, 7, 9 } },
        InstantWindow { "invalid_dates_stay_out_of_an_unbounded_window",
                        { noInstant, -1'000'000'000'000, 0, noInstant, kMax - 1, noInstant, 7, 8, 9 },
                        noInstant, kMax, { 1, 2, 4, 6, 7, 8 } },
        InstantWindow { "before_1970", { -86'400'000, -1, 0, 1 }, -86'400'000, 0, { 0, 1 } },
        InstantWindow { "no_instants", {}, 0, kMax, {} },
        InstantWindow { "across_the_edge_of_two_blocks", longRun(), 600, 700, indices(60, 69) },
        InstantWindow { "in_the_last_partial_block", longRun(), 1950, kMax, indices(195, 199) },
        InstantWindow { "an_old_instant_late_in_the_column", longRun({ { 150, 5 } }), 0, 10, { 0, 150 } },
        InstantWindow { "a_late_instant_early_in_the_column", longRun({ { 3, 5000 } }), 1990, kMax, { 3, 199 } },
        InstantWindow { "a_block_of_invalid_dates", [] {
                            std::vector<qint64> out = longRun();
                            // Indices 64 to 127 are exactly the second block, so it holds no valid
                            // instant at all. The walk has to pass over it and go on with the
                            // third.
                            std::fill(out.begin() + 64, out.begin() + 128, noInstant);
                            return out;
                        }(),
                        noInstant, kMax, [] {
                            std::vector<std::size_t> out = indices(0, 63);
                            const std::vector<std::size_t> rest = indices(128, 199);
                            out.insert(out.end(), rest.begin(), rest.end());
                            return out;
                        }() }),
    [](const ::testing::TestParamInfo<InstantWindow> &info) { return std::string(info.param.name); });

// One way to spoil a store file. The same test body runs for each, so they differ in nothing but
// the bytes they change.
struct Damage {
    const char *name;
    // Changes the bytes in place and must keep their number, because the result is written over
    // the old file from the start.
    std::function<void(QByteArray &bytes, int pageSize)> apply;
};

void PrintTo(const Damage &d, std::ostream *os)
{
    *os << d.name;
}

// The fixture is not a parameterized one, so the parameter interface is added beside it; together
// they give both the temporary store and GetParam().
class DamagedStoreTest : public ModelContextTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsReportedAsDamagedAndLeftUntouched)
{
    {
        auto ctx = open();
        for (int i = 0; i < 2000; ++i)
            ctx->insert(spending(QStringLiteral("запись %1").arg(i), "12.5"));
        ctx->save();
    } // closing folds the journal into the file
    // If a log were left, it could hold sound copies of the pages damaged below and hide the
    // damage from the open.
    ASSERT_FALSE(QFile::exists(path() + QStringLiteral("-wal")));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // SQLite keeps the page size in bytes 16 and 17, high byte first: 0x10 and 0x00 give 4096. The
    // cast to unsigned keeps a byte from 0x80 up from turning negative before the shift.
    const int pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    // More than eight pages, so the second, the middle and the last one are three different pages
    // and each case damages its own.
    ASSERT_GT(bytes.size(), 8 * pageSize);
    GetParam().apply(bytes, pageSize);
    // Reading left the position at the end of the file. Without going back, the damaged bytes
    // would be appended and the old ones would stay.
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

// SQLite counts pages from 1, so page 2 starts at an offset of one page size. Each replacement is
// as long as what it replaces, which keeps the file's length and leaves the content alone to give
// the damage away.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedStoreTest,
    ::testing::Values(Damage { "page_2_zeroed", [](QByteArray &b, int size) { b.replace(size, size, QByteArray(size, 0)); } },
                      Damage { "last_page_zeroed",
                               [](QByteArray &b, int size) { b.replace(b.size() - size, size, QByteArray(size, 0)); } },
                      Damage { "middle_page_scrambled",
                               [](QByteArray &b, int size) {
                                   // Dividing by the page size first rounds to a page edge: with
                                   // nine pages, 9 / 2 is 4, so the fifth page is hit.
                                   const qsizetype at = (b.size() / size / 2) * size;
                                   // The products wrap around within a byte: i = 7 gives 270,
                                   // stored as 14. Since 37 is odd, 256 bytes in a row are all
                                   // different, so the page is neither blank nor uniform.
                                   for (qsizetype i = 0; i < size; ++i)
                                       b[at + i] = static_cast<char>(i * 37 + 11);
                               } },
                      Damage { "header_zeroed", [](QByteArray &b, int) { b.replace(0, 100, QByteArray(100, 0)); } }),
    [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvelo
