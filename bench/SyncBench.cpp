// How long the window's thread is held by the household sync. Holds are the thread's processor
// time between two turns of its event loop, so a loaded machine that keeps it waiting reads the
// same.
//
// An 80 MB sync reply arriving and being read, from the request to its outcome, against one copy
// of the same bytes on that thread in the same run (goal: the longest hold at most 0.25x the copy).
//
// A push, a conflict, a put-back, a pull that replaces the store (alone, and with an edit made
// while the new content is written) and a restore of a kept copy over a short household (a
// year), the ten-year one and twice that, against the loopback server in a process of its own
// (its parsing of what it is sent counts nowhere): the window thread's longest hold and its time
// in all, and the growth of the resident set at its peak above the figure before, against the
// snapshot's size. Goals: no hold over 100 ms on the ten-year household, neither figure of the
// window's thread growing with the household, the peak within 3x the snapshot.
//
// A signed-in app at rest: automatic pulls of an unchanged household, one every 4 s, the short,
// the ten-year and the twenty-year household, against a server that puts the version before the
// snapshot and one that puts it after, over TLS as the app talks to its server (and over plain
// HTTP as before): the process's processor time per pull and per hour, the bytes a pull takes,
// its page faults, and over TLS the resident set after an hour's pulls. Goals: with the version
// first, the ten-year household within 2x the short one's processor time, and a pull reading
// under 1 MiB; with the snapshot first, ten years within 3x and twenty within 4x.
//
// The idle resident set of one process through replacements, round after round: it levels off.
//
// What a connection costs: a request on a kept TLS connection, on a new one resuming the session
// and on a new one with a full handshake, against reading a MiB of a reply on; and what receiving a
// MiB over TLS costs with each size of Qt's buffer for the reply, and as the client receives it.
#include "support/Household.h"
#include "support/Timing.h"

#include "account/AccountResult.h"
#include "account/SyncCoordinator.h"
#include "account/SyncRecoveryFile.h"
#include "account/VeltAPIError.h"
#include "account/VeltApiClient.h"
#include "account/VeltAuthService.h"
#include "account/VeltEndpoints.h"
#include "account/VeltUser.h"
#include "backup/SnapshotWriter.h"
#include "model/ModelSchema.h"
#include "model/ShoppingItem.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/FreedMemory.h"
#include "platform/network/BoundedReply.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/store/ModelContext.h"
#include "support/LoopbackAccountServer.h"
// Run on the code before the sync copied the store's records, the copy's line is left out.
#if __has_include("platform/store/StoreCopy.h")
#include "platform/store/StoreCopy.h"
#define TARVELO_BENCH_STORE_COPY 1
#endif
#include "support/MemorySecretStore.h"
#include "support/ResidentPeak.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using tarvelo::bench::median;
using tarvelo::bench::processCpuMs;
using tarvelo::bench::threadCpuMs;

using namespace tarvelo;
using Reply = test::LoopbackAccountServer::ScriptedReply;

const QString syncRoute = QStringLiteral("/tarvelo/v1/sync");

/// Ticks every millisecond while it lives and keeps the most processor time this thread spent
/// between two ticks: its longest hold of the event loop.
class HoldWatch {
public:
    HoldWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = threadCpuMs();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_timer.start(1);
    }
    [[nodiscard]] double longestMs() const { return std::max(m_longest, threadCpuMs() - m_last); }

private:
    QTimer m_timer;
    double m_last = threadCpuMs();
    double m_longest = 0;
};

/// One signed-in device with its household loaded and its first pull made, against a loopback
/// server, as the app has it.
struct Device {
    test::LoopbackAccountServer server;
    QTemporaryDir dir;
    Defaults defaults { dir.filePath(QStringLiteral("defaults.json")) };
    AppSettingsStore settings { defaults };
    NetworkMonitor network { nullptr };
    test::MemorySecretStore secrets;
    std::unique_ptr<ModelContext> store = ModelContext::open(dir.filePath(QStringLiteral("default.store")), modelSchema());
    std::unique_ptr<VeltAuthService> service;

    Device()
    {
        server.addAccount({ QStringLiteral("7"), QStringLiteral("tok-7"), QStringLiteral("user7@example.org"), {}, {}, {}, {} });
        service = std::make_unique<VeltAuthService>(defaults, settings, network, secrets, Clock::system(),
                                                    VeltEndpoints::at(server.origin()));
        service->setAuthToken(QStringLiteral("tok-7"));
        service->setUserID(QStringLiteral("7"));
        service->setCurrentUser(VeltUser { QStringLiteral("7"), QStringLiteral("user7@example.org"),
                                           QStringLiteral("Пользователь"), std::nullopt });
        service->persistSession();
        if (wait([&](AccountDone done) { service->loadHousehold(std::move(done)); })
            || wait([&](AccountDone done) { service->firstPull(*store, std::move(done)); }))
            qFatal("the device could not sign in to the loopback server");
    }

    void add(const QString &name)
    {
        store->insert(ShoppingItem::create({ .name = name }, Clock::system().now()));
    }

    /// Runs `operation` to its end; its error, if any.
    static std::optional<AccountError> wait(const std::function<void(AccountDone)> &operation)
    {
        QEventLoop loop;
        std::optional<std::optional<AccountError>> outcome;
        operation([&](const std::optional<AccountError> &error) {
            outcome = error;
            loop.quit();
        });
        if (!outcome)
            loop.exec();
        return *outcome;
    }
};

/// A reply of GET "sync" of about 80 MB: empty objects under a key no reader knows, then the
/// version and a snapshot of two items.
QByteArray largeReply(qint64 version)
{
    auto store = ModelContext::openInMemory(modelSchema());
    for (const char *name : { "Хлеб", "Сыр" })
        store->insert(ShoppingItem::create({ .name = QString::fromUtf8(name) }, Clock::system().now()));
    return R"({"junk":[{})" + QByteArray(",{}").repeated(27'000'000) + R"(],"success":true,"version":)"
        + QByteArray::number(version) + R"(,"snapshot":)" + SnapshotWriter::makeSnapshotData(*store, Clock::system())
        + "}";
}

