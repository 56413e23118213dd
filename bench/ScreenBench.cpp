// Each screen view-model's full recompute over the generated household (ten years) and over
// twice that household (twenty years), each figure set against two baselines measured in the
// same run:
// - the spending pass: one plain pass that compares the date of every spending record with the
//   two bounds of today. It is bound by memory, so a load on the machine's other cores slows it
//   more than a recompute; a recompute is meant to stay within 3x it (the milestones within 2x),
//   and twice the household within 2.3x the heavy figure.
// - the screen's own pass: one such pass over the records the screen reads (a context screen:
//   the store's context entries, those of its context compared by date), or for the lunar month
//   fill, which reads none, one save of the month it makes. It says what share of a recompute
//   reading the records is, and moves with the load as the recompute does.
// Each context screen is also recomputed over one, five, ten and twenty years of history: a
// screen that shows a month (or a day) is meant to cost within 1.5x from one year to twenty.
//
// A new screen joins with one line in `screens` below: its view-model must be constructible
// from a ScreenEnvironment and have a public recompute().

#include "support/ShownHousehold.h"

#include "model/settings/AppSettingsStore.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/common/ContextRecords.h"
#include "model/ContextEntry.h"
#include "model/contexts/RecordSorts.h"
#include "model/ImportantDate.h"
#include "model/NoteEvent.h"
#include "model/settings/AppContextID.h"
#include "contexts/dates/MilestonesViewModel.h"
#include "contexts/dates/NotesViewModel.h"
#include "contexts/cycle/CycleViewModel.h"
#include "contexts/cycle/IntimateViewModel.h"
#include "contexts/mood/HoroscopeStore.h"
#include "contexts/mood/LunarViewModel.h"
#include "contexts/mood/MoodViewModel.h"
#include "contexts/work/WorkViewModel.h"
#include "platform/DayGrid.h"
#include "finance/home/CalendarViewModel.h"
#include "finance/home/DayDetailViewModel.h" // CalendarViewModel.h needs it whole
#include "finance/home/HomeViewModel.h"
#include "finance/home/OverviewViewModel.h"
#include "finance/home/SpendTodayViewModel.h" // HomeViewModel.h needs it whole
#include "ui/screen/ScreenEnvironment.h"
#include "finance/plan/budgets/AddBudgetViewModel.h" // BudgetsViewModel.h needs it whole
#include "finance/plan/savings/AddSavingsGoalViewModel.h" // SavingsViewModel.h needs it whole
#include "finance/plan/shopping/AddShoppingItemViewModel.h" // ShoppingViewModel.h needs it whole
#include "finance/plan/budgets/BudgetsViewModel.h"
#include "finance/plan/installments/InstallmentsViewModel.h"
#include "finance/plan/reserves/ReservesViewModel.h"
#include "finance/plan/savings/SavingsViewModel.h"
#include "finance/plan/incomes-and-expenses/ExpensesViewModel.h"
#include "finance/plan/incomes-and-expenses/IncomesViewModel.h"
#include "finance/plan/incomes-and-expenses/RecurringEditorViewModel.h" // RecurringListViewModel.h needs it whole
#include "finance/plan/incomes-and-expenses/RecurringRowsModel.h"
#include "finance/plan/shopping/ShoppingViewModel.h"
#include "model/SpendingRecord.h"
#include "settings/CalendarsListViewModel.h"
#include "settings/ContextCalendarSettingsViewModel.h"
#include "settings/CycleSectionsModel.h"
#include "settings/DatesSectionsModel.h"
#include "settings/InterfaceSettingsViewModel.h"
#include "settings/IntimateTypesSectionModel.h"
#include "settings/NotificationsSettingsViewModel.h"
#include "settings/OrderSettingsViewModel.h"
#include "settings/TabVisibilityViewModel.h"
#include "settings/WorkJobsSectionModel.h"
#include "platform/Defaults.h"
#include "platform/store/ModelContext.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
constexpr bool countable = true;
#else
#define CALLGRIND_START_INSTRUMENTATION
constexpr bool countable = false;
#endif

using namespace tarvelo;

