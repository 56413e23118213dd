#pragma once

#include "account/AccountWorld.h"
#include "account/SyncCoordinator.h"
#include "backup/SnapshotWriter.h"
#include "model/ModelSchema.h"
#include "model/ShoppingItem.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace tarvelo::test {

/// An account of the loopback server under `id`, its token and address made from it.
inline LoopbackAccountServer::Account syncAccount(const QString &id)
{
    return { id, QStringLiteral("tok-") + id, QStringLiteral("user%1@example.org").arg(id), {}, {}, {}, {} };
}

using SyncOutcome = std::optional<AccountError>;

inline QString outcomeText(const SyncOutcome &outcome)
{
    return outcome ? errorText(*outcome) : QStringLiteral("<success>");
}

/// The shopping-item names of a snapshot object, sorted: the records the sync tests edit.
inline QStringList namesIn(const QJsonValue &snapshot)
{
    QStringList names;
    for (const QJsonValue &item : snapshot.toObject().value(QStringLiteral("shopping")).toArray())
        names << item.toObject().value(QStringLiteral("name")).toString();
    names.sort();
    return names;
}

inline QStringList namesIn(const ModelContext &store)
{
    QStringList names;
    for (const ShoppingItem *item : store.fetch<ShoppingItem>())
        names << item->name();
    names.sort();
    return names;
}

inline QStringList namesInBytes(const std::optional<QByteArray> &snapshot)
{
    return snapshot ? namesIn(QJsonDocument::fromJson(*snapshot).object()) : QStringList { QStringLiteral("<none>") };
}

/// The shopping-item names in the copies kept of `account`'s data (for `reason` only, when
/// given), sorted, each once.
inline QStringList keptNames(const SyncCoordinator &sync, const QString &account,
                             std::optional<SyncCopy::Reason> reason = std::nullopt)
{
    QStringList names;
    for (const SyncCopy &copy : sync.copies().list())
        if (copy.account == account && (!reason || copy.reason == *reason))
            names << namesInBytes(sync.copies().read(copy.id));
    names.sort();
    names.removeDuplicates();
    return names;
}

inline void addItem(ModelContext &store, const QString &name, const Clock &clock)
{
    store.insert(ShoppingItem::create({ .name = name }, clock.now()));
}

/// A snapshot object holding shopping items with these names, as a client would push it.
inline QJsonObject snapshotOf(const QStringList &names, const Clock &clock)
{
    auto store = memoryStore();
    for (const QString &name : names)
        addItem(*store, name, clock);
    return QJsonDocument::fromJson(SnapshotWriter::makeSnapshotData(*store, clock)).object();
}

/// One device: its own settings file, secrets, store file and account service, against a
/// shared loopback server. Restart() closes and reopens everything from the files.
struct Device {
    QTemporaryDir dir;
    LoopbackAccountServer &server;
    QString userID;
    FixedClock &clock;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<AppSettingsStore> settings;
    NetworkMonitor network { nullptr };
    MemorySecretStore secrets;
    std::unique_ptr<ModelContext> store;
    std::unique_ptr<VeltAuthService> service;
    VeltApiClient::Options options;

    /// Signed in as `userID` with its household loaded, unless `signedIn` is false (a device
    /// where nobody has signed in yet).
    Device(LoopbackAccountServer &server, QString userID, FixedClock &clock, bool signedIn = true,
           VeltApiClient::Options options = {})
        : server(server), userID(std::move(userID)), clock(clock), options(options)
    {
        open();
        if (!signedIn)
            return;
        AccountWorld::signIn(*service, this->userID, QStringLiteral("tok-") + this->userID);
        service->persistSession();
        loadHousehold();
        // A signed-in device has had the first pull of its account.
        Completion<SyncOutcome> first;
        service->firstPull(*store, first.callback());
        EXPECT_TRUE(first.wait() && !*first.value) << "the device's first pull failed";
    }

    void open()
    {
        defaults = std::make_unique<Defaults>(dir.filePath(QStringLiteral("defaults.json")));
        settings = std::make_unique<AppSettingsStore>(*defaults);
        store = ModelContext::open(dir.filePath(QStringLiteral("default.store")), modelSchema());
        service = std::make_unique<VeltAuthService>(*defaults, *settings, network, secrets, clock,
                                                    VeltEndpoints::at(server.origin()), options);
    }

    /// Quits as the app does (pending records saved, settings written) and starts again,
    /// signed in; the household is loaded unless told otherwise.
    void restart(bool withHousehold = true)
    {
        service.reset();
        if (store->hasChanges())
            store->save();
        store.reset();
        defaults->flush();
        settings.reset();
        defaults.reset();
        open();
        AccountWorld::signIn(*service, userID, QStringLiteral("tok-") + userID);
        if (withHousehold)
            loadHousehold();
    }

