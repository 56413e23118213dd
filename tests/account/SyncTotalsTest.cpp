#include "account/SyncWorld.h"

#include "backup/SnapshotRestore.h"
#include "model/FlexibleBudget.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingLedger.h"
#include "model/SpendingMirrors.h"
#include "model/SpendingRecord.h"
#include "support/StoreFixture.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <map>

// Two members change the household's spending, some of it the same records, and their data meet
// by every way the sync has: a pull (asked for or automatic) while this device changes its
// records, a conflict of two pushes, a push whose reply was lost and then a conflict, the put-back
// of owed data, the restore of a kept copy. Once both have settled, every running total on both
// devices and on the server equals what its records feed: what both changed alike counts once,
// what each changed apart counts.

namespace tarvelo::mergedtotals {
namespace {

using test::Device;
using test::outcomeText;
using Reply = test::LoopbackAccountServer::ScriptedReply;

const QString food = QStringLiteral("Еда");
const QString bread = QStringLiteral("Хлеб");   // 100
const QString cheese = QStringLiteral("Сыр");   // 50
const QString milk = QStringLiteral("Молоко"); // bought, 700
const QString juice = QStringLiteral("Сок");   // not bought, 300
const QString cake = QStringLiteral("Торт");   // a one-time expense today, 1 200

/// The budget's spent as both members had it: 100 + 50 + 700 + 1 200.
constexpr int base = 2050;

enum class Way { AutomaticPull, AskedPull, Conflict, ReplyLostThenConflict, PutBack, Restore };

/// What one device does to its household's data, as the screens do it.
class Member {
public:
    Member(Device &device, const Calendar &calendar, const Clock &clock, test::CountingPush &push)
        : m_device(device), m_calendar(calendar), m_clock(clock), m_push(push)
    {
    }

    [[nodiscard]] LedgerScope scope() const
    {
        return { .context = *m_device.store, .calendar = m_calendar, .now = m_clock.now(), .push = m_push };
    }
    void spend(const QString &title, int amount) const
    {
        SpendingMirrors::recordSpendToday(title, Decimal(amount), food, food, food, true, m_clock.now(), scope());
    }
    [[nodiscard]] SpendingRecord *spending(const QString &title) const
    {
        for (SpendingRecord *record : m_device.store->fetch<SpendingRecord>())
            if (record->title() == title)
                return record;
        return nullptr;
    }
    void remove(const QString &title) const
    {
        ASSERT_NE(spending(title), nullptr) << title.toStdString();
        SpendingLedger::deleteSpending(*spending(title), scope());
    }
    void change(const QString &title, int amount) const
    {
        ASSERT_NE(spending(title), nullptr) << title.toStdString();
        SpendingMirrors::saveSpendToday(*spending(title), title, Decimal(amount), food, food, food, true, scope());
    }
    /// Ticks or unticks an item as the shopping list does.
    void setBought(const QString &name, bool bought) const
    {
        for (ShoppingItem *item : m_device.store->fetch<ShoppingItem>()) {
            if (item->name() != name)
                continue;
            item->setIsPurchased(bought);
            if (bought) {
                item->setPurchasedAt(m_clock.now());
                SpendingMirrors::recordShoppingPurchase(*item, scope());
            } else {
                SpendingMirrors::removeShoppingSpending(*item, scope());
                item->setPurchasedAt(std::nullopt);
            }
        }
    }
    void setCake(int amount) const
    {
        OneTimeTransaction *transaction = m_device.store->fetch<OneTimeTransaction>().front();
        transaction->setAmount(Decimal(amount));
        SpendingMirrors::syncOneTimeTransaction(*transaction, scope());
    }

private:
    Device &m_device;
    const Calendar &m_calendar;
    const Clock &m_clock;
    test::CountingPush &m_push;
};

struct Row {
    const char *name;
    std::function<void(const Member &)> here;
    std::function<void(const Member &)> there;
    /// The budget's spent once both settled.
    int spent;
    /// The same where this device owes its data whole (put back, restored): nothing tells a
    /// record deleted here from one the other member added, so the server's records stay.
    int spentOwedWhole;
};

const std::vector<Row> &rows()
{
    static const std::vector<Row> all {
        { "DeleteTheSame50", [](const Member &m) { m.remove(cheese); }, [](const Member &m) { m.remove(cheese); },
          base - 50, base - 50 },
        { "DeleteTheSame50And30ChargedThere", [](const Member &m) { m.remove(cheese); },
          [](const Member &m) {
              m.remove(cheese);
              m.spend(QStringLiteral("Кофе"), 30);
          },
          base - 50 + 30, base - 50 + 30 },
        { "UntickTheSameBoughtItemAnd30ChargedThere", [](const Member &m) { m.setBought(milk, false); },
          [](const Member &m) {
              m.setBought(milk, false);
              m.spend(QStringLiteral("Кофе"), 30);
          },
          base - 700 + 30, base - 700 + 30 },
        { "ChangeTheSame50To70", [](const Member &m) { m.change(cheese, 70); },
          [](const Member &m) { m.change(cheese, 70); }, base + 20, base + 20 },
        { "ChangeTheSame50To70And30ChargedThere", [](const Member &m) { m.change(cheese, 70); },
          [](const Member &m) {
              m.change(cheese, 70);
              m.spend(QStringLiteral("Кофе"), 30);
          },
          base + 20 + 30, base + 20 + 30 },
        { "DeleteAll150While80ChargedThere",
          [](const Member &m) {
              m.remove(bread);
              m.remove(cheese);
          },
          [](const Member &m) { m.spend(QStringLiteral("Кофе"), 80); }, base - 150 + 80, base + 80 },
        { "OneTimeExpense1500There1300Here", [](const Member &m) { m.setCake(1300); },
          [](const Member &m) { m.setCake(1500); }, base - 1200 + 1300, base - 1200 + 1300 },
        // Controls.
        { "TwoSpendingsOfOnePriceBothCount", [](const Member &m) { m.spend(QStringLiteral("Чай"), 50); },
          [](const Member &m) { m.spend(QStringLiteral("Кофе"), 50); }, base + 100, base + 100 },
        { "OneItemBoughtOnBothCountsOnce", [](const Member &m) { m.setBought(juice, true); },
          [](const Member &m) { m.setBought(juice, true); }, base + 300, base + 300 },
        { "AChangeMadeAndUndoneHere",
          [](const Member &m) {
              m.change(cheese, 70);
              m.change(cheese, 50);
          },
          [](const Member &m) { m.spend(QStringLiteral("Кофе"), 30); }, base + 30, base + 30 },
    };
    return all;
}

struct TotalsCase {
    Way way;
    std::size_t row;
};

std::string nameOf(const TotalsCase &c)
{
    static const char *const ways[] = { "AutomaticPull", "AskedPull", "Conflict", "ReplyLostThenConflict",
                                        "PutBack", "Restore" };
    return std::string(ways[int(c.way)]) + '_' + rows()[c.row].name;
}

void PrintTo(const TotalsCase &c, std::ostream *os)
{
    *os << nameOf(c);
}

class TotalsWorld : public ::testing::Test {
protected:
    test::LoopbackAccountServer server;
    Calendar cal = test::calendarIn("Europe/Moscow");
    FixedClock clock { cal.date(2026, 3, 10, 9, 0) };
    test::CountingPush push;
    std::unique_ptr<Device> here;
    std::unique_ptr<Device> there;