namespace {

/// A generated household of `years`, made once.
bench::ShownHousehold &world(int years)
{
    static std::map<int, std::unique_ptr<bench::ShownHousehold>> worlds;
    std::unique_ptr<bench::ShownHousehold> &w = worlds[years];
    if (!w)
        w = std::make_unique<bench::ShownHousehold>(years);
    return *w;
}

/// What a context's calendar tab recomputes: the context's entries of the days the calendar
/// can show, read as the screens read them, one mark per day, and the calendar's cells.
class ContextCalendarTab : public QObject {
public:
    ContextCalendarTab(const ScreenEnvironment &env, QObject *parent)
        : QObject(parent), m_env(env), m_calendar(env, AppContextID::mood)
    {
        m_calendar.setMonth(env.now());
    }
    void recompute()
    {
        const auto [first, last] = m_calendar.shownDays();
        const QString mood = rawValue(AppContextID::mood);
        ContextCalendarMarks marks;
        DayKeyer days(m_env.calendar);
        for (const ContextEntry *entry : ContextRecords::entriesOnDays(m_env, first, last))
            if (entry->contextRaw() == mood)
                marks.dayEmojis.insert(days.dayOf(entry->date()), entry->value());
        m_calendar.setMarks(std::move(marks));
        m_calendar.recompute();
    }

private:
    ScreenEnvironment m_env;
    ContextMonthCalendarModel m_calendar;
};

/// The mood screen on one tab over years of results: each tab recomputes only what it shows.
template <AppTab shownTab> class MoodTab : public MoodViewModel {
public:
    MoodTab(const ScreenEnvironment &env, QObject *parent) : MoodViewModel(env, shownTab, nullptr, parent) {}
};

/// The cycle screen on its calendar or overview tab.
template <AppTab Tab> class CycleTab : public CycleViewModel {
public:
    CycleTab(const ScreenEnvironment &env, QObject *parent) : CycleViewModel(env, Tab, nullptr, parent) {}
};

/// The lunar screen on its calendar tab over years of lunar notes, with a horoscope cache in
/// a user-defaults file of its own.
class LunarScreen : public QObject {
public:
    LunarScreen(const ScreenEnvironment &env, QObject *parent) : QObject(parent), m_env(env)
    {
        m_vm = new LunarViewModel(env, AppTab::calendar, nullptr, &m_horoscopes, this);
    }

protected:
    ScreenEnvironment m_env;
    QTemporaryDir m_dir;
    Defaults m_defaults { m_dir.filePath(QStringLiteral("defaults.json")) };
    HoroscopeStore m_horoscopes { m_defaults };
    LunarViewModel *m_vm = nullptr;
};

/// The calendar tab's recompute: the month of phase colours and today's texts.
struct LunarCalendarTab : LunarScreen {
    using LunarScreen::LunarScreen;
    void recompute() { m_vm->recompute(); }
};

/// A month of horoscope texts for the twelve signs made afresh and saved.
struct LunarMonthFill : LunarScreen {
    using LunarScreen::LunarScreen;
    void recompute()
    {
        m_horoscopes.setCache({});
        m_horoscopes.ensureMonth(m_env.now(), m_env.calendar, m_env.now());
    }
};

/// What the note sheet of a day reads among years of notes.
struct LunarNoteSheet : LunarScreen {
    using LunarScreen::LunarScreen;
    void recompute() { benchmark::DoNotOptimize(m_vm->noteSheetContent(m_env.now())); }
};

/// The work screen on its calendar tab.
class WorkCalendarTab : public WorkViewModel {
public:
    WorkCalendarTab(const ScreenEnvironment &env, QObject *parent) : WorkViewModel(env, AppTab::calendar, nullptr, parent) {}
};

/// One pass over what a screen reads; returns what it counted, so that nothing is left out.
using Pass = std::function<int()>;

/// A screen's own baseline: a name shared by the screens that read the same records, and how
/// its pass is made over a household. Without a name the screen reads no record of the store.
struct OwnPass {
    const char *name = nullptr;
    std::function<Pass(bench::ShownHousehold &)> make;
};

/// What a screen shows, which says which lines it gets.
enum class Shows {
    settings, ///< the settings alone
    finance,
    allTime,  ///< a context screen that sums up all its history (statistics, every date or task)
    span,     ///< a context screen that shows a day, weeks or months: flat over the years
};

/// How a screen is made and recomputed, what it reads and what it shows.
struct ScreenLine {
    const char *name;
    std::function<std::function<void()>(const ScreenEnvironment &, QObject *parent)> make;
    OwnPass own;
    Shows shows;
};

/// Today's bounds in the household's calendar, in UTC milliseconds.
struct Today {
    qint64 startMs;
    qint64 endMs;