/// This thread's processor time for one copy of `bytes` into memory of its own.
double copyMs(const QByteArray &bytes)
{
    const double start = threadCpuMs();
    QByteArray copy(bytes.constData(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    return threadCpuMs() - start;
}

struct Case {
    const char *name;
    bool probe;              ///< the reply answers a push's version probe, else a pull
    const char *contentType; ///< JSON goes compressed, as a server would send it
};

void BM_LargeSyncReply(benchmark::State &state, const Case &c)
{
    Device device;
    std::vector<double> holds;
    std::vector<double> copies;
    qint64 bytes = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const qint64 version = device.service->cloudVersion() + (c.probe ? 0 : 1);
        Reply reply = Reply::raw(200, largeReply(version));
        reply.contentType = c.contentType;
        bytes = reply.body.size();
        device.server.script(QStringLiteral("GET"), syncRoute, reply);
        device.add(QStringLiteral("Правка %1").arg(round));

        QElapsedTimer wall;
        wall.start();
        std::optional<AccountError> error;
        {
            const HoldWatch watch;
            error = Device::wait([&](AccountDone done) {
                if (c.probe)
                    device.service->syncNow(*device.store, std::move(done));
                else
                    device.service->sync().pullSnapshot(*device.store, false, std::move(done));
            });
            holds.push_back(watch.longestMs());
        }
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        if (error)
            qFatal("%s failed: %s", c.name, qPrintable(errorText(*error)));
        copies.push_back(copyMs(reply.body));
    }
    const double hold = median(holds);
    const double copy = median(copies);
    state.counters["hold_ms"] = hold;
    state.counters["copy_ms"] = copy;
    state.counters["hold/copy"] = hold / copy;
    std::printf("\n%s, %.1f MB, %zu rounds (median, least-most):\n"
                "  one copy of the bytes        %8.1f ms (%.1f-%.1f)\n"
                "  window thread's longest hold %8.1f ms (%.1f-%.1f)\n"
                "  hold / copy %7.2fx  (goal 0.25x) %s\n\n",
                c.name, double(bytes) / 1e6, holds.size(), copy, *std::min_element(copies.begin(), copies.end()),
                *std::max_element(copies.begin(), copies.end()), hold, *std::min_element(holds.begin(), holds.end()),
                *std::max_element(holds.begin(), holds.end()), hold / copy, hold <= 0.25 * copy ? "ok" : "OVER");
}

const Case pull { "Pull of an 80 MB reply", false, "application/octet-stream" };
const Case pullCompressed { "Pull of an 80 MB reply sent compressed", false, "application/json" };
const Case probe { "Push whose version probe gets an 80 MB reply", true, "application/octet-stream" };

BENCHMARK_CAPTURE(BM_LargeSyncReply, pull, pull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_LargeSyncReply, pull_compressed, pullCompressed)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_LargeSyncReply, probe, probe)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// --- A push, a conflict and a put-back of a household ---

/// The loopback server in a process of its own (bench/loopback). Over TLS it serves as a server on
/// the internet does, keeping connections open, and this process trusts its certificate.
class ServerProcess {
public:
    explicit ServerProcess(QStringList arguments = {}, bool tls = false)
    {
        if (tls)
            arguments << QStringLiteral("--tls") << m_dir.filePath(QStringLiteral("certificate.pem"))
                      << QStringLiteral("--keep-alive");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(TARVELO_LOOPBACK_SERVER), arguments);
        if (!m_process.waitForStarted() || !m_process.waitForReadyRead(30000))
            qFatal("the loopback server did not start");
        m_origin = QUrl(QString::fromUtf8(m_process.readLine().trimmed()));
        if (tls) {
            QFile certificate(m_dir.filePath(QStringLiteral("certificate.pem")));
            if (!certificate.open(QIODevice::ReadOnly))
                qFatal("the loopback server wrote no certificate");
            test::LoopbackAccountServer::trust(certificate.readAll());
        }
    }
    ~ServerProcess()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    [[nodiscard]] const QUrl &origin() const { return m_origin; }
    /// The certificate it serves TLS with (PEM), over TLS.
    [[nodiscard]] QString certificateFile() const { return m_dir.filePath(QStringLiteral("certificate.pem")); }
    /// The TLS handshakes it has done so far, and of them those that resumed a session.
    [[nodiscard]] std::pair<qint64, qint64> handshakes()
    {
        m_process.write("handshakes\n");
        if (!m_process.waitForReadyRead(10000))
            qFatal("the loopback server told no handshakes");
        const QList<QByteArray> counts = m_process.readLine().trimmed().split(' ');
        return { counts.value(0).toLongLong(), counts.value(1).toLongLong() };
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QUrl m_origin;
};

/// `snapshot` with one more shopping item named `name`.
QByteArray withItem(const QByteArray &snapshot, const QString &name)
{
    auto store = ModelContext::openInMemory(modelSchema());
    store->insert(ShoppingItem::create({ .name = name }, Clock::system().now()));
    const QByteArray one = SnapshotWriter::makeSnapshotData(*store, Clock::system());
    const QByteArray list = R"("shopping":[)";
    const qsizetype from = one.indexOf(list) + list.size();
    const QByteArray item = one.mid(from, one.indexOf("}]", from) + 1 - from);
    QByteArray out = snapshot;
    const qsizetype at = out.indexOf(list);
    if (at < 0)
        qFatal("no shopping list in the snapshot");
    out.insert(at + list.size(), item + (out.at(at + list.size()) == ']' ? "" : ","));
    return out;
}

/// The member 8 pushes `snapshot` over `base` from a device of its own; the version it made.
qint64 memberPush(const QUrl &origin, const QByteArray &snapshot, qint64 base)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(origin.toString() + syncRoute));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Cookie", "userid=8; auth_token=tok-8");
    QNetworkReply *reply = network.put(request, R"({"snapshot":)" + snapshot + R"(,"base_version":)"
                                                    + QByteArray::number(base) + "}");
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    if (!answer.value(QStringLiteral("success")).toBool())
        qFatal("the member's push was refused");
    return answer.value(QStringLiteral("version")).toInteger();
}

/// The resident set's peak starts again from where it stands.
void resetPeak()
{
    if (!test::resetResidentPeak())
        qFatal("the peak resident set cannot be reset");
}

/// The device that is measured: signed in as 7 with its household in a store file of its own.
struct HouseholdDevice {
    QTemporaryDir dir;
    test::MemorySecretStore secrets;
    NetworkMonitor network { nullptr };
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<AppSettingsStore> settings;
    std::unique_ptr<ModelContext> store;
    std::unique_ptr<VeltAuthService> service;
    QUrl origin;

