// The store's journal (which records changed since it was settled, with what each held before,
// kept in the file with the changes) and the merge a replacement in the background makes of
// what changed here meanwhile with what the new content holds, field by field.

#include "support/StoreFixture.h"
#include "support/TestSupport.h"

#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/SavingsGoal.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"
#include "model/SpendingTags.h"
#include "platform/store/RecordMerge.h"
#include "platform/store/StoreCopy.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <map>
#include <optional>

namespace tarvelo::test {
namespace {

const QDateTime journalNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

Decimal money(const char *text)
{
    return *Decimal::parse(std::string_view(text));
}

std::unique_ptr<ShoppingItem> item(const QString &name, int quantity = 1)
{
    return ShoppingItem::create({ .name = name, .quantity = quantity }, journalNow);
}

std::unique_ptr<FlexibleBudget> budget(const QString &title, const char *spent)
{
    return FlexibleBudget::create({ .title = title,
                                    .totalAmount = money("3000"),
                                    .spentAmount = money(spent),
                                    .startDate = journalNow.addDays(-10),
                                    .endDate = journalNow.addDays(20),
                                    .category = title },
                                  journalNow);
}

/// The journal as identities, each with what it held before: the name or title and the
/// quantity or spent amount, "inserted" for one with nothing before.
std::map<QString, QString> journalOf(const ModelContext &store)
{
    std::map<QString, QString> out;
    for (const ModelContext::ChangeWatch::Entry &entry : store.journal()->entries()) {
        const EntitySpec &entity = store.schema().entity(entry.kind);
        QString before = QStringLiteral("inserted");
        if (entry.base) {
            const auto field = [&](const char *name) {
                const FieldValue &value = (*entry.base)[std::size_t(entity.fieldIndex(QLatin1String(name)))];
                if (const auto *text = std::get_if<QString>(&value))
                    return *text;
                if (const auto *number = std::get_if<qint64>(&value))
                    return QString::number(*number);
                if (const auto *amount = std::get_if<Decimal>(&value))
                    return amount->toString();
                return QStringLiteral("?");
            };
            before = entry.kind == RecordKind::ShoppingItem
                ? field("name") + u' ' + field("quantity")
                : field("title") + u' ' + field("spentAmount");
        }
        out[entity.className + u'/' + entry.uuid.toHex()] = before;
    }
    return out;
}

/// Replaces the store's records with `incoming` in the background, `changeHere` made while the
/// new ones are being made; how it ended.
ModelContext::BackgroundEnd replaceWhileChanging(ModelContext &store, std::vector<ModelContext::Replacement> incoming,
                                                 const std::function<void()> &changeHere,
                                                 ModelContext::BeforeSwap beforeSwap = {})
{
    const std::shared_ptr<const ModelContext::ChangeWatch> since = store.watchChanges();
    QSemaphore making;
    QSemaphore go;
    std::optional<ModelContext::BackgroundEnd> end;
    store.replaceAllInBackground(
        [&, incoming = std::make_shared<std::vector<ModelContext::Replacement>>(std::move(incoming))](
            ModelContext::ReplacementFeed &feed) {
            making.release();
            go.acquire();
            feed.put(std::move(*incoming));
        },
        since, {}, [&end](const ModelContext::BackgroundEnd &e) { end = e; }, std::move(beforeSwap));
    making.acquire();
    changeHere();
    endTurn();
    go.release();
    EXPECT_TRUE(QTest::qWaitFor([&end] { return end.has_value(); }, 120'000));
    return end.value_or(ModelContext::BackgroundEnd {});
}

/// A copy of a record's values, in no store.
std::unique_ptr<Record> copyOf(const Record &record)
{
    const EntitySpec &entity = record.entitySpec();
    std::unique_ptr<Record> copy = entity.make();
    for (const FieldSpec &field : entity.fields)
        field.write(*copy, field.read(record));
    return copy;
}

class StoreJournal : public ::testing::Test {
protected:
    QTemporaryDir dir;
    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("default.store")); }
    std::unique_ptr<ModelContext> open() { return ModelContext::open(path(), modelSchema()); }
};

// Each change is noted once, with what the record held before its first change (nothing for one
// inserted since), in the same transaction as the change: a reopen finds the journal as it was,
// and a save that fails leaves neither the change nor its note. Settled, it keeps what a watch saw.
TEST_F(StoreJournal, KeepsEachChangeWithWhatItHeldBeforeInTheFileWithIt)
{
    auto store = open();
    ShoppingItem *milk = store->insert(item(QStringLiteral("молоко")));
    ShoppingItem *bread = store->insert(item(QStringLiteral("хлеб")));
    store->save();
    EXPECT_EQ(store->journal()->entries().size(), 2U);
    store->settleJournal(ModelContext::ChangeWatch {});
    store->save();
    EXPECT_TRUE(store->journal()->empty());

    const QString milkId = milk->identity();
    const QString breadId = bread->identity();
    milk->setName(QStringLiteral("молоко 2%"));
    milk->setQuantity(3);
    store->remove(bread);
    const QString teaId = store->insert(item(QStringLiteral("чай")))->identity();
    const std::map<QString, QString> expected { { milkId, QStringLiteral("молоко 1") },
                                                { breadId, QStringLiteral("хлеб 1") },
                                                { teaId, QStringLiteral("inserted") } };
    EXPECT_EQ(journalOf(*store), expected);
    store.reset();
    store = open();
    EXPECT_EQ(journalOf(*store), expected);

    // A save that fails keeps neither the change nor its note.
    store->setFaultHookForTesting([](int, bool commit) { return commit; });
    store->find<ShoppingItem>(teaId)->setQuantity(5);
    store.reset();
    store = open();
    EXPECT_EQ(journalOf(*store), expected);
    EXPECT_EQ(store->find<ShoppingItem>(teaId)->quantity(), 1);

    // Settled with what a watch saw: only that, with what it held when the watch began.
    const std::shared_ptr<const ModelContext::ChangeWatch> since = store->watchChanges();
    store->find<ShoppingItem>(teaId)->setQuantity(2);
    store->settleJournal(*since);
    store.reset();
    store = open();
    EXPECT_EQ(journalOf(*store), (std::map<QString, QString> { { teaId, QStringLiteral("чай 1") } }));

    store->markJournalWhole();
    store.reset();
    store = open();
    EXPECT_TRUE(store->journal()->whole());
    EXPECT_TRUE(store->journal()->entries().empty());
    store->find<ShoppingItem>(teaId)->setQuantity(4);
    EXPECT_TRUE(store->journal()->entries().empty()) << "owed whole, nothing more to note";
}

// A file written before the journal was kept opens with an empty one, and notes changes from then on.
TEST_F(StoreJournal, AFileWithoutOneGetsItEmpty)
{
    QString id;
    {
        auto store = open();
        id = store->insert(item(QStringLiteral("молоко")))->identity();
    }
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE store_journal", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    auto store = open();
    EXPECT_TRUE(store->journal()->empty());
    store->find<ShoppingItem>(id)->setQuantity(2);
    store.reset();
    EXPECT_EQ(journalOf(*open()), (std::map<QString, QString> { { id, QStringLiteral("молоко 1") } }));
}

/// The records of a merge: as both sides had them, then changed here and there.
struct Sides {
    QString changedHere, bothFields, oneFieldBothWays, sameChange, total, totalAlike, totalBelowZero, deletedHereOnly,
        deletedHereChangedThere, changedHereDeletedThere, deletedBoth, untouched, insertedHere;
};

class JournalMerge : public StoreJournal {
protected:
    std::unique_ptr<ModelContext> store;
    Sides ids;