    explicit Today(bench::ShownHousehold &w)
    {
        const DayGrid today = DayGrid::between(w.calendar, w.clock.now(), w.clock.now());
        startMs = today.startMs();
        endMs = today.endMs();
    }
    [[nodiscard]] bool holds(const QDateTime &date) const
    {
        const qint64 ms = date.toMSecsSinceEpoch();
        return ms >= startMs && ms < endMs;
    }
};

/// Every spending record's date against today's bounds: the pass every line is set against.
Pass spendingPass(bench::ShownHousehold &w)
{
    return [store = w.store.get(), today = Today(w)] {
        int count = 0;
        for (const Record *record : store->records(RecordKind::SpendingRecord))
            count += today.holds(static_cast<const SpendingRecord *>(record)->date());
        return count;
    };
}

/// The live records of each of `Kinds`, each one's date against today's bounds.
template <class... Kinds> OwnPass recordsOf(const char *name)
{
    return { name, [](bench::ShownHousehold &w) -> Pass {
                return [store = w.store.get(), today = Today(w)] {
                    int count = 0;
                    const auto over = [&]<class T>() {
                        for (const Record *record : store->records(T::staticKind))
                            count += !record->isDeleted() && today.holds(static_cast<const T *>(record)->date());
                    };
                    (over.template operator()<Kinds>(), ...);
                    return count;
                };
            } };
}

/// The store's context entries, as a context screen reads them: those of `context` that are
/// live, each one's date against today's bounds.
OwnPass entriesOf(AppContextID context, const char *name)
{
    return { name, [context](bench::ShownHousehold &w) -> Pass {
                return [store = w.store.get(), raw = rawValue(context), today = Today(w)] {
                    int count = 0;
                    for (const Record *record : store->records(RecordKind::ContextEntry)) {
                        const auto *entry = static_cast<const ContextEntry *>(record);
                        count += !entry->isDeleted() && entry->contextRaw() == raw && today.holds(entry->date());
                    }
                    return count;
                };
            } };
}

/// The month the lunar fill makes, saved as it saves it: its bytes written to a file beside it
/// and put in place. The fill reads no record; this is the part of it no computing can spare.
OwnPass lunarMonthSave()
{
    return { "lunar month save", [](bench::ShownHousehold &w) -> Pass {
                auto dir = std::make_shared<QTemporaryDir>();
                const QString filled = dir->filePath(QStringLiteral("defaults.json"));
                {
                    Defaults defaults(filled);
                    HoroscopeStore(defaults).ensureMonth(w.clock.now(), w.calendar, w.clock.now());
                }
                QFile file(filled);
                if (!file.open(QIODevice::ReadOnly))
                    qFatal("the lunar fill saved no month");
                return [dir, bytes = file.readAll(), path = dir->filePath(QStringLiteral("saved.json"))] {
                    QSaveFile out(path);
                    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || out.write(bytes) != bytes.size()
                        || !out.commit())
                        qFatal("cannot save the lunar month");
                    return int(bytes.size());
                };
            } };
}

/// The finance screens read the spending above all: their own pass is the spending pass.
const OwnPass spending { "spending records", spendingPass };

template <class ViewModel> ScreenLine screen(const char *name, OwnPass own, Shows shows)
{
    return { name,
             [](const ScreenEnvironment &env, QObject *parent) -> std::function<void()> {
                 auto *vm = new ViewModel(env, parent);
                 return [vm] { vm->recompute(); };
             },
             std::move(own), shows };
}