    HouseholdDevice(const QUrl &origin, const QString &storeFile) : origin(origin)
    {
        if (!QFile::copy(storeFile, storePath()))
            qFatal("the household could not be copied");
        open();
        if (Device::wait([&](AccountDone done) { service->firstPull(*store, std::move(done)); }))
            qFatal("the device's first pull failed");
    }
    [[nodiscard]] QString storePath() const { return dir.filePath(QStringLiteral("default.store")); }

    /// As the app starts: the files read, signed in, the household loaded.
    void open()
    {
        defaults = std::make_unique<Defaults>(dir.filePath(QStringLiteral("defaults.json")));
        settings = std::make_unique<AppSettingsStore>(*defaults);
        store = ModelContext::open(storePath(), modelSchema());
        service = std::make_unique<VeltAuthService>(*defaults, *settings, network, secrets, Clock::system(),
                                                    VeltEndpoints::at(origin));
        service->setAuthToken(QStringLiteral("tok-7"));
        service->setUserID(QStringLiteral("7"));
        service->setCurrentUser(VeltUser { QStringLiteral("7"), QStringLiteral("user7@example.org"),
                                           QStringLiteral("Пользователь"), std::nullopt });
        service->persistSession();
        if (Device::wait([&](AccountDone done) { service->loadHousehold(std::move(done)); }))
            qFatal("the device could not load its household");
    }
    /// As the app quits.
    void close()
    {
        service.reset();
        store->save();
        store.reset();
        defaults->flush();
        settings.reset();
        defaults.reset();
    }

    void add(const QString &name) { store->insert(ShoppingItem::create({ .name = name }, Clock::system().now())); }
    std::optional<AccountError> syncNow()
    {
        return Device::wait([&](AccountDone done) { service->syncNow(*store, std::move(done)); });
    }
};

/// What one operation cost.
struct Cost {
    /// Rounds watched for holds (the watch's own ticks cost the window's thread time).
    double longestHoldMs = 0;
    double peakBytes = 0; ///< the resident set's peak above the figure before
    /// Rounds not watched: the window thread's processor time from start to outcome.
    double windowMs = 0;
    double wallMs = 0;
};

Cost measure(const std::function<std::optional<AccountError>()> &operation, const char *what, bool watched)
{
    QCoreApplication::processEvents();
    // The figure before is what is alive: memory the allocator kept from earlier rounds would be
    // used again unseen, where the app's first conflict after a start meets none.
    giveBackFreedMemory();
    resetPeak();
    const double resident = test::statusBytes("VmRSS:");
    const double startCpu = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    Cost cost;
    std::optional<AccountError> error;
    if (watched) {
        const HoldWatch watch;
        error = operation();
        cost.longestHoldMs = watch.longestMs();
    } else {
        error = operation();
    }
    cost.windowMs = threadCpuMs() - startCpu;
    cost.wallMs = double(wall.nsecsElapsed()) / 1e6;
    cost.peakBytes = test::residentPeakBytes() - resident;
    if (error)
        qFatal("%s failed: %s", what, qPrintable(errorText(*error)));
    return cost;
}

struct HouseholdSize {
    const char *name;
    int years;
};

enum Operation { pushing, conflicting, puttingBack, pulling, pullingWithEdit, restoring, operationCount };
constexpr const char *operationNames[] = { "push", "conflict", "put-back", "pull", "pull+edit", "restore" };

/// The household of `years` years in a store file, made once per size for every benchmark here.
QString householdFile(int years)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("household-%1y.store").arg(years));
    if (!QFile::exists(path)) {
        bench::HouseholdShape shape;
        shape.years = years;
        const Calendar calendar = Calendar::system();
        bench::writeHouseholdFile(path, calendar, calendar.dateOf(Clock::system().now()), shape);
    }
    return path;
}

/// Each operation's costs over the rounds, and the snapshot's size.
struct SizeFigures {
    qint64 snapshotBytes = 0;
    int records = 0;
    /// This thread's time for one copy of the store's records (what a push takes of it here).
    double copyMs = 0;
    std::vector<Cost> costs[operationCount];
};

/// Runs the events until the sync has nothing left to do: the push a replacement asks for when
/// it carried edits or restored a copy is a step of its own, measured as such.
void settle(SyncCoordinator &sync)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!sync.isBusy())
            loop.quit();
    });
    poll.start(20);
    loop.exec();
}

/// Member 8 pushes the device's household with one more shopping item named `name`.
void pushedByAnother(HouseholdDevice &device, const QString &name)
{
    memberPush(device.origin, withItem(SnapshotWriter::makeSnapshotData(*device.store, Clock::system()), name),
               device.service->cloudVersion());
}

/// Runs `operation` to its end, adding a shopping item once a new store file is being written
/// beside the store: an edit the replacement carries over into the new content.
std::optional<AccountError> editWhileReplacing(HouseholdDevice &device, const std::function<void(AccountDone)> &operation)
{
    const QDir folder = QFileInfo(device.storePath()).dir();
    const QString pattern = QFileInfo(device.storePath()).fileName() + QStringLiteral(".replacing-*");
    // Told by the system, so the window's thread spends nothing looking meanwhile.
    QFileSystemWatcher watcher({ folder.path() });
    bool edited = false;
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, [&] {
        if (edited || folder.entryList({ pattern }, QDir::Files | QDir::Hidden).isEmpty())
            return;
        edited = true;
        device.add(QStringLiteral("Правка во время замены"));
    });
    const std::optional<AccountError> error = Device::wait(operation);
    if (!edited)
        qFatal("the edit found no replacement under way");
    return error;
}