    void SetUp() override
    {
        for (const char *id : { "7", "8" })
            server.addAccount(test::syncAccount(QLatin1String(id)));
        server.addMember(QStringLiteral("7"), QStringLiteral("8"), true, true, true);
        here = std::make_unique<Device>(server, QStringLiteral("7"), clock);
        there = std::make_unique<Device>(server, QStringLiteral("8"), clock);
        for (Device *device : { here.get(), there.get() })
            device->sync().setCalendarForTesting(cal);

        // The household: a budget charged 100 and 50, a bought item, a one-time expense today,
        // an item not bought yet.
        ModelContext &store = *here->store;
        const QDateTime now = clock.now();
        store.insert(FlexibleBudget::create({ .title = food, .totalAmount = Decimal(20000),
                                              .startDate = cal.addingDays(-9, now), .endDate = cal.addingDays(20, now),
                                              .category = food },
                                            now));
        const Member m = member(*here);
        m.spend(bread, 100);
        m.spend(cheese, 50);
        store.insert(ShoppingItem::create({ .name = milk, .totalPrice = Decimal(700), .budgetCategory = food }, now));
        m.setBought(milk, true);
        store.insert(ShoppingItem::create({ .name = juice, .totalPrice = Decimal(300), .budgetCategory = food }, now));
        store.insert(OneTimeTransaction::create({ .title = cake, .amount = Decimal(1200), .date = cal.startOfDay(now),
                                                  .category = food },
                                                now));
        SpendingMirrors::syncOneTimeTransaction(*store.fetch<OneTimeTransaction>().front(), m.scope());
        ASSERT_EQ(spent(store), Decimal(base));
        const test::SyncOutcome pushed = here->syncNow();
        ASSERT_FALSE(pushed) << outcomeText(pushed).toStdString();
        const test::SyncOutcome pulled = there->pull(false);
        ASSERT_FALSE(pulled) << outcomeText(pulled).toStdString();
        ASSERT_EQ(spent(*there->store), Decimal(base));
        clock.advanceSeconds(3600);
    }

    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    [[nodiscard]] Member member(Device &device) { return Member(device, cal, clock, push); }

