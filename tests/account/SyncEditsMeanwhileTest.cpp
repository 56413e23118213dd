#include "account/AccountWarnings.h"
#include "account/SyncWorld.h"

#include "backup/SnapshotReader.h"
#include "model/FlexibleBudget.h"

#include <QPointer>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>

// What the user saves while the store's content is being replaced in the background (a pull, a
// put-back of owed data, a restore of a kept copy) stays in the store and reaches the server
// with the next push; the replacement is made once, however the edits come.

namespace tarvelo {
namespace {

using test::Device;
using test::Hold;
using test::SyncOutcome;
using test::outcomeText;

/// FirstPullOfASync: the account signed out and in again, its first pull run by a sync-now.
enum class Operation { AutomaticPull, AskedPull, FirstPull, FirstPullOfASync, PutBack, Restore };
/// When the edit lands: before the replacement begins (its reply, owed data or copy on its way),
/// while the store's content is kept as a copy (where the replacement began again after a
/// refusal), or while the new store is written.
enum class Moment { Before, Keeping, Writing };
enum class Edit { Add, Change, Delete };

/// A hold at each moment of a replacement, watched while it lives: the reading of a reply or of
/// owed data, the writing of a copy or a push's snapshot, the first write of the new store.
class Moments {
public:
    explicit Moments(ModelContext &store) : m_store(&store)
    {
        SnapshotReader::setReadObserverForTesting([this] { before.hit(); });
        SyncRecoveryFile::setReadObserverForTesting([this] { before.hit(); });
        SnapshotWriter::setWriteObserverForTesting([this] { keeping.hit(); });
        store.setFaultHookForTesting([this](int index, bool commit) {
            if (index == 0 && !commit)
                writing.hit();
            return false;
        });
    }
    ~Moments()
    {
        SnapshotReader::setReadObserverForTesting({});
        SyncRecoveryFile::setReadObserverForTesting({});
        SnapshotWriter::setWriteObserverForTesting({});
        if (m_store)
            m_store->setFaultHookForTesting({});
    }
    Moments(const Moments &) = delete;
    Moments &operator=(const Moments &) = delete;

    Hold &at(Moment moment) { return moment == Moment::Before ? before : moment == Moment::Keeping ? keeping : writing; }

    Hold before;
    Hold keeping;
    Hold writing;

private:
    QPointer<ModelContext> m_store;
};

struct EditCase {
    Operation operation;
    Moment moment;
    Edit edit;
};

std::string caseName(const ::testing::TestParamInfo<EditCase> &info)
{
    static const char *const operations[] = { "AutomaticPull", "AskedPull",  "FirstPull",
                                              "FirstPullOfASync", "PutBack", "Restore" };
    static const char *const moments[] = { "Before", "Keeping", "Writing" };
    static const char *const edits[] = { "Add", "Change", "Delete" };
    return std::string(operations[int(info.param.operation)]) + '_' + moments[int(info.param.moment)] + '_'
        + edits[int(info.param.edit)];
}

const QString changing = QStringLiteral("правлю");
const QString changed = QStringLiteral("правлено");
const QString deleting = QStringLiteral("удаляю");
const QString added = QStringLiteral("новая");
const QString older = QStringLiteral("старое");
const QString olderTheirs = QStringLiteral("старое изменено");
const QString theirs = QStringLiteral("чужая");

class EditsWhileReplacing : public test::OneDevice {
protected:
    void TearDown() override
    {
        SnapshotReader::setReadObserverForTesting({});
        SnapshotWriter::setWriteObserverForTesting({});
        SyncRecoveryFile::setReadObserverForTesting({});
        QThreadPool::globalInstance()->waitForDone();
    }

    /// The device's data, pushed; then another device changes one of its records and adds one.
    /// The snapshot of the device's data.
    QByteArray pushedThenChangedElsewhere()
    {
        for (const QString &name : { changing, deleting, older })
            test::addItem(*device->store, name, clock);
        test::endTurn();
        EXPECT_FALSE(device->syncNow());
        const QByteArray mine = SnapshotWriter::makeSnapshotData(*device->store, clock);
        QJsonObject snapshot = server.snapshot(QStringLiteral("7")).toObject();
        QJsonArray items = snapshot.value(QStringLiteral("shopping")).toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            QJsonObject item = items[i].toObject();
            if (item.value(QStringLiteral("name")).toString() == older) {
                item.insert(QStringLiteral("name"), olderTheirs);
                items[i] = item;
            }
        }
        items.append(test::snapshotOf({ theirs }, clock).value(QStringLiteral("shopping")).toArray().at(0));
        snapshot.insert(QStringLiteral("shopping"), items);
        server.setSnapshot(QStringLiteral("7"), 2, snapshot);
        return mine;
    }