SizeFigures measureHousehold(int years, int rounds)
{
    SizeFigures figures;
    const ServerProcess server;
    HouseholdDevice device(server.origin(), householdFile(years));
    for (const EntitySpec *entity : modelSchema().entities)
        figures.records += int(device.store->records(entity->kind).size());
#ifdef TARVELO_BENCH_STORE_COPY
    std::vector<double> copies;
    for (int i = 0; i < 3; ++i) {
        const double start = threadCpuMs();
        const StoreCopy copy(*device.store);
        copies.push_back(threadCpuMs() - start);
    }
    figures.copyMs = median(copies);
#endif
    device.add(QStringLiteral("Первая правка"));
    if (device.syncNow())
        qFatal("the first push failed");
    // Rounds watched for holds, then as many not watched for the window's time.
    for (int round = 0; round < 2 * rounds; ++round) {
        device.add(QStringLiteral("Правка %1").arg(round));
        figures.costs[pushing].push_back(measure([&] { return device.syncNow(); }, "a push", round < rounds));
    }
    for (int round = 0; round < 2 * rounds; ++round) {
        // Another member pushed meanwhile: this device's next push meets a conflict.
        const QByteArray theirs = withItem(SnapshotWriter::makeSnapshotData(*device.store, Clock::system()),
                                           QStringLiteral("У другого %1").arg(round));
        memberPush(server.origin(), theirs, device.service->cloudVersion());
        device.add(QStringLiteral("Своя правка %1").arg(round));
        figures.costs[conflicting].push_back(measure([&] { return device.syncNow(); }, "a conflict", round < rounds));
    }
    for (int round = 0; round < 2 * rounds; ++round) {
        // The last run quit before the local data went back into the store, which holds
        // another version (the server's, as after a conflict).
        const QByteArray owed = withItem(SnapshotWriter::makeSnapshotData(*device.store, Clock::system()),
                                         QStringLiteral("Положено назад %1").arg(round));
        figures.snapshotBytes = owed.size();
        device.add(QStringLiteral("Только в хранилище %1").arg(round));
        device.close();
        if (!SyncRecoveryFile(device.dir.path()).write(QStringLiteral("7"), SyncRecovery { owed, true }))
            qFatal("the recovery file could not be written");
        device.open();
        figures.costs[puttingBack].push_back(measure([&] { return device.syncNow(); }, "a put-back", round < rounds));
    }
    SyncCoordinator &sync = device.service->sync();
    const auto pull = [&](AccountDone done) { sync.pullSnapshot(*device.store, false, std::move(done)); };
    for (int round = 0; round < 2 * rounds; ++round) {
        // Another member's push, newer than the device's version: the pull replaces the store,
        // whose content the new one holds whole (no copy kept).
        pushedByAnother(device, QStringLiteral("Из облака %1").arg(round));
        figures.costs[pulling].push_back(
            measure([&] { return Device::wait(pull); }, "a pull", round < rounds));
    }
    for (int round = 0; round < 2 * rounds; ++round) {
        pushedByAnother(device, QStringLiteral("Из облака с правкой %1").arg(round));
        figures.costs[pullingWithEdit].push_back(
            measure([&] { return editWhileReplacing(device, pull); }, "a pull with an edit", round < rounds));
        settle(sync);
    }
    // Nothing above leaves a copy: every step merges what the store owes. A pull asked for keeps
    // what changed before it was asked for as one: the copy the restores take.
    device.add(QStringLiteral("Перед получением"));
    if (Device::wait(pull))
        qFatal("the pull before the restores failed");
    for (int round = 0; round < 2 * rounds; ++round) {
        // The newest kept copy lacks what the store holds now: that is kept as a copy first.
        device.add(QStringLiteral("Перед восстановлением %1").arg(round));
        if (sync.copies().list().isEmpty())
            qFatal("no kept copy to restore");
        const QString copy = sync.copies().list().first().id;
        figures.costs[restoring].push_back(measure(
            [&] { return Device::wait([&](AccountDone done) { sync.restoreCopy(*device.store, copy, std::move(done)); }); },
            "a restore", round < rounds));
        settle(sync);
    }
    return figures;
}

/// The most of the watched rounds (the first half), or of all of them.
template <class F> double largest(const std::vector<Cost> &costs, F field, bool all = false)
{
    double most = 0;
    for (std::size_t i = 0; i < (all ? costs.size() : costs.size() / 2); ++i)
        most = std::max(most, costs[i].*field);
    return most;
}

/// The median of the rounds not watched (the second half).
template <class F> double middle(const std::vector<Cost> &costs, F field)
{
    std::vector<double> values;
    for (std::size_t i = costs.size() / 2; i < costs.size(); ++i)
        values.push_back(costs[i].*field);
    return median(values);
}

/// The households measured: every size, or those whose years `TARVELO_BENCH_SYNC_YEARS` lists
/// ("10,20"), to profile one by hand.
std::vector<HouseholdSize> householdSizes()
{
    const HouseholdSize every[] = { { "short", 1 }, { "ten-year", 10 }, { "twice the ten-year", 20 } };
    const QStringList asked = qEnvironmentVariable("TARVELO_BENCH_SYNC_YEARS").split(u',', Qt::SkipEmptyParts);
    std::vector<HouseholdSize> sizes;
    for (const HouseholdSize &size : every)
        if (asked.isEmpty() || asked.contains(QString::number(size.years)))
            sizes.push_back(size);
    return sizes;
}

void BM_HouseholdSync(benchmark::State &state)
{
    const std::vector<HouseholdSize> sizes = householdSizes();
    const int rounds = int(state.range(0));
    std::vector<SizeFigures> all;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        all.clear();
        for (const HouseholdSize &size : sizes)
            all.push_back(measureHousehold(size.years, rounds));
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
    }
    std::printf("\nA push, a conflict, a put-back, a pull, a pull with an edit made meanwhile and a restore of a\n"
                "kept copy, %d rounds each watched for the window thread's holds (the longest hold is the most\n"
                "of them), then %d not watched (the window's time in all and the wall time are their medians;\n"
                "the peak is the most of all rounds):\n",
                rounds, rounds);
    for (std::size_t s = 0; s < all.size(); ++s) {
        const SizeFigures &f = all[s];
        std::printf("\n%s household: %d records, snapshot %.1f MB, a copy of the records %.1f ms\n", sizes[s].name,
                    f.records, double(f.snapshotBytes) / 1e6, f.copyMs);
        for (int op = 0; op < operationCount; ++op) {
            const std::vector<Cost> &c = f.costs[op];
            const double hold = largest(c, &Cost::longestHoldMs);
            const double peak = largest(c, &Cost::peakBytes, true);
            const double ratio = peak / double(f.snapshotBytes);
            std::printf("  %-9s longest hold %8.1f ms%s  window %8.1f ms  wall %8.1f ms  peak +%7.1f MiB (%.2fx the "
                        "snapshot%s)\n",
                        operationNames[op], hold, sizes[s].years == 10 && hold > 100 ? " OVER" : "     ",
                        middle(c, &Cost::windowMs), middle(c, &Cost::wallMs), peak / 1048576.0, ratio,
                        ratio > 3 ? ", OVER" : "");
            const std::string key = std::string(operationNames[op]) + "_" + std::to_string(sizes[s].years) + "y";
            state.counters[key + "_hold_ms"] = hold;
            state.counters[key + "_window_ms"] = middle(c, &Cost::windowMs);
        }
    }
    if (sizes.size() == 3) {
        std::printf("\nTwice the ten-year household against the ten-year one (goal: the window's figures flat):\n");
        for (int op = 0; op < operationCount; ++op)
            std::printf("  %-9s longest hold %.2fx, window %.2fx\n", operationNames[op],
                        largest(all[2].costs[op], &Cost::longestHoldMs) / largest(all[1].costs[op], &Cost::longestHoldMs),
                        middle(all[2].costs[op], &Cost::windowMs) / middle(all[1].costs[op], &Cost::windowMs));
    }
    std::printf("\n");
}