// The settings screens that read only the settings store.
template <class ViewModel, class... Args> ScreenLine settingsScreen(const char *name, Args... args)
{
    return { name,
             [args...](const ScreenEnvironment &env, QObject *parent) -> std::function<void()> {
                 auto *vm = new ViewModel(env.settingsStore(), args..., parent);
                 return [vm] { vm->recompute(); };
             },
             {}, Shows::settings };
}

// Every screen with a view-model over the store: one line each.
const OwnPass moodEntries = entriesOf(AppContextID::mood, "mood entries");
const OwnPass cycleEntries = entriesOf(AppContextID::cycle, "cycle entries");
const OwnPass lunarEntries = entriesOf(AppContextID::lunar, "lunar entries");
const ScreenLine screens[] = {
    screen<HomeViewModel>("home", spending, Shows::finance),
    screen<CalendarViewModel>("calendar", spending, Shows::finance),
    screen<OverviewViewModel>("overview", spending, Shows::finance),
    screen<SavingsViewModel>("savings", spending, Shows::finance),
    screen<IncomesViewModel>("incomes", spending, Shows::finance),
    screen<ExpensesViewModel>("expenses", spending, Shows::finance),
    screen<ReservesViewModel>("reserves", spending, Shows::finance),
    screen<InstallmentsViewModel>("installments", spending, Shows::finance),
    screen<BudgetsViewModel>("budgets", spending, Shows::finance),
    screen<ShoppingViewModel>("shopping", spending, Shows::finance),
    screen<ContextCalendarTab>("context-calendar", moodEntries, Shows::span),
    screen<MilestonesViewModel>("milestones", recordsOf<ImportantDate>("important dates"), Shows::allTime),
    screen<NotesViewModel>("notes", recordsOf<NoteEvent, ImportantDate>("notes and dates"), Shows::allTime),
    screen<CycleViewModel>("cycle", cycleEntries, Shows::span),
    screen<CycleTab<AppTab::calendar>>("cycle-calendar", cycleEntries, Shows::span),
    screen<CycleTab<AppTab::overview>>("cycle-overview", cycleEntries, Shows::span),
    screen<IntimateViewModel>("intimate", entriesOf(AppContextID::intimate, "intimate entries"), Shows::allTime),
    // The screen's one recompute serves every tab, each figure reading the days it covers (only
    // a payday after every N shifts, not the household job's rule, reads the job's whole history).
    screen<WorkCalendarTab>("work", entriesOf(AppContextID::work, "work entries"), Shows::span),
    // Settings.
    screen<NotificationsSettingsViewModel>("settings-notifications", {}, Shows::settings),
    screen<ContextCalendarSettingsViewModel>("settings-calendar", {}, Shows::settings),
    settingsScreen<InterfaceSettingsViewModel>("settings-interface"),
    settingsScreen<CalendarsListViewModel>("settings-calendars"),
    settingsScreen<OrderSettingsViewModel>("settings-tab-order", OrderSettingsViewModel::Tabs),
    settingsScreen<TabVisibilityViewModel>("settings-tab-visibility", AppContextID::work),
    screen<WorkJobsSectionModel>("settings-jobs", {}, Shows::settings),
    screen<CycleSectionsModel>("settings-cycle", {}, Shows::settings),
    settingsScreen<DatesSectionsModel>("settings-holidays"),
    settingsScreen<IntimateTypesSectionModel>("settings-intimate-types"),
    // Mood.
    screen<MoodTab<AppTab::home>>("mood-home", moodEntries, Shows::span),
    screen<MoodTab<AppTab::calendar>>("mood-cal", moodEntries, Shows::span),
    screen<MoodTab<AppTab::overview>>("mood-over", moodEntries, Shows::allTime),
    // Lunar.
    screen<LunarCalendarTab>("lunar-cal", lunarEntries, Shows::span),
    screen<LunarMonthFill>("lunar-fill", lunarMonthSave(), Shows::span),
    screen<LunarNoteSheet>("lunar-note", lunarEntries, Shows::span),
};