    void SetUp() override
    {
        store = open();
        const auto add = [this](std::unique_ptr<Record> record) { return store->insertRecord(std::move(record))->identity(); };
        ids.changedHere = add(item(QStringLiteral("здесь")));
        ids.bothFields = add(item(QStringLiteral("молоко")));
        ids.oneFieldBothWays = add(item(QStringLiteral("поровну")));
        ids.sameChange = add(item(QStringLiteral("одинаково")));
        ids.total = add(budget(QStringLiteral("Еда"), "100"));
        ids.totalAlike = add(budget(QStringLiteral("Кафе"), "100"));
        ids.totalBelowZero = add(budget(QStringLiteral("Дом"), "100"));
        ids.deletedHereOnly = add(item(QStringLiteral("удалено здесь")));
        ids.deletedHereChangedThere = add(item(QStringLiteral("удалено, изменено там")));
        ids.changedHereDeletedThere = add(item(QStringLiteral("изменено, удалено там")));
        ids.deletedBoth = add(item(QStringLiteral("удалено всеми")));
        ids.untouched = add(item(QStringLiteral("не тронуто")));
        store->save();
        store->settleJournal(ModelContext::ChangeWatch {});
        store->save();
    }

    /// The new content: the store's records with the other side's changes.
    std::vector<ModelContext::Replacement> theirs() const
    {
        std::vector<ModelContext::Replacement> out;
        for (const EntitySpec *entity : store->schema().entities)
            for (const Record *record : store->records(entity->kind)) {
                const QString id = record->identity();
                if (id == ids.changedHereDeletedThere || id == ids.deletedBoth)
                    continue;
                std::unique_ptr<Record> copy = copyOf(*record);
                if (id == ids.bothFields) {
                    static_cast<ShoppingItem &>(*copy).setQuantity(3);
                    static_cast<ShoppingItem &>(*copy).setIsPurchased(true);
                } else if (id == ids.oneFieldBothWays || id == ids.sameChange || id == ids.deletedHereChangedThere
                           || id == ids.untouched) {
                    static_cast<ShoppingItem &>(*copy).setQuantity(3);
                } else if (id == ids.total) {
                    static_cast<FlexibleBudget &>(*copy).setSpentAmount(money("300"));
                } else if (id == ids.totalAlike) {
                    static_cast<FlexibleBudget &>(*copy).setSpentAmount(money("150"));
                } else if (id == ids.totalBelowZero) {
                    static_cast<FlexibleBudget &>(*copy).setSpentAmount(money("50"));
                }
                out.push_back({ std::move(copy), id });
            }
        return out;
    }

