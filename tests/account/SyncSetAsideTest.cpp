#include "account/SyncWorld.h"

#include "model/FlexibleBudget.h"
#include "model/SpendingRecord.h"
#include "platform/feedback/FeedbackCenter.h"

#include <gtest/gtest.h>

// What a merge of two devices' changes sets aside, and what a conflict keeps: another member's
// version of a record both changed is a part, put back into the data when restored; the
// household's data on the server keeps every other record; a conflict that sets nothing aside
// keeps no copy of the whole store.

namespace tarvelo {
namespace {

using test::Device;

class SetAside : public ::testing::Test {
protected:
    test::LoopbackAccountServer server;
    FixedClock clock { QDateTime(QDate(2026, 3, 10), QTime(20, 0), Qt::UTC) };
    std::unique_ptr<Device> here;
    std::unique_ptr<Device> there;

    const QStringList household { QStringLiteral("Молоко"), QStringLiteral("Сыр"), QStringLiteral("Хлеб") };

    void SetUp() override
    {
        server.addAccount(test::syncAccount(QStringLiteral("7")));
        here = std::make_unique<Device>(server, QStringLiteral("7"), clock);
        for (const QString &name : household)
            here->edit(name);
        ASSERT_TRUE(here->waitIdle());
        ASSERT_EQ(test::namesIn(server.snapshot(QStringLiteral("7"))), household);
        there = std::make_unique<Device>(server, QStringLiteral("7"), clock);
        ASSERT_EQ(there->names(), household);
        FeedbackCenter::shared()->clearForTesting();
    }

    /// Saved; pushed at once on the other device, and on this one only by its sync-now, so that
    /// the other member's push comes first.
    void rename(Device &device, const QString &from, const QString &to)
    {
        for (ShoppingItem *item : device.store->fetch<ShoppingItem>())
            if (item->name() == from)
                item->setName(to);
        if (&device == there.get())
            device.service->schedulePush(*device.store);
    }

    void add(const QString &name) { test::addItem(*here->store, name, clock); }

    void remove(Device &device, const QString &name)
    {
        for (ShoppingItem *item : device.store->fetch<ShoppingItem>())
            if (item->name() == name)
                device.store->remove(item);
        device.service->schedulePush(*device.store);
    }

    /// Each copy of `device` as "reason:part|whole:names".
    static QStringList copies(Device &device)
    {
        QStringList out;
        for (const SyncCopy &copy : device.sync().copies().list())
            out << QStringLiteral("%1:%2:%3")
                       .arg(int(copy.reason))
                       .arg(copy.part ? QStringLiteral("part") : QStringLiteral("whole"))
                       .arg(test::namesInBytes(device.sync().copies().read(copy.id)).join(u'+'));
        return out;
    }

    /// The other device saves and pushes first; this one then meets its version in a conflict.
    void conflict()
    {
        ASSERT_TRUE(there->waitIdle());
        ASSERT_FALSE(there->syncNow());
        ASSERT_TRUE(here->sync().hasPendingChanges());
        const test::SyncOutcome outcome = here->syncNow();
        ASSERT_FALSE(outcome) << test::outcomeText(outcome).toStdString();
        ASSERT_TRUE(here->waitIdle());
    }
};

// Both rename the bread: this device's name stays, the other's is set aside, said in a notice,
// and restored it goes back into the data as an edit: the household then holds every record,
// the other member's name among them, on both devices and the server.
TEST_F(SetAside, ARestoredPartGoesBackIntoTheDataAndTheHouseholdKeepsEverythingElse)
{
    rename(*here, QStringLiteral("Хлеб"), QStringLiteral("Хлеб белый"));
    rename(*there, QStringLiteral("Хлеб"), QStringLiteral("Хлеб чёрный"));
    add(QStringLiteral("Масло"));
    conflict();
    const QStringList merged { QStringLiteral("Масло"), QStringLiteral("Молоко"), QStringLiteral("Сыр"),
                               QStringLiteral("Хлеб белый") };
    ASSERT_EQ(here->names(), merged);
    ASSERT_EQ(test::namesIn(server.snapshot(QStringLiteral("7"))), merged);
    ASSERT_EQ(copies(*here), QStringList { QStringLiteral("4:part:Хлеб чёрный") });
    const SyncCopy part = here->sync().copies().list().front();
    EXPECT_EQ(part.records, 1);
    EXPECT_EQ(part.kinds, (std::map<QString, int> { { QStringLiteral("shopping"), 1 } }));
    const std::optional<InAppNotification> &notice = FeedbackCenter::shared()->inAppNotification();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title, QStringLiteral("Сохранена версия другого участника"));
    EXPECT_TRUE(notice->body.contains(QStringLiteral("«Сохранённые копии»"))) << notice->body.toStdString();