BENCHMARK(BM_HouseholdSync)->Arg(3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// --- A signed-in app at rest ---

/// The floor a pull over TLS is set against: OpenSSL alone, on one connection kept open, asking
/// for GET "sync" as the account client does and reading the body in blocks of 64 KiB, each let go.
class RawTlsClient {
public:
    RawTlsClient(const QUrl &origin, const QString &certificateFile) : m_origin(origin)
    {
        m_context = SSL_CTX_new(TLS_client_method());
        if (!m_context || SSL_CTX_load_verify_locations(m_context, qPrintable(certificateFile), nullptr) != 1)
            qFatal("the raw TLS client could not trust the server's certificate");
        SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
    }
    ~RawTlsClient()
    {
        disconnect();
        SSL_CTX_free(m_context);
    }
    RawTlsClient(const RawTlsClient &) = delete;
    RawTlsClient &operator=(const RawTlsClient &) = delete;

    /// GET `path`; the body's length.
    qint64 get(const QByteArray &path)
    {
        if (!m_ssl)
            connect();
        const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_origin.port())
            + "\r\nCookie: userid=7; auth_token=tok-7\r\nAccept-Encoding: gzip, deflate\r\n\r\n";
        if (SSL_write(m_ssl, request.constData(), int(request.size())) != int(request.size()))
            qFatal("the raw TLS client could not send");
        std::vector<char> block(64 * 1024);
        QByteArray head;
        qint64 body = 0;
        qsizetype end = -1;
        while (end < 0) {
            const int n = SSL_read(m_ssl, block.data(), int(block.size()));
            if (n <= 0)
                qFatal("the raw TLS client lost the reply's head");
            head.append(block.data(), n);
            end = head.indexOf("\r\n\r\n");
        }
        const qint64 length = lengthIn(head.left(end));
        body = head.size() - (end + 4);
        while (body < length) {
            const int n = SSL_read(m_ssl, block.data(), int(std::min<qint64>(qint64(block.size()), length - body)));
            if (n <= 0)
                qFatal("the raw TLS client lost the reply's body");
            body += n;
        }
        return body;
    }

private:
    static qint64 lengthIn(const QByteArray &head)
    {
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                return line.mid(15).trimmed().toLongLong();
        qFatal("the reply announced no length");
    }

    void connect()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(m_origin.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_socket < 0 || ::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            qFatal("the raw TLS client could not connect");
        m_ssl = SSL_new(m_context);
        SSL_set_fd(m_ssl, m_socket);
        SSL_set1_host(m_ssl, "127.0.0.1");
        if (SSL_connect(m_ssl) != 1)
            qFatal("the raw TLS client's handshake failed");
    }

    void disconnect()
    {
        if (m_ssl) {
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
            m_ssl = nullptr;
        }
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

    QUrl m_origin;
    SSL_CTX *m_context = nullptr;
    SSL *m_ssl = nullptr;
    int m_socket = -1;
};

/// The bytes this process has read through system calls (sockets and files): /proc/self/io.
double bytesReadFromKernel()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toDouble();
    return 0;
}

/// An automatic pull every 4 s while nothing changes, as a signed-in app at rest makes them.
constexpr double pullsPerHour = 3600.0 / 4.0;

struct RestFigures {
    qint64 snapshotBytes = 0;
    /// The first automatic pull after the device's own push, which finds a snapshot not seen
    /// before; then the median of the unchanged ones.
    double firstMs = 0;
    double pullMs = 0;
    /// A whole round of 4 s: the pull and the rest until the next one.
    double roundMs = 0;
    double takenBytes = 0;
    /// The pieces the client took them in.
    double pieces = 0;
    double readBytes = 0;
    /// The minor page faults a pull took (memory mapped afresh and touched).
    double faults = 0;
    /// The server's TLS handshakes a pull, and of them those that did it all (none resumed).
    double handshakes = 0;
    double fullHandshakes = 0;
    /// Over TLS, what the raw client pays for the same reply (the median of its pulls).
    double rawMs = 0;
    /// The anonymous resident set before an hour's pulls made back to back, and after each
    /// quarter of them.
    std::vector<double> anon;
};

/// The minor page faults of this process so far.
double minorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt);
}