    /// This side's changes, made while the replacement is made.
    void changeHere()
    {
        store->find<ShoppingItem>(ids.changedHere)->setName(QStringLiteral("здесь 2"));
        store->find<ShoppingItem>(ids.bothFields)->setName(QStringLiteral("молоко 2%"));
        store->find<ShoppingItem>(ids.oneFieldBothWays)->setQuantity(2);
        store->find<ShoppingItem>(ids.sameChange)->setQuantity(3);
        store->find<FlexibleBudget>(ids.total)->setSpentAmount(money("150"));
        store->find<FlexibleBudget>(ids.totalAlike)->setSpentAmount(money("150"));
        store->find<FlexibleBudget>(ids.totalBelowZero)->setSpentAmount(money("0"));
        store->remove(store->record(ids.deletedHereOnly));
        store->remove(store->record(ids.deletedHereChangedThere));
        store->find<ShoppingItem>(ids.changedHereDeletedThere)->setName(QStringLiteral("изменено здесь"));
        store->remove(store->record(ids.deletedBoth));
        ids.insertedHere = store->insert(item(QStringLiteral("новое здесь")))->identity();
    }

    QString itemText(const QString &id) const
    {
        const ShoppingItem *found = store->find<ShoppingItem>(id);
        if (!found)
            return QStringLiteral("нет");
        return QStringLiteral("%1 %2%3").arg(found->name()).arg(found->quantity()).arg(found->isPurchased() ? " куплено" : "");
    }
    QString spent(const QString &id) const
    {
        const FlexibleBudget *found = store->find<FlexibleBudget>(id);
        return found ? found->spentAmount().toString() : QStringLiteral("нет");
    }