    /// Ends as a kill does: the files stay as they stand on disk now (nothing unsaved is saved,
    /// no work under way ends), and it starts again from them, signed in.
    void kill(bool withHousehold = true)
    {
        QTemporaryDir image;
        copyFolder(dir.path(), image.path());
        service.reset();
        store.reset();
        settings.reset();
        defaults.reset();
        QThreadPool::globalInstance()->waitForDone();
        QDir(dir.path()).removeRecursively();
        copyFolder(image.path(), dir.path());
        open();
        AccountWorld::signIn(*service, userID, QStringLiteral("tok-") + userID);
        if (withHousehold)
            loadHousehold();
    }

    static void copyFolder(const QString &from, const QString &to)
    {
        QDir().mkpath(to);
        for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const QString target = QDir(to).filePath(entry.fileName());
            if (entry.isDir())
                copyFolder(entry.filePath(), target);
            else
                QFile::copy(entry.filePath(), target);
        }
    }

    bool loadHousehold()
    {
        Completion<SyncOutcome> done;
        service->loadHousehold(done.callback());
        return done.wait() && !*done.value;
    }

    SyncCoordinator &sync() { return service->sync(); }

    void edit(const QString &name)
    {
        addItem(*store, name, clock);
        service->schedulePush(*store);
    }

    SyncOutcome pull(bool automatic)
    {
        Completion<SyncOutcome> done;
        sync().pullSnapshot(*store, automatic, done.callback());
        EXPECT_TRUE(waitUntil([&] { return done.value.has_value(); }));
        return done.value.value_or(SyncOutcome());
    }

    SyncOutcome syncNow()
    {
        Completion<SyncOutcome> done;
        service->syncNow(*store, done.callback());
        EXPECT_TRUE(waitUntil([&] { return done.value.has_value(); }));
        return done.value.value_or(SyncOutcome());
    }

    bool waitIdle() { return waitUntil([&] { return !sync().isBusy(); }); }

    [[nodiscard]] QStringList names() const { return namesIn(*store); }
};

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

/// A loopback server with account "7", and one device signed in to it that has had its first
/// pull; the server's log starts after that.
class OneDevice : public ::testing::Test {
protected:
    LoopbackAccountServer server;
    FixedClock clock { QDateTime(QDate(2026, 3, 10), QTime(20, 0), Qt::UTC) };
    std::unique_ptr<Device> device;

    void SetUp() override
    {
        server.addAccount(syncAccount(QStringLiteral("7")));
        device = std::make_unique<Device>(server, QStringLiteral("7"), clock);
        server.clearLog();
    }
};

/// Where the client handled bodies: the bytes of requests it handed to the network, of replies
/// it took from the network and of replies it handed to a reader, in all and on the window's
/// thread.
struct BodyWhereabouts {
    std::mutex mutex;
    qint64 sent = 0;
    qint64 sentOnWindow = 0;
    qint64 received = 0;
    qint64 receivedOnWindow = 0;
    qint64 read = 0;
    qint64 readOnWindow = 0;

    /// Watches `client` from now on; the watch lives as long as the client needs it.
    static std::shared_ptr<BodyWhereabouts> watch(VeltApiClient &client)
    {
        auto seen = std::make_shared<BodyWhereabouts>();
        client.setBodyObserver([seen, window = QThread::currentThread()](VeltApiClient::BodyStep step, qint64 bytes) {
            const std::lock_guard lock(seen->mutex);
            const bool onWindow = QThread::currentThread() == window;
            switch (step) {
            case VeltApiClient::BodyStep::Sent:
                seen->sent += bytes;
                seen->sentOnWindow += onWindow ? bytes : 0;
                break;
            case VeltApiClient::BodyStep::Received:
                seen->received += bytes;
                seen->receivedOnWindow += onWindow ? bytes : 0;
                break;
            case VeltApiClient::BodyStep::Read:
                seen->read += bytes;
                seen->readOnWindow += onWindow ? bytes : 0;
                break;
            }
        });
        return seen;
    }
};

inline int countRequests(const LoopbackAccountServer &server, const QString &method, const QString &path)
{
    const auto log = server.requests();
    return int(std::count_if(log.begin(), log.end(),
                             [&](const auto &r) { return r.method == method && r.path == path; }));
}

inline const QString syncRoute = QStringLiteral("/tarvelo/v1/sync");

} // namespace tarvelo::test
