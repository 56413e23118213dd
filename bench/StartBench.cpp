// Start to first frame, and resident memory at that frame, of the application run as a
// process: against a bare 390x844 Qt Quick window program (the floor any Qt Quick start has),
// with an empty store, with the generated ten-year household and with twice that household.
//
// Offscreen, a child's first frame is the render loop's "Frame rendered" line (the
// qt.scenegraph timing category, switched on for the child). Under an X server (an Xvfb the
// benchmark starts) it is the moment the child's window first shows a picture on the server:
// the window is mapped and its pixels are no longer all one colour, as a user would see it.
// There the first frame's own cost is timed too, the same way for both programs: from the
// moment the server creates the program's top-level window to its first picture there (the
// app lays out its screen, draws it and hands the picture over in between; the bare window
// makes its renderer, draws and swaps).
// At the first frame the child is stopped and its resident set read from /proc; under the X
// server it then runs two more seconds and is read again. Each child gets its own data
// folder; the app's settings there say the welcome screen was passed, so the first frame is
// the finance home screen. The runs of the programs are interleaved, round by round, so a
// change in the machine's load touches every figure alike.
//
// Under the X server the ten-year household is also opened by a desktop finance program (HomeBank,
// when installed; scripts/bench.sh installs it), from its own file format holding the same
// transactions, to its window showing the balance and chart. Its window draws in steps, so its
// first frame is the moment its final picture first showed: the picture that then stands still
// for a second and a half.
//
// Goals: offscreen, the empty store within 1.5x the window and the heavy store within 2x the
// empty store; under the X server the heavy store within 2.1x the window and within 1.0x the
// desktop program, its first frame's own cost within 1.5x the window's, its resident memory two
// seconds after the first frame within 1.1x the figure at the frame, and its own share (minus
// the window's, the window drawn as the app draws: software, no GL driver) within 2.5x the
// snapshot size; twice the household within 2.3x the heavy figures; an empty store whose settings
// file holds 20 001 work jobs within 1.1x the empty store with its one job.

#include "support/Household.h"
#include "support/SettingsFile.h"

#include "backup/SnapshotWriter.h"
#include "model/ModelSchema.h"
#include "platform/Clock.h"
#include "platform/store/ModelContext.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace tarvelo;