    /// Runs the replacement with this side's changes made while it is made; `beforeSwap` as given.
    ModelContext::BackgroundEnd replace(ModelContext::BeforeSwap beforeSwap)
    {
        return replaceWhileChanging(*store, theirs(), [this] { changeHere(); }, std::move(beforeSwap));
    }
};

// Field by field: a field changed on one side keeps that side's value, a running total fed by no
// record takes the new content's value plus the change made here (two alike changes both count;
// below 0 stays below 0, so a wrong figure shows),
// any other field changed on both keeps this side's. A record deleted here goes, one deleted
// there is put back as it is here. Their records the merge goes over (a field both set apart, a
// record deleted here that they changed) are handed over before the swap. The journal then holds
// what was carried, with what the new content held, and the file holds what memory does.
TEST_F(JournalMerge, TakesEachSidesChangesAndHandsOverTheirRecordsItGoesOver)
{
    QStringList handedOver;
    int asked = 0;
    const ModelContext::BackgroundEnd end = replace([&](std::shared_ptr<const RecordSource> overridden, auto then) {
        ++asked;
        if (overridden)
            for (const EntitySpec *entity : store->schema().entities)
                overridden->forEach(entity->kind, [&](const Record &record) { handedOver << record.identity(); });
        then(true);
    });
    ASSERT_TRUE(end.replaced);
    EXPECT_EQ(asked, 1);
    // Of those carried in, only the one inserted here is new; the one deleted there was the
    // other side's before.
    EXPECT_EQ(end.insertedHere, std::vector<QString> { ids.insertedHere });
    handedOver.sort();
    QStringList expectedHandedOver { ids.oneFieldBothWays, ids.deletedHereChangedThere };
    expectedHandedOver.sort();
    EXPECT_EQ(handedOver, expectedHandedOver);

    const auto check = [this] {
        EXPECT_EQ(itemText(ids.changedHere), QStringLiteral("здесь 2 1"));
        EXPECT_EQ(itemText(ids.bothFields), QStringLiteral("молоко 2% 3 куплено"));
        EXPECT_EQ(itemText(ids.oneFieldBothWays), QStringLiteral("поровну 2"));
        EXPECT_EQ(itemText(ids.sameChange), QStringLiteral("одинаково 3"));
        EXPECT_EQ(spent(ids.total), QStringLiteral("350"));
        EXPECT_EQ(spent(ids.totalAlike), QStringLiteral("200"));
        EXPECT_EQ(spent(ids.totalBelowZero), QStringLiteral("-50"));
        EXPECT_EQ(itemText(ids.deletedHereOnly), QStringLiteral("нет"));
        EXPECT_EQ(itemText(ids.deletedHereChangedThere), QStringLiteral("нет"));
        EXPECT_EQ(itemText(ids.changedHereDeletedThere), QStringLiteral("изменено здесь 1"));
        EXPECT_EQ(itemText(ids.deletedBoth), QStringLiteral("нет"));
        EXPECT_EQ(itemText(ids.untouched), QStringLiteral("не тронуто 3"));
        EXPECT_EQ(itemText(ids.insertedHere), QStringLiteral("новое здесь 1"));
        // Owed: what was carried, with what the new content held of it.
        const std::map<QString, QString> owed { { ids.changedHere, QStringLiteral("здесь 1") },
                                                { ids.bothFields, QStringLiteral("молоко 3") },
                                                { ids.oneFieldBothWays, QStringLiteral("поровну 3") },
                                                { ids.total, QStringLiteral("Еда 300") },
                                                { ids.totalAlike, QStringLiteral("Кафе 150") },
                                                { ids.totalBelowZero, QStringLiteral("Дом 50") },
                                                { ids.deletedHereOnly, QStringLiteral("удалено здесь 1") },
                                                { ids.deletedHereChangedThere, QStringLiteral("удалено, изменено там 3") },
                                                { ids.changedHereDeletedThere, QStringLiteral("inserted") },
                                                { ids.insertedHere, QStringLiteral("inserted") } };
        EXPECT_EQ(journalOf(*store), owed);
    };
    check();
    endTurn();
    EXPECT_FALSE(store->hasChanges()) << "the carry was written into the new file before the swap";
    store.reset();
    store = open();
    check();
}

// The swap waits for what it goes over to be kept: asked again when changes made here meanwhile
// put more of the new content at stake, and dropped, the store as it was, when told so.
TEST_F(JournalMerge, AsksAgainWhenMoreIsAtStakeAndIsDroppedWhenTold)
{
    QList<int> sizes;
    const ModelContext::BackgroundEnd end = replace([&](std::shared_ptr<const RecordSource> overridden, auto then) {
        sizes << int(static_cast<const StoreCopy &>(*overridden).size());
        if (sizes.size() == 1) {
            // Set apart from theirs while the first ones are being kept.
            store->find<ShoppingItem>(ids.untouched)->setQuantity(7);
            return then(true);
        }
        then(false);
    });
    EXPECT_EQ(sizes, (QList<int> { 2, 3 }));
    EXPECT_FALSE(end.replaced);
    EXPECT_FALSE(end.error);
    EXPECT_EQ(itemText(ids.bothFields), QStringLiteral("молоко 2% 1"));
    EXPECT_EQ(itemText(ids.untouched), QStringLiteral("не тронуто 7"));
    EXPECT_TRUE(leftovers(path()).isEmpty());
}

// The carry goes into the new file before it takes the store's place: when that write fails the
// store stays as it was, edits made meanwhile and its journal with them, in memory and on disk.
TEST_F(JournalMerge, ACarryThatCannotBeWrittenLeavesTheStoreAsItWas)
{
    const ModelContext::BackgroundEnd end = replace([this](std::shared_ptr<const RecordSource>, auto then) {
        store->setFaultHookForTesting([](int, bool commit) { return commit; });
        then(true);
    });
    EXPECT_FALSE(end.replaced);
    ASSERT_TRUE(end.error);
    store->setFaultHookForTesting({});
    const auto check = [this] {
        EXPECT_EQ(itemText(ids.bothFields), QStringLiteral("молоко 2% 1"));
        EXPECT_EQ(itemText(ids.changedHereDeletedThere), QStringLiteral("изменено здесь 1"));
        EXPECT_EQ(itemText(ids.untouched), QStringLiteral("не тронуто 1"));
        EXPECT_EQ(spent(ids.total), QStringLiteral("150"));
        EXPECT_EQ(journalOf(*store).at(ids.total), QStringLiteral("Еда 100"));
        EXPECT_EQ(journalOf(*store).size(), 12U);
    };
    check();
    EXPECT_TRUE(leftovers(path()).isEmpty());
    store.reset();
    store = open();
    check();
}

// --- Running totals follow the records that feed them ---

/// The records of a merge of spending: a budget charged 100 and 50, a reserve with one month's
/// contribution of 5 000. Each side changes them as the ledger does (the record and its charge).
struct Spending {
    QString budget, expense, bread, cheese;
};

/// A side's changes, made on the records by identity; `add` puts in a record of its own.
using Change = std::function<void(const std::function<Record *(const QString &)> &find,
                                  const std::function<void(std::unique_ptr<Record>)> &add, const Spending &ids)>;

struct TotalCase {
    const char *name;
    Change here;
    Change there;
    const char *spent;
    const char *reserved;
};

void PrintTo(const TotalCase &c, std::ostream *os)
{
    *os << c.name;
}

std::unique_ptr<SpendingRecord> charge(const QString &title, const char *amount)
{
    return SpendingRecord::create({ .title = title, .amount = money(amount), .date = journalNow, .category = QStringLiteral("Еда"),
                                    .budgetCategory = QStringLiteral("Еда"), .isPlanned = true,
                                    .note = QStringLiteral("budget:Еда") },
                                  journalNow);
}

FlexibleBudget &budgetIn(const std::function<Record *(const QString &)> &find, const Spending &ids)
{
    return static_cast<FlexibleBudget &>(*find(ids.budget));
}

/// Deletes a spending with its charge, as the ledger does; in their content (no store) it is
/// marked for the content to leave it out.
Change deleting(QString Spending::*which)
{
    return [which](const auto &find, const auto &, const Spending &ids) {
        auto &record = static_cast<SpendingRecord &>(*find(ids.*which));
        FlexibleBudget &budget = budgetIn(find, ids);
        budget.setSpentAmount(budget.spentAmount() - record.amount());
        if (record.context())
            record.context()->remove(&record);
        else
            record.setAmount(Decimal(-1)); // taken out of their content by the caller
    };
}

Change changing(QString Spending::*which, const char *amount)
{
    return [which, amount](const auto &find, const auto &, const Spending &ids) {
        auto &record = static_cast<SpendingRecord &>(*find(ids.*which));
        FlexibleBudget &budget = budgetIn(find, ids);
        budget.setSpentAmount(budget.spentAmount() + money(amount) - record.amount());
        record.setAmount(money(amount));
    };
}

Change charging(const char *amount)
{
    return [amount](const auto &find, const auto &add, const Spending &ids) {
        FlexibleBudget &budget = budgetIn(find, ids);
        budget.setSpentAmount(budget.spentAmount() + money(amount));
        add(charge(QStringLiteral("ещё"), amount));
    };
}

Change both(Change a, Change b)
{
    return [a, b](const auto &find, const auto &add, const Spending &ids) {
        a(find, add, ids);
        b(find, add, ids);
    };
}

const Change none = [](const auto &, const auto &, const Spending &) {};

class TotalsMerge : public StoreJournal, public ::testing::WithParamInterface<TotalCase> {
protected:
    std::unique_ptr<ModelContext> store;
    Spending ids;

