// Start to first frame, and resident memory at that frame, of the application run as a
// process: against a bare 390x844 Qt Quick window program (the floor any Qt Quick start has),
// with an empty store, with the generated ten-year household and with twice that household.
//
// A child's first frame is the render loop's "Frame rendered" line (the qt.scenegraph timing
// category, switched on for the child). At that line the child is stopped and its resident
// set read from /proc. Each child gets its own data folder; the app's settings there say the
// welcome screen was passed, so the first frame is the finance home screen.
//
// Goals: empty store within 1.5x the window; heavy store within 3x the empty store; memory on
// the heavy store within the empty-store figure plus twice the snapshot size; twice the
// household within 2.3x the heavy figures.

#include "support/Household.h"

#include "backup/SnapshotWriter.h"
#include "model/ModelSchema.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/store/ModelContext.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

using namespace tarvelo;

namespace {

/// One data folder the app is started in.
struct Setup {
    QString name;
    QString program;
    QTemporaryDir home;
    qint64 snapshotBytes = 0;
    int records = 0;
};

QString appDataDir(const QTemporaryDir &home)
{
    // QStandardPaths::AppDataLocation under XDG_DATA_HOME, for organisation and application "Tarvelo".
    return home.filePath(QStringLiteral("data/Tarvelo/Tarvelo"));
}

void passWelcome(const QTemporaryDir &home)
{
    QDir().mkpath(appDataDir(home));
    Defaults defaults(QDir(appDataDir(home)).filePath(QStringLiteral("tarvelo-defaults.json")));
    AppSettingsStore settings(defaults);
    settings.account().setVeltSessionActive(true);
    if (!defaults.flush())
        qFatal("cannot write the settings of the start benchmark");
}

std::unique_ptr<Setup> makeSetup(const QString &name, const QString &program, int years)
{
    auto setup = std::make_unique<Setup>();
    setup->name = name;
    setup->program = program;
    if (program == QStringLiteral(TARVELO_WINDOW_BINARY))
        return setup;
    passWelcome(setup->home);
    if (years > 0) {
        // The household ends today, so the home screen has today's records and running budgets.
        const Calendar calendar = Calendar::system();
        const QString path = QDir(appDataDir(setup->home)).filePath(QStringLiteral("default.store"));
        bench::HouseholdShape shape;
        shape.years = years;
        setup->records = bench::writeHouseholdFile(path, calendar, calendar.dateOf(Clock::system().now()), shape).total;
        const std::unique_ptr<ModelContext> store = ModelContext::open(path, modelSchema());
        setup->snapshotBytes = SnapshotWriter::makeSnapshotData(*store, Clock::system()).size();
    }
    return setup;
}

struct StartFigure {
    double seconds = 0;
    double rssMiB = 0;
};

std::optional<qint64> residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return std::nullopt;
}

/// Starts the program and waits for its first frame; nullopt when it never shows one.
std::optional<StartFigure> startOnce(const Setup &setup)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.scenegraph.time.renderloop=true"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), setup.home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), setup.home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), setup.home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("HOME"), setup.home.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(setup.program, {});
    if (!process.waitForStarted(10'000))
        return std::nullopt;
    QByteArray output;
    std::optional<StartFigure> figure;
    while (!figure && timer.elapsed() < 60'000) {
        if (!process.waitForReadyRead(60'000))
            break;
        output += process.readAll();
        if (output.contains("Frame rendered")) {
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            ::kill(pid_t(process.processId()), SIGSTOP);
            figure = StartFigure { seconds, double(residentKiB(process.processId()).value_or(0)) / 1024.0 };
        }
    }
    process.kill();
    process.waitForFinished(10'000);
    if (!figure)
        std::fprintf(stderr, "%s showed no frame; its output:\n%s\n", qPrintable(setup.name), output.constData());
    return figure;
}

std::map<std::string, std::unique_ptr<Setup>> &setups()
{
    static std::map<std::string, std::unique_ptr<Setup>> all;
    return all;
}

void BM_Start(benchmark::State &state, const std::string &name)
{
    const Setup &setup = *setups().at(name);
    startOnce(setup); // warms the file cache
    double rss = 0;
    for (auto _ : state) {
        const std::optional<StartFigure> figure = startOnce(setup);
        if (!figure) {
            state.SkipWithError("no first frame");
            return;
        }
        state.SetIterationTime(figure->seconds);
        rss = std::max(rss, figure->rssMiB);
    }
    state.counters["rss_MiB"] = rss;
    if (setup.records > 0) {
        state.counters["records"] = setup.records;
        state.counters["snapshot_MiB"] = double(setup.snapshotBytes) / (1024.0 * 1024.0);
    }
}

/// Prints the usual table, then each figure against its goal (medians of the repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.function_name.substr(run.run_name.function_name.find('/') + 1);
            m_seconds[name] = run.GetAdjustedRealTime() / 1000.0;
            if (const auto rss = run.counters.find("rss_MiB"); rss != run.counters.end())
                m_rss[name] = rss->second;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto line = [](const char *what, double value, const char *unit, double base, double goal) {
            std::printf("  %-28s %8.3f %-3s %6.2fx  (goal %.1fx) %s\n", what, value, unit, value / base, goal,
                        value <= goal * base ? "ok" : "OVER");
        };
        std::printf("\nStart to first frame (median):\n");
        line("empty store / window", m_seconds["empty"], "s", m_seconds["window"], 1.5);
        line("heavy store / empty store", m_seconds["heavy"], "s", m_seconds["empty"], 3.0);
        line("twice the household / heavy", m_seconds["double"], "s", m_seconds["heavy"], 2.3);
        const double snapshotMiB = double(setups().at("heavy")->snapshotBytes) / (1024.0 * 1024.0);
        const double limit = m_rss["empty"] + 2 * snapshotMiB;
        std::printf("Resident memory at the first frame: window %.1f MiB, empty store %.1f MiB, snapshot %.1f MiB\n",
                    m_rss["window"], m_rss["empty"], snapshotMiB);
        std::printf("  %-28s %8.1f MiB  limit %.1f MiB (empty + 2x snapshot) %s\n", "heavy store", m_rss["heavy"],
                    limit, m_rss["heavy"] <= limit ? "ok" : "OVER");
        line("twice the household / heavy", m_rss["double"], "MiB", m_rss["heavy"], 2.3);
    }

private:
    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_rss;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QString window = QStringLiteral(TARVELO_WINDOW_BINARY);
    const QString tarvelo = QStringLiteral(TARVELO_APP_BINARY);
    const std::pair<const char *, int> runs[] = { { "window", -1 }, { "empty", 0 }, { "heavy", 10 }, { "double", 20 } };
    for (const auto &[name, years] : runs) {
        setups()[name] = makeSetup(QString::fromLatin1(name), years < 0 ? window : tarvelo, years);
        const std::string key = name;
        benchmark::RegisterBenchmark((std::string("start/") + name).c_str(),
                                     [key](benchmark::State &s) { BM_Start(s, key); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
