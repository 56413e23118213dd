// Every tab of every context, every section of the plan and every sheet that lists records,
// each drawn offscreen in a 390x844 window by the software renderer as the shell shows it (the
// route's screen from ScreenRoutes, with what the router hands it), over three generated
// households that end today: a short one (a year), the ten-year one, and the ten-year one with
// ten work tasks a week. Per line and household: the GUI thread's processor time from creating
// the screen to its first grabbed frame (for a sheet, from the tap that opens it over its
// screen on today, which holds an entry of every kind a day sheet lists), the fastest of nine
// repetitions of two visits; and the resident memory after the visits have left the screen
// against the figure before the first of them.
// Goals: over each long household within 1.5x the same line over the short one; after leaving,
// resident memory within 10 % of the figure before entering.
// A line that takes over two seconds to its first frame is drawn once, not repeated; over the
// ten-times-tasks household it is then not drawn at all (it would take ten times as long and
// hold ten times the memory), unless the program is given --unbounded.

#include "drawing/ScreenStage.h"
#include "support/Household.h"

#include "app/ScreenRoutes.h"
#include "contexts/cycle/IntimateStatistics.h"
#include "model/LedgerScope.h"
#include "model/ModelSchema.h"
#include "model/NoteEvent.h"
#include "model/contexts/ContextEntries.h"
#include "model/contexts/cycle/CycleMarks.h"
#include "model/settings/AppContextID.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/PlanSectionID.h"
#include "model/settings/WorkSettings.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/store/ModelContext.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSGRendererInterface>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

/// A line's first frame over two seconds of the GUI thread is drawn once, not repeated.
constexpr double slowSeconds = 2.0;

/// One screen as the shell reaches it: a context's tab, the plan with one section shown, or a
/// sheet opened over such a screen.
struct Line {
    std::string name;
    AppContextID context;
    AppTab tab;
    std::optional<PlanSectionID> section; ///< the plan's section shown first
    const char *sheet = nullptr;          ///< the sheet timed, from the tap that opens it
    const char *tap = nullptr;            ///< what opens it: an item's name; none: today's day cell
};

/// The sheets that list records, each opened over its screen: the calendars' day sheets on
/// today, and a plan's editor with its payments.
struct SheetRoute {
    AppContextID context;
    AppTab tab;
    const char *sheet;
    std::optional<PlanSectionID> section = std::nullopt;
    const char *tap = nullptr;
};

const SheetRoute sheets[] = {
    { AppContextID::finance, AppTab::calendar, "daySheet" },
    { AppContextID::notes, AppTab::calendar, "notesDaySheet" },
    { AppContextID::cycle, AppTab::calendar, "cycleDaySheet" },
    { AppContextID::work, AppTab::calendar, "workShiftDaySheet" },
    { AppContextID::mood, AppTab::calendar, "moodDaySheet" },
    { AppContextID::lunar, AppTab::calendar, "lunarNoteSheet" },
    { AppContextID::intimate, AppTab::calendar, "intimateDaySheet" },
    { AppContextID::milestones, AppTab::calendar, "milestoneDaySheet" },
    { AppContextID::finance, AppTab::plan, "installmentSheet", PlanSectionID::installments, "monthDetails" },
};

std::string raw(const QString &value)
{
    return value.toStdString();
}

/// Every line: each context's tabs in its default order (the plan once per section, the
/// settings tab, the same screen in every context, once), then the sheets.
std::vector<Line> allLines()
{
    std::vector<Line> lines;
    for (const AppContextID context : allAppContexts)
        for (const AppTab tab : defaultTabOrder(context)) {
            const std::string name = raw(rawValue(context)) + '/' + raw(rawValue(tab));
            if (tab == AppTab::settings && context != AppContextID::finance)
                continue;
            if (context == AppContextID::finance && tab == AppTab::plan) {
                for (const PlanSectionID section : allPlanSections)
                    lines.push_back({ name + '/' + raw(rawValue(section)), context, tab, section });
            } else {
                lines.push_back({ name, context, tab });
            }
        }
    for (const SheetRoute &s : sheets)
        lines.push_back({ raw(rawValue(s.context)) + '/' + raw(rawValue(s.tab)) + '/' + s.sheet, s.context, s.tab,
                          s.section, s.sheet, s.tap });
    return lines;
}

enum Household { shortHousehold, tenYears, tenfoldTasks };
constexpr std::array households { shortHousehold, tenYears, tenfoldTasks };
const char *const householdNames[] = { "short", "10y", "10y-tasks" };

/// Today holds an entry of each kind the day sheets list that the household may not have
/// written on its last day: a dated note, a cycle note and an intimate entry, the same in
/// every household.
void writeToday(ModelContext &store, const Calendar &calendar)
{
    const QDateTime now = Clock::system().now();
    const LedgerScope scope { .context = store, .calendar = calendar, .now = now };
    store.insert(NoteEvent::create({ .title = QStringLiteral("Позвонить"), .date = now, .emoji = QStringLiteral("📝") }, now));
    CycleMarks::addNote(now, QStringLiteral("тянет живот"), scope);
    ContextEntries::insertContextEntry(AppContextID::intimate, now, IntimateStatistics::intimateKind,
                                       QStringLiteral("partner"), QString(), std::nullopt, scope);
}

