// How long the window's thread is held by the household sync. Holds are the thread's processor
// time between two turns of its event loop, so a loaded machine that keeps it waiting reads the
// same.
//
// An 80 MB sync reply arriving and being read, from the request to its outcome, against one copy
// of the same bytes on that thread in the same run (goal: the longest hold at most 0.25x the copy).
//
// A push, a conflict and a put-back over a short household (a year), the ten-year one and twice
// that, against the loopback server in a process of its own (its parsing of what it is sent
// counts nowhere): the window thread's longest hold and its time in all, and the growth of the
// resident set at its peak above the figure before, against the snapshot's size. Goals: no hold
// over 100 ms on the ten-year household, neither figure of the window's thread growing with the
// household, the peak within 3x the snapshot.
//
// A signed-in app at rest: automatic pulls of an unchanged household, one every 4 s, the short,
// the ten-year and the twenty-year household, against a server that puts the version before the
// snapshot and one that puts it after: the process's processor time per pull and per hour, and
// the bytes a pull takes. Goals: with the version first, the ten-year household within 2x the
// short one's processor time, and a pull reading under 1 MiB.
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
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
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

enum Operation { pushing, conflicting, puttingBack };
constexpr const char *operationNames[] = { "push", "conflict", "put-back" };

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
    std::vector<Cost> costs[3];
};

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

void BM_HouseholdSync(benchmark::State &state)
{
    const HouseholdSize sizes[] = { { "short", 1 }, { "ten-year", 10 }, { "twice the ten-year", 20 } };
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
    std::printf("\nA push, a conflict and a put-back, %d rounds each watched for the window thread's holds (the\n"
                "longest hold is the most of them), then %d not watched (the window's time in all and the wall\n"
                "time are their medians; the peak is the most of all rounds):\n",
                rounds, rounds);
    for (std::size_t s = 0; s < all.size(); ++s) {
        const SizeFigures &f = all[s];
        std::printf("\n%s household: %d records, snapshot %.1f MB, a copy of the records %.1f ms\n", sizes[s].name,
                    f.records, double(f.snapshotBytes) / 1e6, f.copyMs);
        for (int op = 0; op < 3; ++op) {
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
    std::printf("\nTwice the ten-year household against the ten-year one (goal: the window's figures flat):\n");
    for (int op = 0; op < 3; ++op)
        std::printf("  %-9s longest hold %.2fx, window %.2fx\n", operationNames[op],
                    largest(all[2].costs[op], &Cost::longestHoldMs) / largest(all[1].costs[op], &Cost::longestHoldMs),
                    middle(all[2].costs[op], &Cost::windowMs) / middle(all[1].costs[op], &Cost::windowMs));
    std::printf("\n");
}

BENCHMARK(BM_HouseholdSync)->Arg(3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// --- A signed-in app at rest ---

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
};

RestFigures measureRest(int years, bool versionFirst, bool tls, int roundCount)
{
    RestFigures figures;
    const ServerProcess server(versionFirst ? QStringList { QStringLiteral("--version-first") } : QStringList {}, tls);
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
    for (int round = 0; round <= roundCount; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QElapsedTimer wall;
        wall.start();
        const double startCpu = processCpuMs();
        const double startRead = bytesReadFromKernel();
        *taken = 0;
        *pieces = 0;
        const std::optional<AccountError> error = Device::wait(
            [&](AccountDone done) { device.service->sync().pullSnapshot(*device.store, true, std::move(done)); });
        if (error)
            qFatal("an automatic pull failed: %s", qPrintable(errorText(*error)));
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
            continue;
        }
        cpu.push_back(ms);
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
    return figures;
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
                const RestFigures f = measureRest(size.years, versionFirst, tls, rounds);
                const double hour = f.roundMs * pullsPerHour / 1000.0;
                if (size.years == 1)
                    shortHour = hour;
                std::printf("  %-19s snapshot %5.1f MB  first pull %7.1f ms  unchanged pull %7.1f ms, round %7.1f ms = "
                            "%6.1f s/h (%5.2fx the short)  taken %8.1f KiB in %4.0f pieces  read %8.1f KiB%s\n",
                            size.name, double(f.snapshotBytes) / 1e6, f.firstMs, f.pullMs, f.roundMs, hour,
                            hour / shortHour,
                            f.takenBytes / 1024, f.pieces, f.readBytes / 1024,
                            versionFirst && size.years == 10
                                ? (hour <= 2 * shortHour && f.readBytes < 1048576 ? "  (goal 2x, 1 MiB: ok)"
                                                                                 : "  (goal 2x, 1 MiB: OVER)")
                                : "");
                const std::string key = std::string(versionFirst ? "version_first_" : "snapshot_first_")
                    + std::to_string(size.years) + "y";
                state.counters[key + "_s_per_hour"] = hour;
                state.counters[key + "_read_KiB"] = f.readBytes / 1024;
            }
        }
        std::printf("\n");
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
    }
}

// Over TLS as the app talks to its server; over plain HTTP as the figures before TLS were taken.
BENCHMARK(BM_AtRest)->Args({ 6, 1 })->Args({ 6, 0 })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // As the app's own start does.
    tarvelo::handBackLargeBlocks();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