namespace {

/// One data folder the app is started in.
struct Setup {
    QString name;
    QString program;
    QStringList arguments;
    bool onXServer = false;
    bool drawsInSteps = false; ///< the desktop program: its first frame is its settled picture
    QTemporaryDir home;
    qint64 snapshotBytes = 0;
    int records = 0;
};

QString appDataDir(const QTemporaryDir &home)
{
    // QStandardPaths::AppDataLocation under XDG_DATA_HOME, for organisation and application "Tarvelo".
    return home.filePath(QStringLiteral("data/Tarvelo/Tarvelo"));
}

/// Settings past the welcome screen, holding `jobs` work jobs when more than one is asked for;
/// returns the id of their first work job.
QString passWelcome(const QTemporaryDir &home, int jobs)
{
    QDir().mkpath(appDataDir(home));
    return bench::writeSettingsFile(QDir(appDataDir(home)).filePath(QStringLiteral("tarvelo-defaults.json")), jobs);
}

std::unique_ptr<Setup> makeSetup(const QString &name, const QString &program, int years, bool onXServer,
                                 int jobs = 1)
{
    auto setup = std::make_unique<Setup>();
    setup->name = name;
    setup->program = program;
    setup->onXServer = onXServer;
    if (program == QStringLiteral(TARVELO_WINDOW_BINARY))
        return setup;
    // For profiling a start by hand: the folders stay and are named.
    if (qEnvironmentVariableIsSet("TARVELO_BENCH_KEEP_FOLDERS")) {
        setup->home.setAutoRemove(false);
        std::fprintf(stderr, "%s: HOME and XDG_DATA_HOME under %s\n", qPrintable(name), qPrintable(setup->home.path()));
    }
    const QString jobId = passWelcome(setup->home, jobs);
    if (years > 0) {
        // The household ends today, so the home screen has today's records and running budgets.
        const Calendar calendar = Calendar::system();
        const QString path = QDir(appDataDir(setup->home)).filePath(QStringLiteral("default.store"));
        bench::HouseholdShape shape;
        shape.years = years;
        shape.workJobId = jobId;
        setup->records = bench::writeHouseholdFile(path, calendar, calendar.dateOf(Clock::system().now()), shape).total;
        const std::unique_ptr<ModelContext> store = ModelContext::open(path, modelSchema());
        setup->snapshotBytes = SnapshotWriter::makeSnapshotData(*store, Clock::system()).size();
    }
    return setup;
}

/// The desktop program's data folder: its settings (no splash, no welcome dialog, no last file)
/// and the household in its own file format, made from the app's store at `storePath`.
std::unique_ptr<Setup> makePeerSetup(const QString &name, const QString &program, const QString &storePath)
{
    auto setup = std::make_unique<Setup>();
    setup->name = name;
    setup->program = program;
    setup->onXServer = true;
    setup->drawsInSteps = true;
    QDir().mkpath(setup->home.filePath(QStringLiteral("config/homebank")));
    QFile preferences(setup->home.filePath(QStringLiteral("config/homebank/preferences")));
    if (!preferences.open(QIODevice::WriteOnly)
        || preferences.write("[General]\nShowSplash=false\nShowWelcome=false\nLoadLast=false\n") < 0)
        qFatal("cannot write the desktop program's settings");
    const QString file = setup->home.filePath(QStringLiteral("household.xhb"));
    const std::unique_ptr<ModelContext> store = ModelContext::open(storePath, modelSchema());
    setup->records = bench::writeHomeBankFile(file, *store);
    setup->arguments = { file };
    return setup;
}

struct StartFigure {
    double seconds = 0;
    double rssMiB = 0;
    double laterRssMiB = 0; ///< two seconds after the first frame; under the X server only
    double frameSeconds = 0; ///< from the window's creation to its first picture; under the X server only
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

double residentMiB(const QProcess &process)
{
    return double(residentKiB(process.processId()).value_or(0)) / 1024.0;
}

/// An Xvfb of the benchmark's own, and a connection to it that sees every top-level window
/// mapped and reads its pixels.
class XServer {
public:
    XServer()
    {
        int fds[2];
        // Close-on-exec, so the app's runs inherit neither end; the server's end is opened to it alone.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            qFatal("no pipe for the X server's display number");
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({ QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp") });
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.setChildProcessModifier([fd = fds[1]] { ::fcntl(fd, F_SETFD, 0); });
        m_server.start();
        ::close(fds[1]);
        // The server writes the number and its newline apart, and ends when a write fails: the
        // number is read to the newline, and the pipe stays open while the server runs.
        m_displayPipe = fds[0];
        QByteArray line;
        while (!line.endsWith('\n') && line.size() < 16) {
            char c = 0;
            const ssize_t n = ::read(m_displayPipe, &c, 1);
            if (n == 1)
                line += c;
            else if (n == 0 || errno != EINTR)
                break;
        }
        if (!line.endsWith('\n') || line.size() < 2)
            qFatal("Xvfb did not start");
        m_display = QStringLiteral(":") + QString::fromLatin1(line.trimmed());
        m_connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            qFatal("cannot connect to the benchmark's X server");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~XServer()
    {
        xcb_disconnect(m_connection);
        m_server.terminate();
        m_server.waitForFinished(5000);
        ::close(m_displayPipe);
    }
    [[nodiscard]] QString display() const { return m_display; }

    /// Drops the notices of earlier runs.
    void forgetEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }
    /// A phone-sized top-level window mapped since the last call, if any. `created` is set to
    /// `now` when such a window is created, as the notices are read.
    std::optional<xcb_window_t> mappedWindow(std::map<xcb_window_t, qint64> &created, qint64 now)
    {
        std::optional<xcb_window_t> mapped;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_CREATE_NOTIFY) {
                const auto *notice = reinterpret_cast<xcb_create_notify_event_t *>(event);
                if (notice->parent == m_root)
                    created.try_emplace(notice->window, now);
            } else if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *notice = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (notice->event == m_root && isLarge(notice->window))
                    mapped = notice->window;
            }
            std::free(event);
        }
        return mapped;
    }
    /// Whether the window shows a picture: its pixels are not all one colour.
    bool showsPicture(xcb_window_t window) { return picture(window).has_value(); }
    /// A hash of the window's pixels when they are not all one colour.
    std::optional<std::size_t> picture(xcb_window_t window)
    {
        const auto *geometry = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        if (!geometry)
            return std::nullopt;
        const uint16_t width = geometry->width;
        const uint16_t height = geometry->height;
        std::free(const_cast<xcb_get_geometry_reply_t *>(geometry));
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            m_connection, xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u),
            nullptr);
        if (!image)
            return std::nullopt;
        const auto *pixels = reinterpret_cast<const uint32_t *>(xcb_get_image_data(image));
        const int count = xcb_get_image_data_length(image) / 4;
        bool varied = false;
        for (int i = 1; i < count && !varied; ++i)
            varied = (pixels[i] & 0xffffff) != (pixels[0] & 0xffffff);
        const std::optional<std::size_t> hash =
            varied ? std::optional<std::size_t>(qHash(QByteArrayView(xcb_get_image_data(image), count * 4)))
                   : std::nullopt;
        std::free(image);
        return hash;
    }

