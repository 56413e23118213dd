#include "account/AccountWarnings.h"
#include "account/SyncWorld.h"

#include "backup/SnapshotReader.h"

#include <QSemaphore>
#include <QThread>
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
using test::SyncOutcome;
using test::outcomeText;

/// Holds the first call of a step made off the window's thread until released, and counts the
/// calls made off that thread.
class Hold {
public:
    Hold() = default;
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;
    ~Hold() { release(); }

    /// Called by the step, on whatever thread runs it.
    void hit()
    {
        if (QThread::currentThread() == m_window)
            return;
        if (m_calls.fetch_add(1) == 0 && m_armed) {
            m_holding.release();
            m_release.acquire();
        }
    }
    void arm() { m_armed = true; }
    [[nodiscard]] bool waitUntilHolding()
    {
        return test::waitUntil([this] { return m_holding.available() > 0; });
    }
    void release()
    {
        if (m_armed && !m_released.exchange(true))
            m_release.release();
    }
    [[nodiscard]] int calls() const { return m_calls; }

private:
    QThread *m_window = QThread::currentThread();
    std::atomic<bool> m_armed { false };
    std::atomic<int> m_calls { 0 };
    std::atomic<bool> m_released { false };
    QSemaphore m_holding;
    QSemaphore m_release;
};

enum class Operation { AutomaticPull, AskedPull, PutBack, Restore };
/// When the edit lands: before the replacement begins (its reply, owed data or copy on its way),
/// while the store's content is kept as a copy (where the replacement began again after a
/// refusal), or while the new store is written.
enum class Moment { Before, Keeping, Writing };
enum class Edit { Add, Change, Delete };

struct EditCase {
    Operation operation;
    Moment moment;
    Edit edit;
};

std::string caseName(const ::testing::TestParamInfo<EditCase> &info)
{
    static const char *const operations[] = { "AutomaticPull", "AskedPull", "PutBack", "Restore" };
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
    ASSERT_TRUE(device->waitIdle());
    const QStringList expected = edited(incoming, c.edit);

    Hold before;
    Hold keeping;
    Hold writing;
    SnapshotReader::setReadObserverForTesting([&before] { before.hit(); });
    SyncRecoveryFile::setReadObserverForTesting([&before] { before.hit(); });
    SnapshotWriter::setWriteObserverForTesting([&keeping] { keeping.hit(); });
    device->store->setFaultHookForTesting([&writing](int index, bool commit) {
        if (index == 0 && !commit)
            writing.hit();
        return false;
    });
    // A restore reads nothing from the server: its edit comes right after the ask.
    const bool rightAfterTheAsk = c.operation == Operation::Restore && c.moment == Moment::Before;
    Hold &held = c.moment == Moment::Before ? before : c.moment == Moment::Keeping ? keeping : writing;
    if (!rightAfterTheAsk)
        held.arm();

    test::Completion<SyncOutcome> done;
    switch (c.operation) {
    case Operation::AutomaticPull:
    case Operation::PutBack: // a start's automatic pull, with owed data: it is put back and pushed
        device->sync().pullSnapshot(*device->store, true, done.callback());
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
    EXPECT_EQ(writing.calls(), 1);
    // And after a restart, what the store holds is what it held.
    device->restart();
    EXPECT_EQ(device->names(), expected);
    EXPECT_FALSE(device->sync().hasPendingChanges());
}

// Edits that keep coming, one at every moment of one pull, never send it back to its start: the
// new store is written once, and every edit is in it.
TEST_F(EditsWhileReplacing, EditsAtEveryMomentOfOnePullWriteTheNewStoreOnce)
{
    pushedThenChangedElsewhere();
    Hold before;
    Hold keeping;
    Hold writing;
    SnapshotReader::setReadObserverForTesting([&before] { before.hit(); });
    SnapshotWriter::setWriteObserverForTesting([&keeping] { keeping.hit(); });
    device->store->setFaultHookForTesting([&writing](int index, bool commit) {
        if (index == 0 && !commit)
            writing.hit();
        return false;
    });
    for (Hold *hold : { &before, &keeping, &writing })
        hold->arm();
    test::Completion<SyncOutcome> done;
    device->sync().pullSnapshot(*device->store, true, done.callback());
    int n = 0;
    for (Hold *hold : { &before, &keeping, &writing }) {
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
    EXPECT_EQ(writing.calls(), 1);
    EXPECT_EQ(keeping.calls(), 2); // the copy of what the server lacked, and the push
}

std::vector<EditCase> everyCase()
{
    std::vector<EditCase> cases;
    for (Operation operation : { Operation::AutomaticPull, Operation::AskedPull, Operation::PutBack, Operation::Restore })
        for (Moment moment : { Moment::Before, Moment::Keeping, Moment::Writing })
            for (Edit edit : { Edit::Add, Edit::Change, Edit::Delete })
                cases.push_back({ operation, moment, edit });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, EditsMeanwhile, ::testing::ValuesIn(everyCase()), caseName);

} // namespace
} // namespace tarvelo