RestFigures measureRest(int years, bool versionFirst, bool tls, int roundCount, bool hourPulls)
{
    RestFigures figures;
    ServerProcess server(versionFirst ? QStringList { QStringLiteral("--version-first") } : QStringList {}, tls);
    HouseholdDevice device(server.origin(), householdFile(years));
    device.add(QStringLiteral("Первая правка"));
    if (device.syncNow())
        qFatal("the first push failed");
    figures.snapshotBytes = SnapshotWriter::makeSnapshotData(*device.store, Clock::system()).size();
    auto taken = std::make_shared<std::atomic<qint64>>(0);
    auto pieces = std::make_shared<std::atomic<int>>(0);
    device.service->client().setBodyObserver([taken, pieces](VeltApiClient::BodyStep step, qint64 bytes) {
        if (step != VeltApiClient::BodyStep::Received)
            return;
        *taken += bytes;
        ++*pieces;
    });
    std::vector<double> cpu;
    std::vector<double> rounds;
    std::vector<double> takenBytes;
    std::vector<double> pieceCounts;
    std::vector<double> readBytes;
    std::vector<double> faults;
    std::pair<qint64, qint64> handshakesBefore;
    const auto pull = [&] {
        const std::optional<AccountError> error = Device::wait(
            [&](AccountDone done) { device.service->sync().pullSnapshot(*device.store, true, std::move(done)); });
        if (error)
            qFatal("an automatic pull failed: %s", qPrintable(errorText(*error)));
    };
    for (int round = 0; round <= roundCount; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QElapsedTimer wall;
        wall.start();
        const double startCpu = processCpuMs();
        const double startRead = bytesReadFromKernel();
        const double startFaults = minorFaults();
        *taken = 0;
        *pieces = 0;
        pull();
        // What the pull left to other threads (memory let go) is its cost too.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        const double ms = processCpuMs() - startCpu;
        // The rest of the round, as the app waits for its next pull.
        QEventLoop rest;
        QTimer::singleShot(std::max<qint64>(4000 - wall.elapsed(), 0), &rest, &QEventLoop::quit);
        rest.exec();
        if (round == 0) {
            figures.firstMs = ms;
            if (tls)
                handshakesBefore = server.handshakes();
            continue;
        }
        cpu.push_back(ms);
        faults.push_back(minorFaults() - startFaults);
        rounds.push_back(processCpuMs() - startCpu);
        takenBytes.push_back(double(*taken));
        pieceCounts.push_back(double(*pieces));
        readBytes.push_back(bytesReadFromKernel() - startRead);
    }
    figures.pullMs = median(cpu);
    figures.roundMs = median(rounds);
    figures.takenBytes = median(takenBytes);
    figures.pieces = median(pieceCounts);
    figures.readBytes = median(readBytes);
    figures.faults = median(faults);
    if (tls) {
        const auto [all, resumed] = server.handshakes();
        figures.handshakes = double(all - handshakesBefore.first) / roundCount;
        figures.fullHandshakes = double(all - resumed - (handshakesBefore.first - handshakesBefore.second)) / roundCount;
    }
    if (tls && !versionFirst) {
        // The same bytes through OpenSSL alone, in the same run, by turns with nothing else.
        RawTlsClient raw(server.origin(), server.certificateFile());
        std::vector<double> rawCpu;
        for (int i = 0; i <= roundCount; ++i) {
            const double start = processCpuMs();
            if (raw.get(syncRoute.toLatin1()) <= 0)
                qFatal("the raw TLS client read nothing");
            if (i > 0)
                rawCpu.push_back(processCpuMs() - start);
        }
        figures.rawMs = median(rawCpu);
    }
    if (hourPulls) {
        // An hour's pulls one after another: what each leaves behind adds up.
        for (int i = 0; i <= int(pullsPerHour); ++i) {
            if (i % (int(pullsPerHour) / 4) == 0) {
                QThreadPool::globalInstance()->waitForDone();
                QCoreApplication::processEvents();
                figures.anon.push_back(double(test::statusBytes("RssAnon:")));
            }
            if (i < int(pullsPerHour))
                pull();
        }
    }
    return figures;
}

/// The goals at rest: with the version first, the ten-year household within 2x the short one and
/// a pull reading under 1 MiB; with the snapshot first, ten years within 3x and twenty within 4x.
std::string goalText(bool versionFirst, int years, double ratio, double readBytes)
{
    if (versionFirst && years == 10)
        return ratio <= 2 && readBytes < 1048576 ? "  (goal 2x, 1 MiB: ok)" : "  (goal 2x, 1 MiB: OVER)";
    if (!versionFirst && years > 1) {
        const double goal = years == 10 ? 3 : 4;
        return "  (goal " + std::to_string(int(goal)) + "x: " + (ratio <= goal ? "ok)" : "OVER)");
    }
    return {};
}

void BM_AtRest(benchmark::State &state)
{
    const HouseholdSize sizes[] = { { "short", 1 }, { "ten-year", 10 }, { "twice the ten-year", 20 } };
    const int rounds = int(state.range(0));
    const bool tls = state.range(1) != 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        std::printf("\nA signed-in app at rest, %s: an automatic pull every 4 s, the server's snapshot unchanged; the\n"
                    "process's processor time (all threads) from the request until the pull and what it left to\n"
                    "other threads have ended, and over the whole 4 s round (the median of %d rounds, and per\n"
                    "hour at %.0f rounds); the bytes the client took of the reply and the bytes the process\n"
                    "read from the kernel per pull:\n",
                    tls ? "over TLS, the server keeping connections open" : "over plain HTTP, a connection a request",
                    rounds, pullsPerHour);
        for (const bool versionFirst : { true, false }) {
            std::printf("\nThe server puts the %s first:\n", versionFirst ? "version" : "snapshot");
            double shortHour = 0;
            for (const HouseholdSize &size : sizes) {
                // Over TLS, the ten-year household's resident set after an hour's pulls too.
                const RestFigures f = measureRest(size.years, versionFirst, tls, rounds, tls && size.years == 10);
                const double hour = f.roundMs * pullsPerHour / 1000.0;
                if (size.years == 1)
                    shortHour = hour;
                std::printf("  %-19s snapshot %5.1f MB  first pull %7.1f ms  unchanged pull %7.1f ms, round %7.1f ms = "
                            "%6.1f s/h (%5.2fx the short)  taken %8.1f KiB in %4.0f pieces  read %8.1f KiB%s\n",
                            size.name, double(f.snapshotBytes) / 1e6, f.firstMs, f.pullMs, f.roundMs, hour,
                            hour / shortHour,
                            f.takenBytes / 1024, f.pieces, f.readBytes / 1024, goalText(versionFirst, size.years, hour / shortHour, f.readBytes).c_str());
                const std::string key = std::string(versionFirst ? "version_first_" : "snapshot_first_")
                    + std::to_string(size.years) + "y";
                state.counters[key + "_s_per_hour"] = hour;
                state.counters[key + "_read_KiB"] = f.readBytes / 1024;
                if (tls) {
                    std::printf("  %-19s TLS handshakes a pull %4.2f (%.0f an hour), of them whole %4.2f (%.0f an hour)",
                                "", f.handshakes, f.handshakes * pullsPerHour, f.fullHandshakes,
                                f.fullHandshakes * pullsPerHour);
                    state.counters[key + "_handshakes"] = f.handshakes;
                    state.counters[key + "_full_handshakes"] = f.fullHandshakes;
                }
                if (f.rawMs > 0) {
                    // The goal: an unchanged pull within 2x what OpenSSL alone pays for its bytes.
                    const double times = f.pullMs / f.rawMs;
                    std::printf("; OpenSSL alone on a connection kept open %.1f ms a pull: the pull %.2fx that%s",
                                f.rawMs, times, times <= 2 ? "  (goal 2x: ok)" : "  (goal 2x: OVER)");
                    state.counters[key + "_x_raw_tls"] = times;
                }
                if (tls)
                    std::printf("\n");
                std::printf("  %-19s minor page faults a pull %7.0f", "", f.faults);
                if (!f.anon.empty()) {
                    std::printf(", anonymous resident set over an hour's %.0f pulls back to back, each quarter:",
                                pullsPerHour);
                    for (const double anon : f.anon)
                        std::printf(" %.1f", anon / 1048576);
                    std::printf(" MiB (the last three quarters %+.2f KiB a pull)",
                                (f.anon.back() - f.anon[1]) / 1024 / (pullsPerHour * 3 / 4));
                }
                std::printf("\n");
            }
        }
        std::printf("\n");
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
    }
}