/// The stage with the three households, their days up to today, their shifts of the settings'
/// first job.
struct Stage : ScreenStage {
    Stage()
    {
        const Calendar calendar = Calendar::system();
        const QDate today = calendar.dateOf(Clock::system().now());
        for (const Household h : households) {
            HouseholdShape shape;
            shape.years = h == shortHousehold ? 1 : 10;
            shape.tasksPerWeek = h == tenfoldTasks ? 10 : 1;
            shape.workJobId = settings.work().workJobs().front().id;
            stores[h] = ModelContext::openInMemory(modelSchema());
            const HouseholdCounts counts = generateHousehold(*stores[h], calendar, today, shape);
            writeToday(*stores[h], calendar);
            stores[h]->save();
            std::printf("%s household: %d records\n", householdNames[h], counts.total);
        }
    }

    std::map<Household, std::unique_ptr<ModelContext>> stores;
};

Stage *theStage = nullptr;

/// Seconds of the GUI thread from creating the line's screen (or from the tap that opens its
/// sheet) to its first grabbed frame; the screen is gone and its leftovers deleted on return.
double visit(const Line &line, Household household)
{
    Stage &s = *theStage;
    if (line.section) {
        QList<PlanSectionID> order { *line.section };
        for (const PlanSectionID section : allPlanSections)
            if (section != *line.section)
                order.append(section);
        s.settings.finance().setPlanSectionOrder(order);
    }
    QQmlComponent component(&s.engine, ScreenRoutes::screen(line.context, line.tab));
    const QVariantMap properties = ScreenRoutes().screenProperties(rawValue(line.context), rawValue(line.tab),
                                                                   s.stores[household].get());
    double start = threadSeconds();
    QObject *object = component.createWithInitialProperties(properties);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item)
        qFatal("%s: %s", line.name.c_str(), qPrintable(component.errorString()));
    item->setParentItem(s.window.contentItem());
    item->setSize(s.window.size());
    settle();
    if (line.sheet) {
        const QString today = QStringLiteral("day-") + Calendar::system().dateOf(Clock::system().now()).toString(Qt::ISODate);
        start = threadSeconds();
        tapShown(s.window, line.tap ? QString::fromLatin1(line.tap) : today);
        waitOpened(object, line.sheet);
    }
    const QImage picture = s.window.grabWindow();
    const double seconds = threadSeconds() - start;
    benchmark::DoNotOptimize(picture.constBits());
    // To see what was timed: the pictures go to this folder.
    if (const QString folder = qEnvironmentVariable("TARVELO_BENCH_PICTURES"); !folder.isEmpty()) {
        QString name = QString::fromStdString(line.name + '@' + householdNames[household]);
        picture.save(QDir(folder).filePath(name.replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".png")));
    }
    delete object;
    settleDeletes();
    return seconds;
}

/// Resident memory before some visits and after them.
struct Memory {
    qint64 before = 0;
    qint64 after = 0;
    [[nodiscard]] double ratio() const { return before > 0 ? double(after) / double(before) : 0; }
};

/// What a line's first visit over a household showed.
struct Probe {
    double seconds = 0;
    Memory memory;
    bool slow = false;           ///< drawn once, not repeated
    std::string skipped;         ///< why it was not drawn at all
};

bool unbounded = false;
std::map<std::string, Probe> probes;
/// The worst figure after leaving of a line's repetitions, by benchmark name.
std::map<std::string, Memory> memories;

std::string benchName(const Line &line, Household household)
{
    return line.name + '@' + householdNames[household];
}

/// The line's first visit over the household, once: the short household's compiles the
/// screen's QML, untimed; a long one's tells whether the line is repeated.
const Probe &probe(const Line &line, Household household)
{
    const std::string name = benchName(line, household);
    if (const auto found = probes.find(name); found != probes.end())
        return found->second;
    Probe p;
    if (household != shortHousehold)
        (void)probe(line, shortHousehold);
    if (household == tenfoldTasks && !unbounded) {
        if (const Probe &tenYear = probe(line, tenYears); tenYear.slow) {
            char reason[200];
            std::snprintf(reason, sizeof reason, "not drawn: over ten years %.1f s and %+.0f MB kept; ten times the "
                                                 "tasks would take minutes (--unbounded draws it)",
                          tenYear.seconds, double(tenYear.memory.after - tenYear.memory.before) / (1 << 20));
            p.skipped = reason;
            return probes[name] = p;
        }
    }
    p.memory.before = residentBytes();
    p.seconds = visit(line, household);
    p.memory.after = residentBytes();
    p.slow = household != shortHousehold && p.seconds > slowSeconds;
    return probes[name] = p;
}