    test::Completion<test::SyncOutcome> restored;
    here->sync().restoreCopy(*here->store, part.id, restored.callback());
    ASSERT_TRUE(restored.wait());
    ASSERT_FALSE(*restored.value) << test::outcomeText(*restored.value).toStdString();
    ASSERT_TRUE(here->waitIdle());

    const QStringList back { QStringLiteral("Масло"), QStringLiteral("Молоко"), QStringLiteral("Сыр"),
                             QStringLiteral("Хлеб чёрный") };
    EXPECT_EQ(here->names(), back);
    EXPECT_EQ(test::namesIn(server.snapshot(QStringLiteral("7"))), back);
    EXPECT_FALSE(there->pull(true));
    EXPECT_EQ(there->names(), back);
    EXPECT_FALSE(here->sync().hasPendingChanges());
    EXPECT_TRUE(copies(*there).isEmpty()) << copies(*there).join(u'|').toStdString();
}

// A conflict whose merge sets nothing aside keeps no copy, whatever the other member changed;
// what this device owed reaches the household all the same.
enum class There { RenamesAnother, Deletes, Adds, MakesTheSameChange };

class NothingSetAside : public SetAside, public ::testing::WithParamInterface<There> {};

TEST_P(NothingSetAside, KeepsNoCopyAndTheHouseholdGetsWhatThisDeviceOwed)
{
    QStringList merged { QStringLiteral("Масло"), QStringLiteral("Молоко"), QStringLiteral("Сыр"), QStringLiteral("Хлеб") };
    switch (GetParam()) {
    case There::RenamesAnother:
        rename(*there, QStringLiteral("Сыр"), QStringLiteral("Сыр твёрдый"));
        merged.replace(2, QStringLiteral("Сыр твёрдый"));
        break;
    case There::Deletes:
        remove(*there, QStringLiteral("Молоко"));
        merged.removeAll(QStringLiteral("Молоко"));
        break;
    case There::Adds:
        there->edit(QStringLiteral("Чай"));
        merged << QStringLiteral("Чай");
        break;
    case There::MakesTheSameChange:
        rename(*there, QStringLiteral("Хлеб"), QStringLiteral("Хлеб свежий"));
        rename(*here, QStringLiteral("Хлеб"), QStringLiteral("Хлеб свежий"));
        merged.replace(3, QStringLiteral("Хлеб свежий"));
        break;
    }
    add(QStringLiteral("Масло"));
    conflict();
    EXPECT_EQ(here->names(), merged);
    EXPECT_EQ(test::namesIn(server.snapshot(QStringLiteral("7"))), merged);
    EXPECT_TRUE(copies(*here).isEmpty()) << copies(*here).join(u'|').toStdString();
    EXPECT_FALSE(FeedbackCenter::shared()->inAppNotification());
}

std::string thereName(const ::testing::TestParamInfo<There> &info)
{
    static const char *const names[] = { "RenamesAnother", "Deletes", "Adds", "MakesTheSameChange" };
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Table, NothingSetAside,
                         ::testing::Values(There::RenamesAnother, There::Deletes, There::Adds, There::MakesTheSameChange),
                         thereName);

// A part holding spending: each record restored moves the budget that takes it as a save of it
// would, the one changed by the difference, the one put back by its amount; the budget's own
// total is never taken from the copy. The household gets the same.
class SpendingSetAside : public test::OneDevice {};

TEST_F(SpendingSetAside, ARestoredSpendingMovesItsBudget)
{
    ModelContext &store = *device->store;
    const QDateTime now = clock.now();
    const QString food = QStringLiteral("Еда");
    FlexibleBudget *budget = store.insert(FlexibleBudget::create(
        { .title = food, .totalAmount = Decimal(1000), .spentAmount = Decimal(80), .startDate = now.addDays(-3),
          .endDate = now.addDays(10), .category = food },
        now));
    const auto spending = [&](const QString &title, int amount) {
        return SpendingRecord::create({ .title = title, .amount = Decimal(amount), .date = now, .category = food,
                                        .budgetCategory = food, .isPlanned = true,
                                        .note = QStringLiteral("budget:") + food },
                                      now);
    };
    store.insert(spending(QStringLiteral("Сыр"), 50));
    // Deleted here since (its charge given back); the other member's version is in the part.
    SpendingRecord *bread = store.insert(spending(QStringLiteral("Хлеб"), 30));
    device->service->schedulePush(store);
    ASSERT_TRUE(device->waitIdle());

    // The other member's versions: the cheese at 70, the bread as it was, and their budget.
    QJsonObject theirs = QJsonDocument::fromJson(SnapshotWriter::makeSnapshotData(store, clock)).object();
    QJsonArray spent;
    for (QJsonValue value : theirs.value(QStringLiteral("spending")).toArray()) {
        QJsonObject record = value.toObject();
        if (record.value(QStringLiteral("title")).toString() == u"Сыр")
            record.insert(QStringLiteral("amount"), 70);
        spent.append(record);
    }
    QJsonArray budgets = theirs.value(QStringLiteral("budgets")).toArray();
    QJsonObject theirBudget = budgets.at(0).toObject();
    theirBudget.insert(QStringLiteral("spentAmount"), 999);
    theirBudget.insert(QStringLiteral("totalAmount"), 1200);
    const QJsonObject part { { QStringLiteral("spending"), spent }, { QStringLiteral("budgets"), QJsonArray { theirBudget } } };

    store.remove(bread);
    budget->setSpentAmount(Decimal(50));
    device->service->schedulePush(store);
    ASSERT_TRUE(device->waitIdle());
    ASSERT_TRUE(device->sync().copies().list().isEmpty());
    SyncCopies copies(device->sync().copies().folder());
    ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::SetAside, QJsonDocument(part).toJson(QJsonDocument::Compact),
                           now));
    // Read again by a start, as the list is.
    device->restart();
    ModelContext &again = *device->store;
    ASSERT_EQ(device->sync().copies().list().size(), 1);
    test::Completion<test::SyncOutcome> restored;
    device->sync().restoreCopy(again, device->sync().copies().list().front().id, restored.callback());
    ASSERT_TRUE(restored.wait());
    ASSERT_FALSE(*restored.value) << test::outcomeText(*restored.value).toStdString();
    ASSERT_TRUE(device->waitIdle());

    const std::vector<FlexibleBudget *> budgetsNow = again.fetch<FlexibleBudget>();
    ASSERT_EQ(budgetsNow.size(), 1u);
    EXPECT_EQ(budgetsNow[0]->totalAmount(), Decimal(1200)) << "a field the user sets comes back";
    EXPECT_EQ(budgetsNow[0]->spentAmount(), Decimal(100)) << "70 and 30, never the copy's 999";
    QStringList titles;
    for (const SpendingRecord *record : again.fetch<SpendingRecord>())
        titles << record->title() + u' ' + record->amount().toString();
    titles.sort();
    EXPECT_EQ(titles, (QStringList { QStringLiteral("Сыр 70"), QStringLiteral("Хлеб 30") }));
    const QJsonObject onServer = server.snapshot(QStringLiteral("7")).toObject();
    EXPECT_EQ(onServer.value(QStringLiteral("spending")).toArray().size(), 2);
    const QJsonValue spentThere
        = onServer.value(QStringLiteral("budgets")).toArray().at(0).toObject().value(QStringLiteral("spentAmount"));
    EXPECT_EQ(Decimal::parse(spentThere.toVariant().toString()).value_or(Decimal(-1)).toString(), QStringLiteral("100"));
}

} // namespace
} // namespace tarvelo