// Over TLS as the app talks to its server; over plain HTTP as the figures before TLS were taken.
BENCHMARK(BM_AtRest)->Args({ 6, 1 })->Args({ 6, 0 })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// --- The idle resident set after replacements ---

/// This process's anonymous resident set once it has come to rest (the pool's work done and a
/// second gone by), and of it what the allocator has handed out and not had back: what is alive.
std::pair<double, double> idleResident()
{
    QThreadPool::globalInstance()->waitForDone();
    QEventLoop rest;
    QTimer::singleShot(1000, &rest, &QEventLoop::quit);
    rest.exec();
    const struct mallinfo2 heap = mallinfo2();
    return { double(test::statusBytes("RssAnon:")), double(heap.uordblks + heap.hblkhd) };
}

// The ten-year household in one process, over TLS, through a pull that replaces the store (another
// member pushed), a conflict and a put-back, round after round as a day's use brings them: the
// idle resident set after each. Goal: it levels off, the last round's within 4 MiB of the first's.
void BM_IdleAfterReplacements(benchmark::State &state)
{
    const int rounds = int(state.range(0));
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const ServerProcess server({}, true);
        HouseholdDevice device(server.origin(), householdFile(10));
        device.add(QStringLiteral("Первая правка"));
        if (device.syncNow())
            qFatal("the first push failed");
        const auto [startAnon, startAll] = idleResident();
        std::printf("\nThe ten-year household's idle anonymous resident set after each replacement, over TLS, and "
                    "the heap alive in it\n(handed out by the allocator and not had back):\n"
                    "  after the first push          %7.1f MiB %7.1f MiB\n",
                    startAnon / 1048576, startAll / 1048576);
        std::vector<double> afterRound;
        for (int round = 0; round < rounds; ++round) {
            const auto theirs = [&](const QString &name) {
                return withItem(SnapshotWriter::makeSnapshotData(*device.store, Clock::system()), name);
            };
            memberPush(server.origin(), theirs(QStringLiteral("Принесено %1").arg(round)), device.service->cloudVersion());
            if (Device::wait([&](AccountDone done) { device.service->sync().pullSnapshot(*device.store, true, std::move(done)); }))
                qFatal("the pull failed");
            const auto [pullAnon, pullAll] = idleResident();
            memberPush(server.origin(), theirs(QStringLiteral("У другого %1").arg(round)), device.service->cloudVersion());
            device.add(QStringLiteral("Своя правка %1").arg(round));
            if (device.syncNow())
                qFatal("the conflict failed");
            const auto [conflictAnon, conflictAll] = idleResident();
            {
                const QByteArray owed = theirs(QStringLiteral("Положено назад %1").arg(round));
                device.add(QStringLiteral("Только в хранилище %1").arg(round));
                device.close();
                if (!SyncRecoveryFile(device.dir.path()).write(QStringLiteral("7"), SyncRecovery { owed, true }))
                    qFatal("the recovery file could not be written");
            }
            device.open();
            if (device.syncNow())
                qFatal("the put-back failed");
            const auto [backAnon, backAll] = idleResident();
            std::printf("  round %d: after a pull %7.1f MiB %7.1f MiB, a conflict %7.1f MiB %7.1f MiB, a put-back "
                        "%7.1f MiB %7.1f MiB\n",
                        round + 1, pullAnon / 1048576, pullAll / 1048576, conflictAnon / 1048576,
                        conflictAll / 1048576, backAnon / 1048576, backAll / 1048576);
            afterRound.push_back(backAnon);
        }
        const double grown = afterRound.back() - afterRound.front();
        std::printf("  the last round against the first: %+.1f MiB (goal within 4 MiB: %s)\n\n", grown / 1048576,
                    std::abs(grown) <= 4 * 1048576.0 ? "ok" : "OVER");
        state.counters["idle_grown_MiB"] = grown / 1048576;
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
    }
}

BENCHMARK(BM_IdleAfterReplacements)->Arg(4)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// --- What a connection costs ---

/// One GET through `network`, its body read as it comes and let go; false when it failed. With
/// `close`, the server closes the connection after it; with `firstPiece`, the reply is ended once
/// its first piece has come, as an early stop ends it. Qt's buffer for the reply is `readBuffer`
/// bytes (0: unbounded), as the account client sets it over TLS unless said; `readyReads` counts
/// the reply's readyRead signals.
bool fetchOnce(QNetworkAccessManager &network, const QUrl &url, bool close, bool firstPiece = false,
               qint64 readBuffer = BoundedReply::tlsChunkBytes, qint64 *readyReads = nullptr)
{
    QNetworkRequest request(url);
    request.setRawHeader("Cookie", "userid=7; auth_token=tok-7");
    if (close)
        request.setRawHeader("Connection", "close");
    QNetworkReply *reply = network.get(request);
    reply->setReadBufferSize(readBuffer);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (readyReads)
            ++*readyReads;
        while (reply->read(piece.data(), piece.size()) > 0) {
        }
        if (firstPiece)
            reply->abort();
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->error() == QNetworkReply::NoError || (firstPiece && reply->error() == QNetworkReply::OperationCanceledError);
    reply->deleteLater();
    QCoreApplication::processEvents();
    return ok;
}