bool isContextScreen(const ScreenLine &line)
{
    return line.shows == Shows::allTime || line.shows == Shows::span;
}

/// The ten-year household, on which the goals are set, and twice it.
constexpr int heavyYears = 10;
constexpr int doubleYears = 20;
/// The histories of a context screen's scale line.
constexpr int scaleYears[] = { 1, 5, heavyYears, doubleYears };

std::string figureName(const std::string &what, int years)
{
    return what + "/" + std::to_string(years) + "y";
}

void runPass(benchmark::State &state, const std::function<Pass(bench::ShownHousehold &)> &make, int years)
{
    const Pass pass = make(world(years));
    for (auto _ : state)
        benchmark::DoNotOptimize(pass());
}

void recompute(benchmark::State &state, const ScreenLine &line, int years)
{
    bench::ShownHousehold &w = world(years);
    QObject owner;
    const std::function<void()> run = line.make(w.env(), &owner);
    for (auto _ : state)
        run();
}

/// One recompute of each screen, one of its own pass and one spending pass, each in a function
/// of its own so that callgrind counts each apart (`--counts`, scripts/screen-counts.sh). Each
/// body holds its index, so that neither g++ nor clang folds two of them into one.
template <std::size_t Index> [[gnu::noinline]] void countedRecompute(const std::function<void()> &run)
{
    benchmark::DoNotOptimize(Index);
    run();
}
template <std::size_t Index> [[gnu::noinline]] void countedOwnPass(const Pass &pass)
{
    benchmark::DoNotOptimize(Index);
    benchmark::DoNotOptimize(pass());
}
[[gnu::noinline]] void countedSpendingPass(const Pass &pass)
{
    benchmark::DoNotOptimize(pass());
}

/// Over a household of `years`: each screen made and recomputed once to warm up, then once
/// counted, and its own pass likewise; the names go to the standard output in their order.
template <std::size_t... Index> void countEachOnce(int years, std::index_sequence<Index...>)
{
    bench::ShownHousehold &w = world(years);
    // The household is made without instrumentation (the script starts valgrind so): under
    // callgrind's full instrumentation its making took over half an hour.
    CALLGRIND_START_INSTRUMENTATION;
    const Pass spending = spendingPass(w);
    spending();
    countedSpendingPass(spending);
    QObject owner;
    const auto count = [&w, &owner](const ScreenLine &line, void (*counted)(const std::function<void()> &),
                                     void (*countedPass)(const Pass &)) {
        const std::function<void()> run = line.make(w.env(), &owner);
        run();
        counted(run);
        if (line.own.name && line.own.make) {
            const Pass pass = line.own.make(w);
            pass();
            countedPass(pass);
        }
        std::printf("%s %s\n", line.name, line.own.name ? line.own.name : "-");
    };
    (count(screens[Index], &countedRecompute<Index>, &countedOwnPass<Index>), ...);
}