    ShoppingItem *item(const QString &name) const
    {
        for (ShoppingItem *item : device->store->fetch<ShoppingItem>())
            if (item->name() == name)
                return item;
        return nullptr;
    }

    /// Makes the edit as a screen saves it.
    void edit(Edit edit)
    {
        switch (edit) {
        case Edit::Add:
            test::addItem(*device->store, added, clock);
            break;
        case Edit::Change:
            ASSERT_NE(item(changing), nullptr);
            item(changing)->setName(changed);
            break;
        case Edit::Delete:
            ASSERT_NE(item(deleting), nullptr);
            device->store->remove(item(deleting));
            break;
        }
        device->service->schedulePush(*device->store);
    }

    static QStringList edited(QStringList names, Edit edit)
    {
        switch (edit) {
        case Edit::Add:
            names << added;
            break;
        case Edit::Change:
            std::replace(names.begin(), names.end(), changing, changed);
            break;
        case Edit::Delete:
            names.removeAll(deleting);
            break;
        }
        names.sort();
        return names;
    }
};

class EditsMeanwhile : public EditsWhileReplacing, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditsMeanwhile, AreInTheStoreAfterAndOnTheServerAfterTheNextPush)
{
    const EditCase c = GetParam();
    const QByteArray mine = pushedThenChangedElsewhere();
    QStringList incoming { changing, deleting, olderTheirs, theirs };
    QString copyId;
    if (c.operation == Operation::PutBack || c.operation == Operation::Restore) {
        // The server's version came in and the device's data became a copy.
        EXPECT_FALSE(device->pull(false));
        ASSERT_EQ(device->sync().copies().list().size(), 1);
        copyId = device->sync().copies().list().front().id;
        incoming = QStringList { changing, deleting, older };
    }
    if (c.operation == Operation::PutBack) {
        // The last run quit before its own data went back over the server's.
        ASSERT_TRUE(SyncRecoveryFile(device->dir.path()).write(QStringLiteral("7"), { mine, true }));
        device->restart();
    }
    if (c.operation == Operation::FirstPullOfASync) {
        device->service->signOut();
        test::AccountWorld::signIn(*device->service, QStringLiteral("7"), QStringLiteral("tok-7"));
        ASSERT_TRUE(device->loadHousehold());
    }
    ASSERT_TRUE(device->waitIdle());
    const QStringList expected = edited(incoming, c.edit);

    Moments moments(*device->store);
    // A restore reads nothing from the server: its edit comes right after the ask.
    const bool rightAfterTheAsk = c.operation == Operation::Restore && c.moment == Moment::Before;
    Hold &held = moments.at(c.moment);
    if (!rightAfterTheAsk)
        held.arm();

    test::Completion<SyncOutcome> done;
    switch (c.operation) {
    case Operation::AutomaticPull:
    case Operation::PutBack: // a start's automatic pull, with owed data: it is put back and pushed
        device->sync().pullSnapshot(*device->store, true, done.callback());
        break;
    case Operation::FirstPull: // the same account signing in again
        device->sync().firstPull(*device->store, done.callback());
        break;
    case Operation::FirstPullOfASync:
        device->sync().syncNow(*device->store, done.callback());
        break;
    case Operation::AskedPull:
        device->sync().pullSnapshot(*device->store, false, done.callback());
        break;
    case Operation::Restore:
        device->sync().restoreCopy(*device->store, copyId, done.callback());
        break;
    }
    if (rightAfterTheAsk) {
        edit(c.edit);
    } else {
        ASSERT_TRUE(held.waitUntilHolding());
        edit(c.edit);
        test::endTurn();
        held.release();
    }
    ASSERT_TRUE(done.wait());
    EXPECT_FALSE(*done.value) << outcomeText(*done.value).toStdString();
    EXPECT_EQ(device->names(), expected);
    ASSERT_TRUE(device->waitIdle());