/// One GET as the account client makes it, through BoundedReply on the calling thread: the body
/// taken in its pieces (counted in `pieces`) and let go; false when it failed.
bool fetchBounded(QNetworkAccessManager &network, const QUrl &url, qint64 *pieces)
{
    QNetworkRequest request(url);
    request.setRawHeader("Cookie", "userid=7; auth_token=tok-7");
    request.setTransferTimeout(60000);
    bool ok = false;
    QEventLoop loop;
    BoundedReply::start(
        request, [&network](const QNetworkRequest &prepared) { return network.get(prepared); }, qint64(1) << 30,
        TransferFloor {},
        [&](QNetworkReply &reply, BoundedReply::Receipt &receipt) {
            ok = receipt.stop == BoundedReply::Stop::None && reply.error() == QNetworkReply::NoError;
            reply.deleteLater();
            loop.quit();
        },
        [pieces](qint64, qint64) { ++*pieces; },
        [](const QNetworkReply &, QByteArray &body, qsizetype, bool) {
            body.clear();
            return BoundedReply::Need::More;
        });
    loop.exec();
    QCoreApplication::processEvents();
    return ok;
}

/// This process's processor time per call of `fetch`, the median of `rounds` runs of `count`.
double cpuPerFetch(const std::function<void()> &fetch, int count, int rounds = 5)
{
    std::vector<double> runs;
    for (int round = 0; round < rounds; ++round) {
        const double start = processCpuMs();
        for (int i = 0; i < count; ++i)
            fetch();
        runs.push_back((processCpuMs() - start) / count);
    }
    return median(runs);
}

/// The context switches of all this process's threads so far, voluntary (a thread went to sleep
/// to be woken later) and not.
double contextSwitches()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_nvcsw + usage.ru_nivcsw);
}

// A request on a connection kept open, on a new TLS connection resuming the last session, and on a
// new one with a full handshake (the connections Qt keeps dropped after each); the processor time
// of this process alone (the server's is its own). Then a body of 16 MiB received and let go,
// against the same reply ended after its first piece: what reading a rest to its end costs a MiB,
// against opening a connection. Then the same body with Qt's buffer for the reply at each size,
// and as the account client takes it (BoundedReply): what receiving costs a MiB, the readyRead
// signals and the context switches it takes.
void BM_Connection(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString snapshotFile = dir.filePath(QStringLiteral("snapshot.json"));
    constexpr qint64 bodyMiB = 16;
    {
        QFile file(snapshotFile);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(R"({"padding":")" + QByteArray(bodyMiB << 20, 'x') + R"("})") < 0)
            qFatal("the snapshot could not be written");
    }
    const ServerProcess server({ QStringLiteral("--snapshot"), snapshotFile }, true);
    const QUrl small(server.origin().toString() + QStringLiteral("/quillfox/v1/auth/me"));
    const QUrl large(server.origin().toString() + syncRoute);
    constexpr int count = 40;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        QNetworkAccessManager network;
        const auto fetch = [&](const QUrl &url, bool close, bool firstPiece = false,
                               qint64 readBuffer = BoundedReply::tlsChunkBytes, qint64 *readyReads = nullptr) {
            if (!fetchOnce(network, url, close, firstPiece, readBuffer, readyReads))
                qFatal("a request to the loopback server failed");
        };
        fetch(small, false);
        const double kept = cpuPerFetch([&] { fetch(small, false); }, count);
        const double resumed = cpuPerFetch([&] { fetch(small, true); }, count);
        const double full = cpuPerFetch([&] {
            fetch(small, true);
            network.clearConnectionCache();
        }, count);
        const double whole = cpuPerFetch([&] { fetch(large, false); }, 4, 3);
        const double firstPiece = cpuPerFetch([&] { fetch(large, false, true); }, 10, 3);
        const double perMiB = (whole - kept) / double(bodyMiB);
        std::printf("\nA small request over TLS, this process's processor time (the median of 5 runs of %d):\n"
                    "  on a connection kept open                  %7.3f ms\n"
                    "  on a new connection, the session resumed    %7.3f ms (%.3f ms more)\n"
                    "  on a new connection, a full handshake       %7.3f ms (%.3f ms more)\n"
                    "A reply of %lld MiB: read to its end %.1f ms, ended after its first piece (a new connection\n"
                    "next) %.2f ms: reading on costs %.2f ms a MiB, a new connection as much as %.0f KiB of it\n",
                    count, kept, resumed, resumed - kept, full, full - kept, static_cast<long long>(bodyMiB), whole,
                    firstPiece, perMiB, (resumed - kept) / perMiB * 1024);
        state.counters["kept_ms"] = kept;
        state.counters["resumed_ms"] = resumed;
        state.counters["full_ms"] = full;
        state.counters["rest_ms_per_MiB"] = perMiB;

        std::printf("The same reply received whole, each a MiB of it (the processor time the median of 3 runs of 4,\n"
                    "the counts over the 12: the reply's readyRead signals, or the client's pieces, and the context\n"
                    "switches of all threads):\n");
        const auto receiving = [&](const char *name, const char *what, const std::function<void(qint64 *)> &one) {
            qint64 counted = 0;
            double switches = 0;
            const double ms = cpuPerFetch([&] {
                const double before = contextSwitches();
                one(&counted);
                switches += contextSwitches() - before;
            }, 4, 3);
            const double fetches = 4 * 3;
            std::printf("  %-36s %5.2f ms, %6.1f %s, %6.1f context switches\n", name, (ms - kept) / double(bodyMiB),
                        double(counted) / fetches / double(bodyMiB), what, switches / fetches / double(bodyMiB));
            return (ms - kept) / double(bodyMiB);
        };
        for (const auto &[name, size] : { std::pair("Qt's buffer for the reply 16 KiB", qint64(16) << 10),
                                          std::pair("64 KiB", qint64(64) << 10), std::pair("256 KiB", qint64(256) << 10),
                                          std::pair("4 MiB", qint64(4) << 20), std::pair("unbounded", qint64(0)) })
            receiving(name, "readyRead", [&, size = size](qint64 *readyReads) {
                fetch(large, false, false, size, readyReads);
            });
        const double client = receiving("as the account client takes it", "pieces", [&](qint64 *pieces) {
            if (!fetchBounded(network, large, pieces))
                qFatal("a request to the loopback server failed");
        });
        std::printf("\n");
        state.counters["client_ms_per_MiB"] = client;
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
    }
}

BENCHMARK(BM_Connection)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // As the app's own start does, unless TARVELO_MMAP_THRESHOLD gives the allocator another bound
    // (bytes) for the blocks it maps on their own: what the allocator's setting costs a pull.
    if (const char *bound = std::getenv("TARVELO_MMAP_THRESHOLD"))
        mallopt(M_MMAP_THRESHOLD, std::atoi(bound));
    else
        tarvelo::handBackLargeBlocks();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
