// Each screen view-model's full recompute over the generated household (ten years) and over
// twice that household (twenty years). Every figure is set against one plain pass that
// compares the date of every spending record with the two bounds of today, measured in the
// same run: a recompute is meant to stay within 3x that pass (the milestones within 2x), and twice the household within
// 2.3x the heavy figure.
//
// A new screen joins with one line in `screens` below: its view-model must be constructible
// from a ScreenEnvironment and have a public recompute().

#include "support/ShownHousehold.h"

#include "model/settings/AppSettingsStore.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "model/ContextEntry.h"
#include "model/contexts/ContextEntries.h"
#include "model/contexts/RecordSorts.h"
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

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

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

/// What a context's calendar tab recomputes: the context's entries of the shown month, one
/// mark per day, and the calendar's cells.
class ContextCalendarTab : public QObject {
public:
    ContextCalendarTab(const ScreenEnvironment &env, QObject *parent)
        : QObject(parent), m_env(env), m_calendar(env, AppContextID::mood)
    {
        m_calendar.setMonth(env.now());
    }
    void recompute()
    {
        const std::vector<ContextEntry *> month = ContextEntries::contextEntriesInMonth(
            AppContextID::mood, std::nullopt, m_calendar.displayedMonth(), m_env.store->fetch<ContextEntry>(),
            m_env.calendar);
        ContextCalendarMarks marks;
        DayKeyer days(m_env.calendar);
        for (const ContextEntry *entry : month)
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

/// How a screen is made and recomputed.
struct ScreenLine {
    const char *name;
    std::function<std::function<void()>(const ScreenEnvironment &, QObject *parent)> make;
};

template <class ViewModel> ScreenLine screen(const char *name)
{
    return { name, [](const ScreenEnvironment &env, QObject *parent) -> std::function<void()> {
                auto *vm = new ViewModel(env, parent);
                return [vm] { vm->recompute(); };
            } };
}

// The settings screens that read only the settings store.
template <class ViewModel, class... Args> ScreenLine settingsScreen(const char *name, Args... args)
{
    return { name, [args...](const ScreenEnvironment &env, QObject *parent) -> std::function<void()> {
                auto *vm = new ViewModel(env.settingsStore(), args..., parent);
                return [vm] { vm->recompute(); };
            } };
}

// Every screen with a view-model over the store: one line each.
const ScreenLine screens[] = {
    screen<HomeViewModel>("home"),
    screen<CalendarViewModel>("calendar"),
    screen<OverviewViewModel>("overview"),
    screen<SavingsViewModel>("savings"),
    screen<IncomesViewModel>("incomes"),
    screen<ExpensesViewModel>("expenses"),
    screen<ReservesViewModel>("reserves"),
    screen<InstallmentsViewModel>("installments"),
    screen<BudgetsViewModel>("budgets"),
    screen<ShoppingViewModel>("shopping"),
    screen<ContextCalendarTab>("context-calendar"),
    screen<MilestonesViewModel>("milestones"),
    screen<NotesViewModel>("notes"),
    screen<CycleViewModel>("cycle"),
    screen<CycleTab<AppTab::calendar>>("cycle-calendar"),
    screen<CycleTab<AppTab::overview>>("cycle-overview"),
    screen<IntimateViewModel>("intimate"),
    // The screen's one recompute serves every tab.
    screen<WorkCalendarTab>("work"),
    // Settings.
    screen<NotificationsSettingsViewModel>("settings-notifications"),
    screen<ContextCalendarSettingsViewModel>("settings-calendar"),
    settingsScreen<InterfaceSettingsViewModel>("settings-interface"),
    settingsScreen<CalendarsListViewModel>("settings-calendars"),
    settingsScreen<OrderSettingsViewModel>("settings-tab-order", OrderSettingsViewModel::Tabs),
    settingsScreen<TabVisibilityViewModel>("settings-tab-visibility", AppContextID::work),
    screen<WorkJobsSectionModel>("settings-jobs"),
    screen<CycleSectionsModel>("settings-cycle"),
    settingsScreen<DatesSectionsModel>("settings-holidays"),
    settingsScreen<IntimateTypesSectionModel>("settings-intimate-types"),
    // Mood.
    screen<MoodTab<AppTab::home>>("mood-home"),
    screen<MoodTab<AppTab::calendar>>("mood-cal"),
    screen<MoodTab<AppTab::overview>>("mood-over"),
    // Lunar.
    screen<LunarCalendarTab>("lunar-cal"),
    screen<LunarMonthFill>("lunar-fill"),
    screen<LunarNoteSheet>("lunar-note"),
};

void baseline(benchmark::State &state, int years)
{
    bench::ShownHousehold &w = world(years);
    const DayGrid today = DayGrid::between(w.calendar, w.clock.now(), w.clock.now());
    const qint64 start = today.startMs();
    const qint64 end = today.endMs();
    for (auto _ : state) {
        int count = 0;
        for (const Record *record : w.store->records(RecordKind::SpendingRecord)) {
            const qint64 ms = static_cast<const SpendingRecord *>(record)->date().toMSecsSinceEpoch();
            count += ms >= start && ms < end;
        }
        benchmark::DoNotOptimize(count);
    }
    state.counters["spending"] = w.counts.spending;
}

void recompute(benchmark::State &state, const ScreenLine &line, int years)
{
    bench::ShownHousehold &w = world(years);
    QObject owner;
    const std::function<void()> run = line.make(w.env(), &owner);
    for (auto _ : state)
        run();
}

/// Prints the usual table, then each figure (the median of the repetitions) against its goal.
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
        const double heavyBase = m_times["baseline/heavy"];
        const double doubleBase = m_times["baseline/double"];
        if (heavyBase <= 0)
            return;
        std::printf("\nBaseline: one date pass over the spending, %.1f us (twice the household: %.1f us, %.2fx)\n",
                    heavyBase, doubleBase, doubleBase / heavyBase);
        std::printf("%-10s %12s %8s %12s %8s %8s\n", "screen", "heavy us", "/pass", "double us", "/heavy", "/pass");
        // Screens held to a tighter goal than the 3x of the others.
        const std::map<std::string, double> tighterGoals { { "milestones", 2.0 } };
        for (const ScreenLine &line : screens) {
            const double heavy = m_times[std::string(line.name) + "/heavy"];
            const double twice = m_times[std::string(line.name) + "/double"];
            const auto tighter = tighterGoals.find(line.name);
            const double goal = tighter == tighterGoals.end() ? 3.0 : tighter->second;
            std::printf("%-10s %12.1f %7.2fx %s %11.1f %7.2fx %s %7.2fx\n", line.name, heavy, heavy / heavyBase,
                        heavy <= goal * heavyBase ? "ok  " : "OVER", twice, twice / heavy,
                        twice <= 2.3 * heavy ? "ok  " : "OVER", twice / doubleBase);
        }
        std::printf("(goals: within 3x the pass, the milestones within 2x; twice the household within 2.3x.\n"
                    " When the pass itself grows more than twofold, the records have outgrown the processor's caches: the last column\n"
                    " sets the recompute on twice the household against the pass over it)\n");
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const auto &[years, label] : { std::pair { 10, "heavy" }, std::pair { 20, "double" } }) {
        const int y = years;
        benchmark::RegisterBenchmark((std::string("baseline/") + label).c_str(),
                                     [y](benchmark::State &s) { baseline(s, y); })
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        for (const ScreenLine &line : screens)
            benchmark::RegisterBenchmark((std::string(line.name) + "/" + label).c_str(),
                                         [&line, y](benchmark::State &s) { recompute(s, line, y); })
                ->Unit(benchmark::kMicrosecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
