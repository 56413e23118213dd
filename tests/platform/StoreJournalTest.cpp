// The store's journal (which records changed since it was settled, with what each held before,
// kept in the file with the changes) and the merge a replacement in the background makes of
// what changed here meanwhile with what the new content holds, field by field.

#include "support/StoreFixture.h"
#include "support/TestSupport.h"

#include "model/FlexibleBudget.h"
#include "model/ShoppingItem.h"
#include "platform/store/RecordMerge.h"
#include "platform/store/StoreCopy.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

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
                std::unique_ptr<Record> copy = entity->make();
                for (const FieldSpec &field : entity->fields)
                    field.write(*copy, field.read(*record));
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
        const std::shared_ptr<const ModelContext::ChangeWatch> since = store->watchChanges();
        QSemaphore making;
        QSemaphore go;
        std::optional<ModelContext::BackgroundEnd> end;
        store->replaceAllInBackground(
            [&, incoming = std::make_shared<std::vector<ModelContext::Replacement>>(theirs())](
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
};

// Field by field: a field changed on one side keeps that side's value, a running total takes the
// new content's value plus the change made here (never below 0; two alike changes both count),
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
        EXPECT_EQ(spent(ids.totalBelowZero), QStringLiteral("0"));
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

} // namespace
} // namespace tarvelo::test