    EXPECT_EQ(device->names(), expected);
    EXPECT_EQ(test::namesIn(server.snapshot(QStringLiteral("7"))), expected);
    EXPECT_FALSE(device->sync().hasPendingChanges());
    EXPECT_FALSE(device->sync().recovery(QStringLiteral("7")).unpushed);
    // The new store was written once: an edit never sent the work back to its start.
    EXPECT_EQ(moments.writing.calls(), 1);
    // And after a restart, what the store holds is what it held.
    device->restart();
    EXPECT_EQ(device->names(), expected);
    EXPECT_FALSE(device->sync().hasPendingChanges());
}

// Edits that keep coming, one at every moment of one pull, never send it back to its start: the
// new store is written once, and every edit is in it. (A pull asked for: it keeps the data it
// replaces as a copy.)
TEST_F(EditsWhileReplacing, EditsAtEveryMomentOfOnePullWriteTheNewStoreOnce)
{
    pushedThenChangedElsewhere();
    Moments moments(*device->store);
    for (Hold *hold : { &moments.before, &moments.keeping, &moments.writing })
        hold->arm();
    test::Completion<SyncOutcome> done;
    device->sync().pullSnapshot(*device->store, false, done.callback());
    int n = 0;
    for (Hold *hold : { &moments.before, &moments.keeping, &moments.writing }) {
        ASSERT_TRUE(hold->waitUntilHolding());
        test::addItem(*device->store, added + QString::number(++n), clock);
        device->service->schedulePush(*device->store);
        test::endTurn();
        hold->release();
    }
    ASSERT_TRUE(done.wait());
    EXPECT_FALSE(*done.value) << outcomeText(*done.value).toStdString();
    ASSERT_TRUE(device->waitIdle());
    QStringList expected { added + u'1', added + u'2', added + u'3', changing, deleting, olderTheirs, theirs };
    expected.sort();
    EXPECT_EQ(device->names(), expected);
    EXPECT_EQ(test::namesIn(server.snapshot(QStringLiteral("7"))), expected);
    EXPECT_FALSE(device->sync().hasPendingChanges());
    EXPECT_EQ(moments.writing.calls(), 1);
    EXPECT_EQ(moments.keeping.calls(), 2); // the copy of what the server lacked, and the push
}

std::vector<EditCase> everyCase()
{
    std::vector<EditCase> cases;
    for (Operation operation : { Operation::AutomaticPull, Operation::AskedPull, Operation::FirstPull,
                                 Operation::FirstPullOfASync, Operation::PutBack, Operation::Restore })
        for (Moment moment : { Moment::Before, Moment::Keeping, Moment::Writing })
            for (Edit edit : { Edit::Add, Edit::Change, Edit::Delete })
                // An automatic pull keeps no copy of the household's earlier data, which is all
                // the store holds besides what it owes: it has no such moment.
                if (operation != Operation::AutomaticPull || moment != Moment::Keeping)
                    cases.push_back({ operation, moment, edit });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, EditsMeanwhile, ::testing::ValuesIn(everyCase()), caseName);

// --- What changed here and there meets field by field ---

// Each record of the household, changed on this device, by another member, or both, while a pull,
// a first pull or a restore of a copy replaces the store (the change here made while the new store
// is written) or before a conflict: every field changed on one side keeps that side's value, a
// budget's spent adds both sides' charges, a field changed on both keeps this device's and the
// other side's record lives on as a copy; a record deleted here goes (kept in a copy when they
// changed it), one deleted there is put back as it is here.
enum class Merging { AutomaticPull, AskedPull, FirstPull, Restore, Conflict };

std::string mergingName(const ::testing::TestParamInfo<Merging> &info)
{
    static const char *const names[] = { "AutomaticPull", "AskedPull", "FirstPull", "Restore", "Conflict" };
    return names[int(info.param)];
}

const QString onlyHere = QStringLiteral("здесь");
const QString milk = QStringLiteral("молоко");
const QString oneField = QStringLiteral("поровну");
const QString deletedHere = QStringLiteral("удалено здесь");
const QString deletedHereChangedThere = QStringLiteral("удалено, изменено там");
const QString changedHereDeletedThere = QStringLiteral("изменено, удалено там");
const QString food = QStringLiteral("Еда");

class EditsMerged : public EditsWhileReplacing, public ::testing::WithParamInterface<Merging> {
protected:

    /// The household as both sides had it, pushed by this device.
    void pushHousehold()
    {
        for (const QString &name : { onlyHere, milk, oneField, deletedHere, deletedHereChangedThere, changedHereDeletedThere })
            test::addItem(*device->store, name, clock);
        device->store->insert(FlexibleBudget::create({ .title = food,
                                                       .totalAmount = *Decimal::parse(QStringLiteral("3000")),
                                                       .startDate = clock.now().addDays(-5),
                                                       .endDate = clock.now().addDays(25),
                                                       .category = food },
                                                     clock.now()));
        test::endTurn();
        ASSERT_FALSE(device->syncNow());
    }

    /// The household with the other member's changes: milk bought three times, one field set
    /// apart, a record they changed that is deleted here, one they deleted, 200 charged to food.
    QJsonObject theirs()
    {
        QJsonObject snapshot = server.snapshot(QStringLiteral("7")).toObject();
        QJsonArray items;
        for (const QJsonValue &value : snapshot.value(QStringLiteral("shopping")).toArray()) {
            QJsonObject item = value.toObject();
            const QString name = item.value(QStringLiteral("name")).toString();
            if (name == changedHereDeletedThere)
                continue;
            if (name == milk)
                item.insert(QStringLiteral("isPurchased"), true);
            if (name == milk || name == oneField || name == deletedHereChangedThere)
                item.insert(QStringLiteral("quantity"), 3);
            items.append(item);
        }
        snapshot.insert(QStringLiteral("shopping"), items);
        QJsonArray budgets = snapshot.value(QStringLiteral("budgets")).toArray();
        QJsonObject budget = budgets.at(0).toObject();
        budget.insert(QStringLiteral("spentAmount"), QStringLiteral("200"));
        budgets[0] = budget;
        snapshot.insert(QStringLiteral("budgets"), budgets);
        return snapshot;
    }

    /// This device's changes: as a screen saves them.
    void changeHere()
    {
        item(onlyHere)->setName(onlyHere + QStringLiteral(" 2"));
        item(milk)->setName(QStringLiteral("молоко 2%"));
        item(oneField)->setQuantity(2);
        device->store->remove(item(deletedHere));
        device->store->remove(item(deletedHereChangedThere));
        item(changedHereDeletedThere)->setName(QStringLiteral("изменено здесь"));
        FlexibleBudget *budget = device->store->fetch<FlexibleBudget>().front();
        budget->setSpentAmount(budget->spentAmount() + *Decimal::parse(QStringLiteral("50")));
        device->service->schedulePush(*device->store);
    }

    /// The shopping items of a snapshot as "name quantity", " куплено" when bought, and the
    /// budgets as "title spent", sorted.
    static QStringList contentOf(const QJsonObject &snapshot)
    {
        QStringList out;
        for (const QJsonValue &value : snapshot.value(QStringLiteral("shopping")).toArray()) {
            const QJsonObject item = value.toObject();
            out << QStringLiteral("%1 %2%3")
                       .arg(item.value(QStringLiteral("name")).toString())
                       .arg(item.value(QStringLiteral("quantity")).toInteger())
                       .arg(item.value(QStringLiteral("isPurchased")).toBool() ? " куплено" : "");
        }
        for (const QJsonValue &value : snapshot.value(QStringLiteral("budgets")).toArray())
            out << value.toObject().value(QStringLiteral("title")).toString() + u' '
                    + Decimal::parse(value.toObject().value(QStringLiteral("spentAmount")).toString()).value_or(Decimal()).toString();
        out.sort();
        return out;
    }
    QStringList storeContent() const
    {
        return contentOf(QJsonDocument::fromJson(SnapshotWriter::makeSnapshotData(*device->store, clock)).object());
    }
    /// What the kept copies hold, each record once.
    QStringList keptContent() const
    {
        QStringList out;
        for (const SyncCopy &copy : device->sync().copies().list())
            out << contentOf(QJsonDocument::fromJson(device->sync().copies().read(copy.id).value_or(QByteArray())).object());
        out.removeDuplicates();
        return out;
    }
};