void BM_Line(benchmark::State &state, const Line &line, Household household)
{
    Memory memory { residentBytes(), 0 };
    for (auto _ : state)
        state.SetIterationTime(visit(line, household));
    memory.after = residentBytes();
    Memory &worst = memories[benchName(line, household)];
    if (memory.ratio() >= worst.ratio())
        worst = memory;
}

double megabytes(qint64 bytes)
{
    return double(bytes) / (1 << 20);
}

/// Prints the usual table, then each line over the long households against the short one, and
/// the memory after leaving.
class RatioReporter : public FastestReporter {
public:
    explicit RatioReporter(const std::vector<Line> &lines) : m_lines(lines) {}

    void Finalize() override
    {
        FastestReporter::Finalize();
        std::printf("\nFirst frame (the fastest repetition; * drawn once) over the short household, the ten-year "
                    "one and the ten-year one with ten tasks a week; resident memory after leaving against before "
                    "entering (the worst repetition), MB kept:\n");
        std::printf("%-38s %9s %9s %6s %9s %6s  %-16s %s\n", "line", "short ms", "10y ms", "ratio", "tasks ms", "ratio",
                    "memory after", "MB kept (short/10y/tasks)");
        bool over = false;
        for (const Line &line : m_lines) {
            const std::optional<double> plain = figure(line, shortHousehold);
            if (!plain)
                continue;
            std::string row;
            char cell[64];
            double worstMemory = 0;
            std::string kept;
            for (const Household h : households) {
                const std::optional<double> ms = figure(line, h);
                const Probe &p = probes[benchName(line, h)];
                if (h != shortHousehold) {
                    if (ms) {
                        const bool ok = *ms <= 1.5 * *plain;
                        over |= !ok;
                        std::snprintf(cell, sizeof cell, " %8.1f%s %5.2fx%s", *ms, p.slow ? "*" : " ", *ms / *plain,
                                      ok ? " " : "!");
                    } else {
                        std::snprintf(cell, sizeof cell, " %9s %6s ", "-", "-");
                    }
                    row += cell;
                }
                const Memory m = memoryOf(line, h);
                if (m.before > 0) {
                    worstMemory = std::max(worstMemory, m.ratio());
                    std::snprintf(cell, sizeof cell, "%s%+.0f", kept.empty() ? "" : "/", megabytes(m.after - m.before));
                } else {
                    std::snprintf(cell, sizeof cell, "%s-", kept.empty() ? "" : "/");
                }
                kept += cell;
            }
            const bool memoryOk = worstMemory <= 1.1;
            over |= !memoryOk;
            std::printf("%-38s %9.1f%s  %5.2fx %-9s %s\n", line.name.c_str(), *plain, row.c_str(), worstMemory,
                        memoryOk ? "ok" : "OVER", kept.c_str());
        }
        for (const Line &line : m_lines)
            for (const Household h : households)
                if (const auto p = probes.find(benchName(line, h)); p != probes.end() && !p->second.skipped.empty())
                    std::printf("%s: %s\n", benchName(line, h).c_str(), p->second.skipped.c_str());
        std::printf("(goals: over each long household within 1.5x the short one, ! marks a line over; memory after "
                    "leaving within 1.1x the figure before entering)%s\n",
                    over ? "; some lines are OVER" : "");
    }

private:
    /// The line's first frame in ms: the fastest repetition, or its one visit when slow.
    std::optional<double> figure(const Line &line, Household household) const
    {
        const std::string name = benchName(line, household);
        if (const auto p = probes.find(name); p != probes.end() && p->second.slow)
            return p->second.seconds * 1000;
        if (const double ms = fastestMs(name); ms > 0)
            return ms;
        return std::nullopt;
    }
    static Memory memoryOf(const Line &line, Household household)
    {
        const std::string name = benchName(line, household);
        if (const auto p = probes.find(name); p != probes.end() && p->second.slow)
            return p->second.memory;
        if (const auto m = memories.find(name); m != memories.end())
            return m->second;
        return {};
    }

    const std::vector<Line> &m_lines;
};

/// The benchmark filter given on the command line, applied to the lines before they are probed.
std::regex lineFilter(const std::vector<char *> &args)
{
    for (const char *arg : args)
        if (std::strncmp(arg, "--benchmark_filter=", 19) == 0)
            return std::regex(arg + 19);
    return std::regex(".");
}

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--unbounded") == 0)
            unbounded = true;
        else
            args.push_back(argv[i]);
    }
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    const std::regex filter = lineFilter(args);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    Stage stage;
    theStage = &stage;
    const std::vector<Line> lines = allLines();
    for (const Line &line : lines)
        for (const Household h : households) {
            const std::string name = benchName(line, h);
            if (!std::regex_search(name, filter))
                continue;
            const Probe &p = probe(line, h);
            if (p.slow || !p.skipped.empty()) {
                std::printf("%s: %s\n", name.c_str(),
                            p.slow ? "drawn once, over two seconds to its first frame" : p.skipped.c_str());
                continue;
            }
            registerFastest(name, [&line, h](benchmark::State &s) { BM_Line(s, line, h); }, 2, 9);
        }
    RatioReporter reporter(lines);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    theStage = nullptr;
    return 0;
}
