// How long the window's thread is held while an 80 MB sync reply arrives and is read, from the
// request to its outcome, against one copy of the same bytes on that thread in the same run
// (goal: the longest hold at most 0.25x the copy). Holds are the thread's processor time between
// two turns of its event loop, so a loaded machine that keeps it waiting reads the same.
#include "account/AccountResult.h"
#include "account/SyncCoordinator.h"
#include "account/VeltAPIError.h"
#include "account/VeltAuthService.h"
#include "account/VeltEndpoints.h"
#include "account/VeltUser.h"
#include "backup/SnapshotWriter.h"
#include "model/ModelSchema.h"
#include "model/ShoppingItem.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/store/ModelContext.h"
#include "support/LoopbackAccountServer.h"
#include "support/MemorySecretStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace tarvelo;
using Reply = test::LoopbackAccountServer::ScriptedReply;

const QString syncRoute = QStringLiteral("/tarvelo/v1/sync");

double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