TEST_P(EditsMerged, KeepBothSides)
{
    pushHousehold();
    const qint64 pushed = server.snapshotVersion(QStringLiteral("7"));
    QString copyId;
    if (GetParam() == Merging::Restore) {
        // A copy holding the other side's changes (pulled, then replaced by the household as
        // both had it), which the store holds.
        const QJsonObject both = server.snapshot(QStringLiteral("7")).toObject();
        server.setSnapshot(QStringLiteral("7"), pushed + 1, theirs());
        EXPECT_FALSE(device->pull(false));
        server.setSnapshot(QStringLiteral("7"), pushed + 2, both);
        EXPECT_FALSE(device->pull(false));
        copyId = device->sync().copies().list().front().id;
        ASSERT_EQ(contentOf(QJsonDocument::fromJson(device->sync().copies().read(copyId).value_or(QByteArray())).object()),
                  contentOf(theirs()));
    } else {
        server.setSnapshot(QStringLiteral("7"), pushed + 1, theirs());
    }
    ASSERT_TRUE(device->waitIdle());
    const QStringList expected {
        QStringLiteral("Еда 250"),
        QStringLiteral("здесь 2 1"),
        QStringLiteral("изменено здесь 1"),
        QStringLiteral("молоко 2% 3 куплено"),
        QStringLiteral("поровну 2"),
    };

    Moments moments(*device->store);
    Hold &writing = moments.writing;
    test::Completion<SyncOutcome> done;
    if (GetParam() == Merging::Conflict) {
        // Changed here before the push that meets the other member's version.
        changeHere();
        device->sync().syncNow(*device->store, done.callback());
    } else {
        writing.arm();
        switch (GetParam()) {
        case Merging::AutomaticPull:
            device->sync().pullSnapshot(*device->store, true, done.callback());
            break;
        case Merging::AskedPull:
            device->sync().pullSnapshot(*device->store, false, done.callback());
            break;
        case Merging::FirstPull:
            device->sync().firstPull(*device->store, done.callback());
            break;
        case Merging::Restore:
            device->sync().restoreCopy(*device->store, copyId, done.callback());
            break;
        case Merging::Conflict:
            break;
        }
        ASSERT_TRUE(writing.waitUntilHolding());
        changeHere();
        test::endTurn();
        writing.release();
    }
    ASSERT_TRUE(done.wait());
    EXPECT_FALSE(*done.value) << outcomeText(*done.value).toStdString();
    ASSERT_TRUE(device->waitIdle());

    EXPECT_EQ(storeContent(), expected);
    EXPECT_EQ(contentOf(server.snapshot(QStringLiteral("7")).toObject()), expected);
    // The other side's records this side went over, and only those: a field changed here alone
    // (the milk's name) sets nothing of theirs aside.
    const QStringList kept = keptContent();
    EXPECT_TRUE(kept.contains(QStringLiteral("поровну 3"))) << kept.join(u'|').toStdString();
    EXPECT_TRUE(kept.contains(QStringLiteral("удалено, изменено там 3"))) << kept.join(u'|').toStdString();
    if (GetParam() != Merging::Restore) { // whose copy to restore holds their version whole
        EXPECT_FALSE(kept.contains(QStringLiteral("молоко 3 куплено"))) << kept.join(u'|').toStdString();
    }
    EXPECT_FALSE(device->sync().hasPendingChanges());
    device->restart();
    EXPECT_EQ(storeContent(), expected);
    EXPECT_FALSE(device->sync().hasPendingChanges());
}

INSTANTIATE_TEST_SUITE_P(Table, EditsMerged,
                         ::testing::Values(Merging::AutomaticPull, Merging::AskedPull, Merging::FirstPull,
                                           Merging::Restore, Merging::Conflict),
                         mergingName);

// --- An edit of another account's data during the first pull that parks it ---

// Signed in as 8 with 7's data still in the store, the user renames one of 7's records while the
// first pull of 8 parks that data and replaces it: the change goes with 7's data into its parked
// copy and never reaches 8's household, whatever started the first pull and whenever the edit
// comes.
enum class Starter { FirstPull, SyncNow, Push, AutomaticPull };

struct ParkCase {
    Starter starter;
    Moment moment;
};

std::string parkCaseName(const ::testing::TestParamInfo<ParkCase> &info)
{
    static const char *const starters[] = { "FirstPull", "SyncNow", "Push", "AutomaticPull" };
    static const char *const moments[] = { "Before", "Keeping", "Writing" };
    return std::string(starters[int(info.param.starter)]) + '_' + moments[int(info.param.moment)];
}