    void SetUp() override
    {
        store = open();
        ids.budget = store->insert(budget(QStringLiteral("Еда"), "150"))->identity();
        ids.bread = store->insert(charge(QStringLiteral("Хлеб"), "100"))->identity();
        ids.cheese = store->insert(charge(QStringLiteral("Сыр"), "50"))->identity();
        FixedExpense *expense = store->insert(FixedExpense::create(
            { .title = QStringLiteral("Аренда"), .amount = money("30000"), .monthlyReserveEnabled = true,
              .reservedAmount = money("5000") },
            journalNow));
        ids.expense = expense->identity();
        store->insert(SpendingRecord::create({ .title = QStringLiteral("Аренда"), .amount = money("5000"),
                                               .date = journalNow, .category = SpendingTags::reserveCategory,
                                               .isPlanned = true,
                                               .note = SpendingTags::reserveKey(*expense, journalNow, Calendar::system()) },
                                             journalNow));
        store->save();
        store->settleJournal(ModelContext::ChangeWatch {});
        store->save();
    }

    /// The new content: the store's records with the other side's changes.
    std::vector<ModelContext::Replacement> theirs() const
    {
        std::map<QString, std::unique_ptr<Record>> copies;
        for (const EntitySpec *entity : store->schema().entities)
            for (const Record *record : store->records(entity->kind))
                copies[record->identity()] = copyOf(*record);
        std::vector<ModelContext::Replacement> added;
        GetParam().there([&copies](const QString &id) { return copies.at(id).get(); },
                         [&added](std::unique_ptr<Record> record) {
                             added.push_back({ std::move(record), ModelContext::newIdentity(QStringLiteral("SpendingRecord")) });
                         },
                         ids);
        std::vector<ModelContext::Replacement> out;
        for (auto &[id, copy] : copies) {
            const auto *spending = dynamic_cast<const SpendingRecord *>(copy.get());
            if (!spending || spending->amount() != Decimal(-1))
                out.push_back({ std::move(copy), id });
        }
        for (ModelContext::Replacement &record : added)
            out.push_back(std::move(record));
        return out;
    }
};

// A total takes the new content's value and, for each record changed here, what it feeds the
// total once merged less what their version of it feeds; what changed it here that no record
// explains (a value typed in) is added too. Nothing is held at 0.
TEST_P(TotalsMerge, FollowTheRecordsThatFeedThem)
{
    const ModelContext::BackgroundEnd end = replaceWhileChanging(*store, theirs(), [this] {
        GetParam().here([this](const QString &id) { return store->record(id); },
                        [this](std::unique_ptr<Record> record) { store->insertRecord(std::move(record)); }, ids);
    });
    ASSERT_TRUE(end.replaced);
    EXPECT_EQ(store->find<FlexibleBudget>(ids.budget)->spentAmount().toString(), QLatin1String(GetParam().spent));
    EXPECT_EQ(store->find<FixedExpense>(ids.expense)->reservedAmount().toString(), QLatin1String(GetParam().reserved));
}

const Change typedHere = [](const auto &find, const auto &, const Spending &ids) {
    budgetIn(find, ids).setSpentAmount(budgetIn(find, ids).spentAmount() + money("25"));
};
const Change typedZero = [](const auto &find, const auto &, const Spending &ids) {
    budgetIn(find, ids).setSpentAmount(Decimal());
};
const Change reserveUndone = [](const auto &find, const auto &, const Spending &ids) {
    auto &expense = static_cast<FixedExpense &>(*find(ids.expense));
    expense.setReservedAmount(expense.reservedAmount() - money("5000"));
    ModelContext &context = *find(ids.budget)->context();
    for (Record *record : context.records(RecordKind::SpendingRecord))
        if (static_cast<SpendingRecord *>(record)->note().startsWith(SpendingTags::reservePrefix))
            return context.remove(record);
};

INSTANTIATE_TEST_SUITE_P(
    Table, TotalsMerge,
    ::testing::Values(
        TotalCase { "DeletedOnBoth", deleting(&Spending::cheese), deleting(&Spending::cheese), "100", "5000" },
        TotalCase { "DeletedOnBothAndChargedThere", deleting(&Spending::cheese),
                    both(deleting(&Spending::cheese), charging("30")), "130", "5000" },
        TotalCase { "DeletedHereOnly", deleting(&Spending::cheese), none, "100", "5000" },
        TotalCase { "ChangedAlikeOnBoth", changing(&Spending::cheese, "70"), changing(&Spending::cheese, "70"), "170", "5000" },
        TotalCase { "ChangedApartOnBothKeepsThisSidesRecord", changing(&Spending::cheese, "70"),
                    changing(&Spending::cheese, "90"), "170", "5000" },
        TotalCase { "DeletedHereChangedThere", deleting(&Spending::cheese), changing(&Spending::cheese, "70"), "100", "5000" },
        TotalCase { "AllDeletedHereChargedThere", both(deleting(&Spending::bread), deleting(&Spending::cheese)),
                    charging("80"), "80", "5000" },
        TotalCase { "ChargedOnBothApart", charging("30"), charging("30"), "210", "5000" },
        TotalCase { "TypedHereChargedThere", typedHere, charging("30"), "205", "5000" },
        TotalCase { "BelowZeroStaysBelow", typedZero, deleting(&Spending::cheese), "-50", "5000" },
        TotalCase { "AReserveUndoneHere", reserveUndone, none, "150", "0" }),
    [](const ::testing::TestParamInfo<TotalCase> &info) { return std::string(info.param.name); });

// A value the user sets outright is no running total: set on both, it is the value set, and set
// apart, this side's (the other side's record set aside).
TEST(SavedAmount, IsAPlainField)
{
    const auto goal = [](const char *saved) {
        return SavingsGoal::create({ .title = QStringLiteral("Отпуск"), .targetAmount = money("100000"),
                                     .savedAmount = money(saved) },
                                   journalNow);
    };
    const EntitySpec &entity = SavingsGoal::spec();
    const int field = entity.fieldIndex(QStringLiteral("savedAmount"));
    const store::Values base = store::valuesOf(*goal("1000"));
    const auto merged = [&](const char *mine, const char *theirs) {
        const store::Merge merge = store::mergeRecord(entity, base, goal(mine).get(), goal(theirs).get());
        const store::Values values = merge.action == store::Merge::Action::Keep ? store::valuesOf(*goal(theirs))
                                                                                  : merge.values;
        return std::pair(std::get<Decimal>(values[std::size_t(field)]).toString(), merge.overrides);
    };
    EXPECT_EQ(merged("5000", "5000"), std::pair(QStringLiteral("5000"), false));
    EXPECT_EQ(merged("6000", "7000"), std::pair(QStringLiteral("6000"), true));
}

} // namespace
} // namespace tarvelo::test