/// Prints the usual table, then each figure (the median of the repetitions) against its goals
/// and the scale lines.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double heavyBase = time("spending", heavyYears);
        const double doubleBase = time("spending", doubleYears);
        if (heavyBase <= 0)
            return;
        std::printf("\nThe spending pass: one date pass over the spending, %.1f us (twice the household: %.1f us, "
                    "%.2fx)\n",
                    heavyBase, doubleBase, doubleBase / heavyBase);
        std::printf("The screens' own passes (one pass over the records each reads), ten years and twenty:\n");
        std::set<std::string> printed;
        for (const ScreenLine &line : screens)
            if (line.own.name && line.own.make && printed.insert(line.own.name).second)
                std::printf("  %-20s %10.1f us %10.1f us\n", line.own.name, ownTime(line, heavyYears),
                            ownTime(line, doubleYears));
        std::printf("\n%-24s %10s %12s %10s %-18s %10s %12s %8s\n", "screen", "10y us", "/spending", "/own",
                    "own pass", "20y us", "/10y", "/spending");
        // Screens held to a tighter goal than the 3x of the others.
        const std::map<std::string, double> tighterGoals { { "milestones", 2.0 } };
        for (const ScreenLine &line : screens) {
            const double heavy = time(line.name, heavyYears);
            const double twice = time(line.name, doubleYears);
            const auto tighter = tighterGoals.find(line.name);
            const double goal = tighter == tighterGoals.end() ? 3.0 : tighter->second;
            const double own = ownTime(line, heavyYears);
            char ownRatio[16] = "-";
            if (own > 0)
                std::snprintf(ownRatio, sizeof ownRatio, "%.2fx", heavy / own);
            std::printf("%-24s %10.1f %7.2fx %-4s %10s %-18s %10.1f %7.2fx %-4s %7.2fx\n", line.name, heavy,
                        heavy / heavyBase, heavy <= goal * heavyBase ? "ok" : "OVER", ownRatio,
                        line.own.name ? line.own.name : "(reads no records)", twice, twice / heavy,
                        twice <= 2.3 * heavy ? "ok" : "OVER", twice / doubleBase);
        }
        std::printf("(goals: within 3x the spending pass, the milestones within 2x; twice the household within "
                    "2.3x.\n"
                    " The own pass has no goal: it is the share of a recompute that reading its records takes.\n"
                    " When the spending pass itself grows more than twofold, the records have outgrown the processor's\n"
                    " caches: the last column sets the recompute on twice the household against the pass over it)\n");

        std::printf("\nScale: each context screen's recompute over 1, 5, 10 and 20 years of history (us)\n");
        std::printf("%-24s %10s %10s %10s %10s %9s\n", "screen", "1y", "5y", "10y", "20y", "20y/1y");
        for (const ScreenLine &line : screens) {
            if (!isContextScreen(line))
                continue;
            std::printf("%-24s", line.name);
            for (const int years : scaleYears)
                std::printf(" %10.1f", time(line.name, years));
            const double growth = time(line.name, doubleYears) / time(line.name, scaleYears[0]);
            if (line.shows == Shows::span)
                std::printf(" %8.2fx %s\n", growth, growth <= 1.5 ? "ok" : "OVER");
            else
                std::printf(" %8.2fx (sums up all its history)\n", growth);
        }
        std::printf("(goal: a screen that shows a day, weeks or months within 1.5x from one year to twenty)\n");
    }

private:
    double time(const std::string &what, int years) { return m_times[figureName(what, years)]; }
    double ownTime(const ScreenLine &line, int years)
    {
        return line.own.name ? time(std::string("own:") + line.own.name, years) : 0;
    }

    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // `--counts [years]`: each screen counted once under callgrind (scripts/screen-counts.sh).
    if (argc > 1 && std::string(argv[1]) == "--counts") {
        if (!countable) {
            std::fprintf(stderr, "--counts needs valgrind's headers (valgrind/callgrind.h) when the benchmark is "
                                 "built: install valgrind, then build it again\n");
            return 1;
        }
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        countEachOnce(argc > 2 ? std::atoi(argv[2]) : heavyYears, std::make_index_sequence<std::size(screens)>());
        return 0;
    }
    // The repetitions of every figure are shuffled together, unless the command line says
    // otherwise: a change in the machine's load then touches the baselines and the screens alike.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    const auto add = [](const std::string &name, std::function<void(benchmark::State &)> run) {
        // Short rounds: about 120 figures, each the median of five.
        benchmark::RegisterBenchmark(name.c_str(), std::move(run))
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    };
    for (const int years : scaleYears) {
        const bool full = years == heavyYears || years == doubleYears;
        if (full)
            add(figureName("spending", years), [years](benchmark::State &s) { runPass(s, spendingPass, years); });
        std::set<std::string> passes;
        for (const ScreenLine &line : screens) {
            if (full && line.own.name && line.own.make && passes.insert(line.own.name).second)
                add(figureName(std::string("own:") + line.own.name, years),
                    [&line, years](benchmark::State &s) { runPass(s, line.own.make, years); });
            if (full || isContextScreen(line))
                add(figureName(line.name, years),
                    [&line, years](benchmark::State &s) { recompute(s, line, years); });
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