    static Decimal spent(const ModelContext &store) { return store.fetch<FlexibleBudget>().front()->spentAmount(); }

    /// The server's data in a store of its own.
    std::unique_ptr<ModelContext> onServer()
    {
        auto store = test::memoryStore();
        SnapshotRestore::restore(QJsonDocument(server.snapshot(QStringLiteral("7")).toObject()).toJson(QJsonDocument::Compact),
                                 *store, clock);
        return store;
    }

    /// Each budget as "title spent", and what the spending its ledger finds charged to it adds
    /// up to, as "title fed": the two lists are equal when every total follows its records.
    struct Totals {
        QStringList kept;
        QStringList fed;
    };
    Totals totalsOf(ModelContext &store)
    {
        const LedgerScope scope { .context = store, .calendar = cal, .now = clock.now(), .push = push };
        std::map<QString, Decimal> fed;
        for (const SpendingRecord *record : store.fetch<SpendingRecord>())
            if (const FlexibleBudget *budget = SpendingLedger::takingBudget(*record, scope))
                fed[budget->identity()] += record->amount();
        Totals totals;
        for (const FlexibleBudget *budget : store.fetch<FlexibleBudget>()) {
            totals.kept << budget->title() + u' ' + budget->spentAmount().toString();
            totals.fed << budget->title() + u' ' + fed[budget->identity()].toString();
        }
        return totals;
    }