private:
    bool isLarge(xcb_window_t window)
    {
        auto *geometry = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        const bool large = geometry && geometry->width >= 300 && geometry->height >= 300;
        std::free(geometry);
        return large;
    }

    QProcess m_server;
    /// Where the server wrote its display number; open while it runs.
    int m_displayPipe = -1;
    QString m_display;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};

XServer &xServer()
{
    static XServer server;
    return server;
}

QProcessEnvironment childEnvironment(const Setup &setup)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (setup.onXServer) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), xServer().display());
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.scenegraph.time.renderloop=true"));
    }
    env.insert(QStringLiteral("XDG_DATA_HOME"), setup.home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), setup.home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), setup.home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("HOME"), setup.home.path());
    return env;
}

/// Waits for the render loop's first "Frame rendered" line of an offscreen child. Offscreen
/// there is no window on a server to time the frame by: its figure is 0.
std::optional<double> waitForFrameLine(QProcess &process, const QElapsedTimer &timer, QByteArray &output)
{
    while (timer.elapsed() < 60'000) {
        if (!process.waitForReadyRead(60'000))
            return std::nullopt;
        output += process.readAll();
        if (output.contains("Frame rendered"))
            return 0.0;
    }
    return std::nullopt;
}

/// Waits until a child's window on the X server shows a picture; the seconds from the
/// window's creation on the server to that picture.
std::optional<double> waitForPicture(QProcess &process, const QElapsedTimer &timer, QByteArray &output)
{
    std::map<xcb_window_t, qint64> created;
    std::optional<xcb_window_t> window;
    while (timer.elapsed() < 60'000 && process.state() == QProcess::Running) {
        if (!window)
            window = xServer().mappedWindow(created, timer.nsecsElapsed());
        if (window && xServer().showsPicture(*window)) {
            const auto since = created.find(*window);
            return since == created.end() ? 0.0 : double(timer.nsecsElapsed() - since->second) / 1e9;
        }
        // Short, so that a window's creation and its picture are seen within a millisecond or two.
        process.waitForReadyRead(1);
        output += process.readAll();
    }
    return std::nullopt;
}

/// Waits until a child's window shows a picture that then stands still for 1.5 s; the moment
/// that picture first showed, in seconds since the start.
std::optional<double> waitForSettledPicture(QProcess &process, const QElapsedTimer &timer, QByteArray &output)
{
    std::map<xcb_window_t, qint64> created;
    std::optional<xcb_window_t> window;
    std::optional<std::size_t> shown;
    qint64 shownSince = 0;
    while (timer.elapsed() < 60'000 && process.state() == QProcess::Running) {
        if (!window)
            window = xServer().mappedWindow(created, timer.nsecsElapsed());
        if (window) {
            const qint64 now = timer.nsecsElapsed();
            const std::optional<std::size_t> picture = xServer().picture(*window);
            if (picture != shown) {
                shown = picture;
                shownSince = now;
            } else if (shown && now - shownSince > 1'500'000'000) {
                return double(shownSince) / 1e9;
            }
        }
        process.waitForReadyRead(2);
        output += process.readAll();
    }
    return std::nullopt;
}

/// Starts the program and waits for its first frame; nullopt when it never shows one.
std::optional<StartFigure> startOnce(const Setup &setup)
{
    QProcess process;
    process.setProcessEnvironment(childEnvironment(setup));
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (setup.onXServer)
        xServer().forgetEvents();
    QElapsedTimer timer;
    timer.start();
    process.start(setup.program, setup.arguments);
    if (!process.waitForStarted(10'000))
        return std::nullopt;
    QByteArray output;
    std::optional<StartFigure> figure;
    if (setup.drawsInSteps) {
        // Read when its picture has stood still: as late as the app's second figure.
        if (const std::optional<double> seconds = waitForSettledPicture(process, timer, output))
            figure = StartFigure { *seconds, residentMiB(process), residentMiB(process) };
    } else if (const std::optional<double> frame = setup.onXServer ? waitForPicture(process, timer, output)
                                                                   : waitForFrameLine(process, timer, output)) {
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        ::kill(pid_t(process.processId()), SIGSTOP);
        figure = StartFigure { seconds, residentMiB(process), 0, *frame };
        if (setup.onXServer) {
            ::kill(pid_t(process.processId()), SIGCONT);
            QThread::msleep(2000);
            figure->laterRssMiB = residentMiB(process);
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
    // The first start warms the file cache and the shader cache of the child's home folder.
    static std::set<std::string> warmed;
    if (warmed.insert(name).second)
        startOnce(setup);
    double rss = 0;
    double laterRss = 0;
    double frame = 0;
    for (auto _ : state) {
        const std::optional<StartFigure> figure = startOnce(setup);
        if (!figure) {
            state.SkipWithError("no first frame");
            return;
        }
        state.SetIterationTime(figure->seconds);
        rss = std::max(rss, figure->rssMiB);
        laterRss = std::max(laterRss, figure->laterRssMiB);
        frame = std::max(frame, figure->frameSeconds);
    }
    state.counters["rss_MiB"] = rss;
    if (setup.onXServer && !setup.drawsInSteps) {
        state.counters["rss_2s_MiB"] = laterRss;
        state.counters["frame_ms"] = frame * 1000.0;
    }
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
            if (const auto rss = run.counters.find("rss_2s_MiB"); rss != run.counters.end())
                m_laterRss[name] = rss->second;
            if (const auto frame = run.counters.find("frame_ms"); frame != run.counters.end())
                m_frameMs[name] = frame->second;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto line = [](const char *what, double value, const char *unit, double base, double goal) {
            std::printf("  %-32s %8.3f %-3s %6.2fx  (goal %.1fx) %s\n", what, value, unit, value / base, goal,
                        value <= goal * base ? "ok" : "OVER");
        };
        const double snapshotMiB = double(setups().at("heavy")->snapshotBytes) / (1024.0 * 1024.0);
        std::printf("\nStart to first frame, offscreen (median):\n");
        line("empty store / window", m_seconds["empty"], "s", m_seconds["window"], 1.5);
        line("heavy store / empty store", m_seconds["heavy"], "s", m_seconds["empty"], 2.0);
        line("twice the household / heavy", m_seconds["double"], "s", m_seconds["heavy"], 2.3);
        line("20 001 jobs / empty store", m_seconds["jobs"], "s", m_seconds["empty"], 1.1);
        std::printf("Resident memory at the first frame, offscreen: window %.1f MiB, empty store %.1f MiB, heavy "
                    "%.1f MiB, snapshot %.1f MiB\n",
                    m_rss["window"], m_rss["empty"], m_rss["heavy"], snapshotMiB);
        line("twice the household / heavy", m_rss["double"], "MiB", m_rss["heavy"], 2.3);
        std::printf("Under the X server (first picture on the server; median):\n");
        line("heavy store / window", m_seconds["heavy-x"], "s", m_seconds["window-x"], 2.1);
        line("first frame: heavy / window", m_frameMs["heavy-x"], "ms", m_frameMs["window-x"], 1.5);
        std::printf("  the window drawn as the app draws (software, no GL driver): first frame %.1f ms, %.2fx of "
                    "it; resident memory %.1f MiB\n",
                    m_frameMs["window-sw-x"], m_frameMs["heavy-x"] / m_frameMs["window-sw-x"], m_rss["window-sw-x"]);
        std::printf("  resident memory: window %.1f MiB; heavy store %.1f MiB at the first frame, %.1f MiB two "
                    "seconds later\n",
                    m_rss["window-x"], m_rss["heavy-x"], m_laterRss["heavy-x"]);
        line("heavy, 2 s later / at the frame", m_laterRss["heavy-x"], "MiB", m_rss["heavy-x"], 1.1);
        // The app's own share: above the bare window drawn the way the app draws.
        const double ownShare = std::max(m_rss["heavy-x"], m_laterRss["heavy-x"]) - m_rss["window-sw-x"];
        line("heavy minus sw window / snapshot", ownShare, "MiB", snapshotMiB, 2.5);
        if (m_seconds.contains("heavy-against")) {
            // A comparison, with no goal: the two builds should come out even.
            const auto ratio = [](const char *what, double value, const char *unit, double base) {
                std::printf("  %-32s %8.3f %-3s %6.2fx\n", what, value, unit, value / base);
            };
            std::printf("Against %s (TARVELO_BENCH_AGAINST), the heavy store, its figure and its ratio to this "
                        "app's:\n",
                        qPrintable(setups().at("heavy-against")->program));
            ratio("offscreen, to the first frame", m_seconds["heavy-against"], "s", m_seconds["heavy"]);
            ratio("X server, to the first picture", m_seconds["heavy-x-against"], "s", m_seconds["heavy-x"]);
            ratio("X server, the first frame's own", m_frameMs["heavy-x-against"], "ms", m_frameMs["heavy-x"]);
            ratio("resident memory at the frame", m_rss["heavy-x-against"], "MiB", m_rss["heavy-x"]);
        }
        if (m_seconds.contains("homebank-x")) {
            std::printf("  HomeBank, the same %d transactions from its own file: %.3f s, resident memory %.1f MiB\n",
                        setups().at("homebank-x")->records, m_seconds["homebank-x"], m_rss["homebank-x"]);
            line("heavy store / HomeBank", m_seconds["heavy-x"], "s", m_seconds["homebank-x"], 1.0);
        } else {
            std::printf("  heavy store / HomeBank: skipped (HomeBank is not installed; scripts/bench.sh start "
                        "installs it)\n");
        }
    }

private:
    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_rss;
    std::map<std::string, double> m_laterRss;
    std::map<std::string, double> m_frameMs;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The programs' runs are shuffled together, unless the command line says otherwise.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    const QString window = QStringLiteral(TARVELO_WINDOW_BINARY);
    const QString tarvelo = QStringLiteral(TARVELO_APP_BINARY);
    struct Run {
        const char *name;
        int years; ///< -1: the bare window
        bool onXServer;
        int jobs = 1;
    };
    // "jobs": an empty store whose settings file holds 20 001 work jobs (damaged or made by hand).
    const Run runs[] = { { "window", -1, false },  { "empty", 0, false },         { "heavy", 10, false },
                         { "double", 20, false },  { "jobs", 0, false, 20'001 }, { "window-x", -1, true },
                         { "heavy-x", 10, true },  { "window-sw-x", -1, true } };
    const QString homeBank = QStandardPaths::findExecutable(QStringLiteral("homebank"));
    std::vector<std::string> names;
    for (const Run &run : runs) {
        setups()[run.name] = makeSetup(QString::fromLatin1(run.name), run.years < 0 ? window : tarvelo, run.years,
                                       run.onXServer, run.jobs);
        names.push_back(run.name);
    }
    // The bare window drawn as the app draws: the floor of the app's own memory share.
    setups().at("window-sw-x")->arguments = { QStringLiteral("--software") };
    if (!homeBank.isEmpty()) {
        // The same household as the app's heavy store under the X server.
        setups()["homebank-x"] = makePeerSetup(
            QStringLiteral("homebank-x"), homeBank,
            QDir(appDataDir(setups().at("heavy-x")->home)).filePath(QStringLiteral("default.store")));
        names.push_back("homebank-x");
    }
    // Another build of the app (TARVELO_BENCH_AGAINST=<program>), its heavy starts shuffled in with these.
    if (const QString against = qEnvironmentVariable("TARVELO_BENCH_AGAINST"); !against.isEmpty()) {
        for (const char *name : { "heavy-against", "heavy-x-against" }) {
            setups()[name] = makeSetup(QString::fromLatin1(name), against, 10, std::string_view(name) != "heavy-against");
            names.push_back(name);
        }
    }
    for (const std::string &name : names) {
        const std::string key = name;
        benchmark::RegisterBenchmark(("start/" + name).c_str(),
                                     [key](benchmark::State &s) { BM_Start(s, key); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