class EditsWhileParking : public EditsWhileReplacing, public ::testing::WithParamInterface<ParkCase> {};

TEST_P(EditsWhileParking, GoesWithTheParkedDataAndNeverIntoTheNewHousehold)
{
    const ParkCase c = GetParam();
    server.addAccount(test::syncAccount(QStringLiteral("8")));
    server.setSnapshot(QStringLiteral("8"), 1, test::snapshotOf({ QStringLiteral("b data") }, clock));
    for (const QString &name : { QStringLiteral("a1"), QStringLiteral("a2") })
        device->edit(name);
    ASSERT_TRUE(device->waitIdle());
    test::AccountWorld::signIn(*device->service, QStringLiteral("8"), QStringLiteral("tok-8"));
    device->userID = QStringLiteral("8");
    ASSERT_TRUE(device->loadHousehold());
    server.clearLog();

    Moments moments(*device->store);
    Hold &held = moments.at(c.moment);
    held.arm();
    test::Completion<SyncOutcome> done;
    switch (c.starter) {
    case Starter::FirstPull:
        device->sync().firstPull(*device->store, done.callback());
        break;
    case Starter::SyncNow:
        device->sync().syncNow(*device->store, done.callback());
        break;
    case Starter::Push:
        device->service->schedulePush(*device->store);
        break;
    case Starter::AutomaticPull:
        device->sync().pullSnapshot(*device->store, true, done.callback());
        break;
    }
    ASSERT_TRUE(held.waitUntilHolding());
    for (ShoppingItem *item : device->store->fetch<ShoppingItem>())
        if (item->name() == u"a1")
            item->setName(QStringLiteral("a1 renamed"));
    device->service->schedulePush(*device->store);
    test::endTurn();
    held.release();
    if (c.starter != Starter::Push) {
        ASSERT_TRUE(done.wait());
    }
    ASSERT_TRUE(device->waitIdle());

    EXPECT_EQ(device->names(), QStringList { QStringLiteral("b data") });
    EXPECT_EQ(test::namesIn(server.snapshot(QStringLiteral("8"))), QStringList { QStringLiteral("b data") });
    for (const auto &request : server.requests()) {
        if (request.method == u"PUT") {
            EXPECT_EQ(test::namesIn(request.jsonBody().value(QStringLiteral("snapshot"))),
                      QStringList { QStringLiteral("b data") });
        }
    }
    EXPECT_TRUE(test::keptNames(device->sync(), QStringLiteral("7"), SyncCopy::Reason::Parked)
                    .contains(QStringLiteral("a1 renamed")));
    EXPECT_FALSE(device->sync().hasPendingChanges());

    // Back on 7: the rename reaches its household, and nothing of 8's data does.
    test::AccountWorld::signIn(*device->service, QStringLiteral("7"), QStringLiteral("tok-7"));
    device->userID = QStringLiteral("7");
    ASSERT_TRUE(device->loadHousehold());
    test::Completion<SyncOutcome> back;
    device->sync().firstPull(*device->store, back.callback());
    ASSERT_TRUE(back.wait());
    EXPECT_FALSE(*back.value) << outcomeText(*back.value).toStdString();
    ASSERT_TRUE(device->waitIdle());
    const QStringList seven { QStringLiteral("a1 renamed"), QStringLiteral("a2") };
    EXPECT_EQ(device->names(), seven);
    EXPECT_EQ(test::namesIn(server.snapshot(QStringLiteral("7"))), seven);
    EXPECT_EQ(test::namesIn(server.snapshot(QStringLiteral("8"))), QStringList { QStringLiteral("b data") });
    EXPECT_FALSE(device->sync().hasPendingChanges());
    // Delivered once: another first pull of 7 puts nothing back.
    for (const SyncCopy &copy : device->sync().copies().list())
        EXPECT_FALSE(copy.owes()) << copy.id.toStdString();
}

std::vector<ParkCase> everyParkCase()
{
    std::vector<ParkCase> cases;
    for (Starter starter : { Starter::FirstPull, Starter::SyncNow, Starter::Push, Starter::AutomaticPull })
        for (Moment moment : { Moment::Before, Moment::Keeping, Moment::Writing })
            cases.push_back({ starter, moment });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, EditsWhileParking, ::testing::ValuesIn(everyParkCase()), parkCaseName);

} // namespace
} // namespace tarvelo