    /// The spending as "title amount", sorted: the records both devices and the server hold.
    static QStringList spendingOf(const ModelContext &store)
    {
        QStringList out;
        for (const SpendingRecord *record : store.fetch<SpendingRecord>())
            out << record->title() + u' ' + record->amount().toString();
        out.sort();
        return out;
    }
};

class TotalsFollowRecords : public TotalsWorld, public ::testing::WithParamInterface<TotalsCase> {};

TEST_P(TotalsFollowRecords, OnBothDevicesAndTheServer)
{
    const Way way = GetParam().way;
    const Row &row = rows()[GetParam().row];
    const Member mine = member(*here);
    const Member theirs = member(*there);
    const auto theyPush = [&] {
        row.there(theirs);
        const test::SyncOutcome pushed = there->syncNow();
        ASSERT_FALSE(pushed) << outcomeText(pushed).toStdString();
    };

    switch (way) {
    case Way::AutomaticPull:
    case Way::AskedPull: {
        // Changed here while the pull writes the other member's data into a new store.
        theyPush();
        test::Hold writing;
        here->store->setFaultHookForTesting([&writing](int index, bool commit) {
            if (index == 0 && !commit)
                writing.hit();
            return false;
        });
        writing.arm();
        test::Completion<test::SyncOutcome> pulled;
        here->sync().pullSnapshot(*here->store, way == Way::AutomaticPull, pulled.callback());
        ASSERT_TRUE(writing.waitUntilHolding());
        row.here(mine);
        test::endTurn();
        writing.release();
        ASSERT_TRUE(pulled.wait());
        here->store->setFaultHookForTesting({});
        ASSERT_FALSE(*pulled.value) << outcomeText(*pulled.value).toStdString();
        break;
    }
    case Way::Conflict:
        row.here(mine);
        theyPush();
        break;
    case Way::ReplyLostThenConflict: {
        // The server takes this device's push and the reply is lost; the other member's push
        // then meets it, and so does this device's next one.
        row.here(mine);
        const qint64 before = server.snapshotVersion(QStringLiteral("7"));
        server.script(QStringLiteral("PUT"), test::syncRoute, Reply::doneThenDropped());
        EXPECT_TRUE(here->syncNow()) << "no reply came";
        ASSERT_GT(server.snapshotVersion(QStringLiteral("7")), before) << "the server took it";
        ASSERT_TRUE(here->sync().hasPendingChanges());
        theyPush();
        break;
    }
    case Way::PutBack: {
        // The last run quit before its own data went back into the store.
        row.here(mine);
        test::endTurn();
        const QByteArray owed = SnapshotWriter::makeSnapshotData(*here->store, clock);
        ASSERT_TRUE(SyncRecoveryFile(here->dir.path()).write(QStringLiteral("7"), { owed, true }));
        here->restart();
        here->sync().setCalendarForTesting(cal);
        theyPush();
        const test::SyncOutcome started = here->pull(true); // a start's pull puts it back
        ASSERT_FALSE(started) << outcomeText(started).toStdString();
        break;
    }
    case Way::Restore: {
        // The changes made here went into a copy when an asked pull replaced them; the other
        // member pushes; the copy is restored.
        row.here(mine);
        test::endTurn();
        const test::SyncOutcome pulled = here->pull(false);
        ASSERT_FALSE(pulled) << outcomeText(pulled).toStdString();
        theyPush();
        // A change undone leaves nothing the server lacks: no copy, nothing to restore.
        if (here->sync().copies().list().isEmpty())
            break;
        const QString copy = here->sync().copies().list().front().id;
        test::Completion<test::SyncOutcome> restored;
        here->sync().restoreCopy(*here->store, copy, restored.callback());
        ASSERT_TRUE(restored.wait());
        ASSERT_FALSE(*restored.value) << outcomeText(*restored.value).toStdString();
        break;
    }
    }
    const test::SyncOutcome synced = here->syncNow();
    ASSERT_FALSE(synced) << outcomeText(synced).toStdString();
    ASSERT_TRUE(here->waitIdle());
    const test::SyncOutcome pulled = there->pull(false);
    ASSERT_FALSE(pulled) << outcomeText(pulled).toStdString();
    ASSERT_TRUE(there->waitIdle());
    EXPECT_FALSE(here->sync().hasPendingChanges());
    EXPECT_FALSE(there->sync().hasPendingChanges());

    const bool owedWhole = way == Way::PutBack || way == Way::Restore;
    const Decimal expected(owedWhole ? row.spentOwedWhole : row.spent);
    const std::unique_ptr<ModelContext> served = onServer();
    for (ModelContext *store : { here->store.get(), there->store.get(), served.get() }) {
        const char *who = store == here->store.get() ? "here" : store == there->store.get() ? "there" : "on the server";
        const Totals totals = totalsOf(*store);
        EXPECT_EQ(totals.kept, totals.fed) << who;
        EXPECT_EQ(spent(*store), expected) << who;
        EXPECT_EQ(spendingOf(*store), spendingOf(*served)) << who;
    }
}

std::vector<TotalsCase> everyTotalsCase()
{
    std::vector<TotalsCase> cases;
    for (Way way : { Way::AutomaticPull, Way::AskedPull, Way::Conflict, Way::ReplyLostThenConflict, Way::PutBack,
                     Way::Restore })
        for (std::size_t row = 0; row < rows().size(); ++row)
            cases.push_back({ way, row });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, TotalsFollowRecords, ::testing::ValuesIn(everyTotalsCase()),
                         [](const ::testing::TestParamInfo<TotalsCase> &info) { return nameOf(info.param); });

// A push the server took whose reply was lost, then another member's change on top of it: what
// this device changed before that push is the server's already, so the other member's later
// change of the same record stands, and nothing of theirs is set aside as a copy.
TEST_F(TotalsWorld, APushTakenUnseenIsSettledBeforeTheMerge)
{
    const Member mine = member(*here);
    const Member theirs = member(*there);
    for (ShoppingItem *item : here->store->fetch<ShoppingItem>())
        if (item->name() == juice)
            item->setName(QStringLiteral("Сок яблочный"));
    mine.spend(QStringLiteral("Чай"), 40);
    server.script(QStringLiteral("PUT"), test::syncRoute, Reply::doneThenDropped());
    EXPECT_TRUE(here->syncNow()) << "no reply came";

    const test::SyncOutcome pulled = there->pull(false);
    ASSERT_FALSE(pulled) << outcomeText(pulled).toStdString();
    for (ShoppingItem *item : there->store->fetch<ShoppingItem>())
        if (item->name() == u"Сок яблочный")
            item->setName(QStringLiteral("Сок апельсиновый"));
    theirs.spend(QStringLiteral("Кофе"), 200);
    ASSERT_FALSE(there->syncNow());

    const test::SyncOutcome synced = here->syncNow();
    ASSERT_FALSE(synced) << outcomeText(synced).toStdString();
    EXPECT_EQ(test::namesIn(*here->store), (QStringList { milk, QStringLiteral("Сок апельсиновый") }));
    EXPECT_EQ(spent(*here->store), Decimal(base + 40 + 200));
    EXPECT_FALSE(test::keptNames(here->sync(), QStringLiteral("7")).contains(QStringLiteral("Сок апельсиновый")))
        << "nothing of theirs was set aside";
    EXPECT_FALSE(here->sync().hasPendingChanges());
    EXPECT_EQ(test::namesIn(server.snapshot(QStringLiteral("7"))), (QStringList { milk, QStringLiteral("Сок апельсиновый") }));
}

} // namespace
} // namespace tarvelo::mergedtotals
