// The planning engine over the generated ten-year household (bench/support/Household.h).
// Every figure is set against one plain pass that sums the amounts of all spending records;
// the engine is meant to stay within 3x that pass.

#include "support/Household.h"

#include "engine/AnalyticsEngine.h"
#include "engine/BudgetSnapshot.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/ModelSchema.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingRecord.h"
#include "notifications/ReminderPlanner.h"
#include "platform/store/ModelContext.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimeZone>

#include <cstdio>
#include <map>

using namespace tarvelo;

namespace {

struct Household {
    Calendar calendar { QTimeZone("America/New_York") };
    std::unique_ptr<ModelContext> store = ModelContext::openInMemory(modelSchema());
    QDateTime now = calendar.date(2025, 5, 31, 14, 30);
    std::vector<const Income *> incomes;
    std::vector<const FixedExpense *> expenses;
    std::vector<const FlexibleBudget *> budgets;
    std::vector<const OneTimeTransaction *> oneTimes;
    std::vector<const SpendingRecord *> spending;

    Household()
    {
        bench::generateHousehold(*store, calendar, calendar.dateOf(now));
        addAll(incomes);
        addAll(expenses);
        addAll(budgets);
        addAll(oneTimes);
        addAll(spending);
    }
    template <class T> void addAll(std::vector<const T *> &out) const
    {
        for (T *record : store->fetch<T>())
            out.push_back(record);
    }
};

Household &household()
{
    static Household h;
    return h;
}

void BM_Baseline(benchmark::State &state)
{
    const Household &h = household();
    for (auto _ : state) {
        Decimal sum;
        for (const SpendingRecord *record : h.spending)
            sum += record->amount();
        benchmark::DoNotOptimize(sum);
    }
}

void BM_Snapshot(benchmark::State &state)
{
    const Household &h = household();
    for (auto _ : state)
        benchmark::DoNotOptimize(BudgetSnapshot::compute(h.incomes, h.expenses, h.budgets, h.oneTimes, h.spending, h.now, h.calendar));
}

void BM_MonthEvents(benchmark::State &state)
{
    const Household &h = household();
    const QDate today = h.calendar.dateOf(h.now);
    const QDateTime first = h.calendar.startOfDay(QDate(today.year(), today.month(), 1));
    const QDateTime last = h.calendar.startOfDay(QDate(today.year(), today.month(), today.daysInMonth()));
    for (auto _ : state) {
        const auto events = AnalyticsEngine::events(h.incomes, h.expenses, h.oneTimes, first, last, h.calendar);
        benchmark::DoNotOptimize(AnalyticsEngine::daySummaries(events, first, last, h.calendar));
    }
}

void summaryOf(benchmark::State &state, AnalyticsEngine::Period period)
{
    const Household &h = household();
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyticsEngine::summary(h.incomes, h.expenses, h.oneTimes, h.spending, h.budgets,
                                                          period, h.now, h.calendar));
}

void BM_MonthSummary(benchmark::State &state) { summaryOf(state, AnalyticsEngine::Period::month); }
void BM_YearSummary(benchmark::State &state) { summaryOf(state, AnalyticsEngine::Period::year); }

void BM_WeekPulse(benchmark::State &state)
{
    const Household &h = household();
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyticsEngine::weekPulse(h.spending, h.budgets, true, true, h.now, h.calendar));
}

// Every reminder of the household, as a reschedule builds them, all categories on.
void BM_Reminders(benchmark::State &state)
{
    const Household &h = household();
    ReminderSettings settings;
    settings.notifyIncome = settings.notifyMood = true;
    settings.cyclePeriodStart = h.calendar.adding(Calendar::Component::Day, -40, h.now);
    for (auto _ : state)
        benchmark::DoNotOptimize(planReminders(*h.store, settings, h.now, h.calendar));
}

BENCHMARK(BM_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthEvents)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthSummary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_YearSummary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeekPulse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reminders)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then each figure's ratio to the baseline pass.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto base = m_times.find("BM_Baseline");
        if (base == m_times.end() || base->second <= 0)
            return;
        std::printf("\nRatio to the baseline pass (goal: within 3x; a 16 ms frame is %.0fx):\n",
                    16000.0 / base->second);
        for (const auto &[name, time] : m_times)
            std::printf("  %-18s %10.1f us  %5.2fx  %s\n", name.c_str(), time, time / base->second,
                        time <= 3 * base->second ? "ok" : "OVER");
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    household();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
