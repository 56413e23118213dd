// A settings write as a tab tap makes it (the finance context's remembered tab), with a settings
// file of 20 001 work jobs (12 MB, damaged or made by hand) against a short one with its one
// job, the two timed by turns. A write holds the window's thread for the longest handling of an
// event there from the change until the file is written, by the wall clock, so a wait for the
// disk counts, and in processor time; goal: the long file's hold (wall clock) within 1.5x the
// short one's. The whole write, from the change until the file is in place, is given too.
#include "support/SettingsFile.h"
#include "support/Timing.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "platform/Defaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using tarvelo::bench::median;
using tarvelo::bench::threadCpuMs;

using namespace tarvelo;

constexpr int kJobs = 20'001;

/// A settings file as the app leaves it, opened again as a start opens it.
struct OpenedSettings {
    explicit OpenedSettings(int jobs)
    {
        bench::writeSettingsFile(path(), jobs);
        defaults = std::make_unique<Defaults>(path());
        settings = std::make_unique<AppSettingsStore>(*defaults);
        QObject::connect(defaults.get(), &Defaults::written, [this] { ++writes; });
    }

    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("tarvelo-defaults.json")); }

    QTemporaryDir dir;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<AppSettingsStore> settings;
    int writes = 0;
};

struct Write {
    double holdMs = 0;    ///< the longest event-loop turn, wall clock
    double holdCpuMs = 0; ///< the longest turn's processor time on the window's thread
    double wholeMs = 0;   ///< from the change until the file is written
};

/// The application, timing the handling of every event on the window's thread: an event's
/// handling is a hold of the event loop, a write's own work there and any wait it makes.
class TimedApplication : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0 || QThread::currentThread() != thread())
            return QCoreApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        const bool handled = QCoreApplication::notify(receiver, event);
        longestMs = std::max(longestMs, double(clock.nsecsElapsed()) / 1e6);
        longestCpuMs = std::max(longestCpuMs, threadCpuMs() - cpu);
        --m_depth;
        return handled;
    }

    double longestMs = 0;
    double longestCpuMs = 0;

private:
    int m_depth = 0;
};

TimedApplication &app()
{
    return *static_cast<TimedApplication *>(QCoreApplication::instance());
}

/// One tab tap's write, from the tap until the file is written, its event loop waiting for
/// what comes as the app's does.
Write tapTab(OpenedSettings &file, bool toCalendar)
{
    Write w;
    QElapsedTimer whole;
    whole.start();
    app().longestMs = app().longestCpuMs = 0;
    const int before = file.writes;
    file.settings->look().setLastSelectedTab(toCalendar ? AppTab::calendar : AppTab::home, AppContextID::finance);
    if (file.writes == before) {
        QEventLoop loop;
        QObject::connect(file.defaults.get(), &Defaults::written, &loop, &QEventLoop::quit);
        loop.exec();
    }
    w.wholeMs = double(whole.nsecsElapsed()) / 1e6;
    w.holdMs = app().longestMs;
    w.holdCpuMs = app().longestCpuMs;
    return w;
}

void BM_TabTapWrite(benchmark::State &state)
{
    OpenedSettings shortFile(1);
    OpenedSettings jobsFile(kJobs);
    std::printf("\nSettings files: short %lld bytes, %d jobs %lld bytes (work jobs kept in the file: %s)\n",
                QFileInfo(shortFile.path()).size(), kJobs, QFileInfo(jobsFile.path()).size(),
                jobsFile.defaults->keptInFile(QStringLiteral("workJobs")) ? "yes" : "no");
    std::vector<Write> shorts;
    std::vector<Write> longs;
    bool toCalendar = true;
    for (auto _ : state) {
        shorts.push_back(tapTab(shortFile, toCalendar));
        longs.push_back(tapTab(jobsFile, toCalendar));
        toCalendar = !toCalendar;
        state.SetIterationTime((shorts.back().holdMs + longs.back().holdMs) / 1e3);
    }
    const auto figure = [](const std::vector<Write> &writes, double Write::*field) {
        std::vector<double> values;
        for (const Write &w : writes)
            values.push_back(w.*field);
        return median(values);
    };
    const auto longest = [](const std::vector<Write> &writes) {
        double most = 0;
        for (const Write &w : writes)
            most = std::max(most, w.holdMs);
        return most;
    };
    const double shortHold = figure(shorts, &Write::holdMs);
    const double longHold = figure(longs, &Write::holdMs);
    const double ratio = longHold / shortHold;
    state.counters["short_hold_ms"] = shortHold;
    state.counters["jobs_hold_ms"] = longHold;
    state.counters["jobs/short"] = ratio;
    std::printf("\nA tab tap's settings write, %zu rounds each (median; the longest hold of all rounds):\n"
                "                      hold (wall)   hold (cpu)   whole write   longest hold\n"
                "  short file      %12.2f ms %9.2f ms %10.2f ms %11.2f ms\n"
                "  %d jobs     %12.2f ms %9.2f ms %10.2f ms %11.2f ms\n"
                "  %d jobs / short: hold %.2fx  (goal 1.5x) %s\n\n",
                shorts.size(), shortHold, figure(shorts, &Write::holdCpuMs), figure(shorts, &Write::wholeMs),
                longest(shorts), kJobs, longHold, figure(longs, &Write::holdCpuMs), figure(longs, &Write::wholeMs),
                longest(longs), kJobs, ratio, ratio <= 1.5 ? "ok" : "OVER");
}
BENCHMARK(BM_TabTapWrite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
