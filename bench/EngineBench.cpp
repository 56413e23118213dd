// The planning engine over a heavy household: ten years of data, 30 spending records a day.
// Every figure is set against one plain pass that sums the amounts of all spending records;
// the engine is meant to stay within 3x that pass.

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
#include <random>

using namespace tarvelo;

namespace {

// Holds the generated records twice over: in the store, which the reminder benchmark reads, and as
// the pointers insert() returned, which the engine calls and the baseline take. The store is a
// member so that it lives as long as those pointers are used.
struct Household {
    Calendar calendar { QTimeZone("America/New_York") };
    std::unique_ptr<ModelContext> store = ModelContext::openInMemory(modelSchema());
    QDateTime now;
    std::vector<const Income *> incomes;
    std::vector<const FixedExpense *> expenses;
    std::vector<const FlexibleBudget *> budgets;
    std::vector<const OneTimeTransaction *> oneTimes;
    std::vector<const SpendingRecord *> spending;

    Household()
    {
        // One generator with a fixed seed feeds every draw, so repeated runs of a build see the
        // same data. Adding or moving a draw changes all the records generated after it.
        std::mt19937 rng(20250314);
        const QDate first(2015, 6, 1);
        // The last day is 2025-05-31. Counting both ends gives 3,653 days, as three leap days fall
        // in the range.
        const QDate last = first.addYears(10).addDays(-1);
        const int dayCount = int(first.daysTo(last)) + 1;
        // The present moment is fixed in the afternoon of the last day, so the results don't
        // depend on the day the benchmark is run, and nearly all the data lies in the past.
        now = calendar.date(last.year(), last.month(), last.day(), 14, 30);
        const QDateTime created = calendar.startOfDay(first);
        // Bounds are in hundredths: money(500000, 15000000) gives amounts from 5,000.00 to
        // 150,000.00.
        auto money = [&](int low, int high) {
            return Decimal(std::uniform_int_distribution<int>(low, high)(rng)) / Decimal(100);
        };
        // Turns an offset from the first day into that day at a random hour and minute. The offset
        // isn't limited to the ten years; the ends of the last budgets go past them.
        auto moment = [&](int day) {
            const QDate d = first.addDays(day);
            return calendar.date(d.year(), d.month(), d.day(), std::uniform_int_distribution<int>(0, 23)(rng),
                                 std::uniform_int_distribution<int>(0, 59)(rng));
        };
        const QStringList categories { "Еда", "Транспорт", "Дом", "Здоровье", "Одежда", "Развлечения",
                                       "Подарки", "Связь", "Рассрочка", "Накопление", "Кафе", "Дети" };
        // Picked by i % 7, so three records in seven repeat monthly and one in seven happens once.
        const Recurrence rules[] = { Recurrence::monthly, Recurrence::monthly, Recurrence::monthly,
                                     Recurrence::every6Months, Recurrence::yearly, Recurrence::every2Years,
                                     Recurrence::once };
        // Both bounds are inclusive, hence dayCount - 1 for the last day.
        auto day = [&] { return std::uniform_int_distribution<int>(0, dayCount - 1)(rng); };
        // Days of the month run from 1 to 31, so some incomes name a day that short months lack.
        // Numbers 9, 19, 29 and 39 are inactive.
        for (int i = 0; i < 40; ++i)
            incomes.push_back(store->insert(Income::create(
                { .title = QStringLiteral("Доход %1").arg(i), .amount = money(500000, 15000000),
                  .dayOfMonth = 1 + i % 31, .category = categories[i % 3], .recurrence = rules[i % 7],
                  .anchorDate = moment(day()), .isActive = i % 10 != 9 },
                created)));
        // Multiplying by 7 scatters the days of the month: number 5 gets 1 + 35 % 31 = 5, number 6
        // gets 1 + 42 % 31 = 12. Every twelfth expense is inactive, five in all.
        for (int i = 0; i < 60; ++i)
            expenses.push_back(store->insert(FixedExpense::create(
                { .title = QStringLiteral("Платёж %1").arg(i), .amount = money(10000, 5000000),
                  .dayOfMonth = 1 + (i * 7) % 31, .category = categories[i % categories.size()],
                  .recurrence = rules[i % 7], .anchorDate = moment(day()), .isActive = i % 12 != 11,
                  .monthlyReserveEnabled = false, .monthlyReserveAmount = {}, .reservedAmount = {} },
                created)));
        for (int i = 0; i < 240; ++i) {
            // Multiplying before dividing keeps the starts evenly spread: 0, 15, 30, 45 and so on
            // to 3,637. Each budget covers 30 days, so neighbours overlap and about two are open
            // at a time.
            const int start = i * dayCount / 240;
            // The spent amount is drawn apart from the total and may exceed it, so overspent
            // budgets are among the data.
            budgets.push_back(store->insert(FlexibleBudget::create(
                { .title = QStringLiteral("Бюджет %1").arg(i), .totalAmount = money(1000000, 9000000),
                  .spentAmount = money(0, 9000000), .startDate = moment(start), .endDate = moment(start + 29),
                  .category = categories[i % categories.size()] },
                created)));
        }
        for (int i = 0; i < 5000; ++i)
            oneTimes.push_back(store->insert(OneTimeTransaction::create(
                { .title = QStringLiteral("Разовая %1").arg(i), .amount = money(1000, 3000000), .date = moment(day()),
                  .isIncome = i % 4 == 0, .category = categories[i % categories.size()], .note = {} },
                created)));
        // Room for 109,590 pointers, so the vector doesn't grow while it is filled.
        spending.reserve(std::size_t(dayCount) * 30);
        // Records are added day by day, but their times within a day are random, so the vector
        // isn't sorted by moment. Of a day's 30, ten are planned, and the first six categories get
        // three records each, the others two.
        for (int d = 0; d < dayCount; ++d)
            for (int k = 0; k < 30; ++k)
                spending.push_back(store->insert(SpendingRecord::create(
                    { .title = QStringLiteral("Покупка"), .amount = money(100, 500000), .date = moment(d),
                      .category = categories[std::size_t(k) % categories.size()], .budgetCategory = {},
                      .isPlanned = k % 3 == 0, .note = {} },
                    created)));
    }
};

Household &household()
{
    static Household h;
    return h;
}

// The yardstick for the ratios: it follows the same record pointers the engine is given and does
// nothing but add.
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
    // The month's bounds are worked out before the loop, from 1 May to the start of 31 May 2025,
    // so only the engine's work is timed.
    const QDate today = h.calendar.dateOf(h.now);
    const QDateTime first = h.calendar.startOfDay(QDate(today.year(), today.month(), 1));
    const QDateTime last = h.calendar.startOfDay(QDate(today.year(), today.month(), today.daysInMonth()));
    for (auto _ : state) {
        // The summaries are made from the events of the same iteration, so the figure covers both
        // steps.
        const auto events = AnalyticsEngine::events(h.incomes, h.expenses, h.oneTimes, first, last, h.calendar);
        benchmark::DoNotOptimize(AnalyticsEngine::daySummaries(events, first, last, h.calendar));
    }
}

// Month and year share this body, so their figures differ only by the period asked for.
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
    // Forty days before the fixed present is 21 April 2025.
    settings.cyclePeriodStart = h.calendar.adding(Calendar::Component::Day, -40, h.now);
    for (auto _ : state)
        benchmark::DoNotOptimize(planReminders(*h.store, settings, h.now, h.calendar));
}

// RatioReporter takes the times in the unit set here and prints them as microseconds, so all these
// benchmarks must keep the same unit.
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
    // Keeps the time of each measured run for Finalize() and passes over aggregates such as means.
    // A later run under the same name replaces the earlier one.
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
        // Without a baseline, for instance when a filter leaves it out, there is nothing to divide
        // by and the ratios are skipped.
        if (base == m_times.end() || base->second <= 0)
            return;
        // A frame is 16,000 us, so over a baseline of 800 us it is printed as 20x.
        std::printf("\nRatio to the baseline pass (goal: within 3x; a 16 ms frame is %.0fx):\n",
                    16000.0 / base->second);
        // Rows come in the order of their names, and the baseline itself shows 1.00x. With a
        // baseline of 800 us, 2,400 us is still ok.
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
    // Generates the data up front rather than inside whichever benchmark happens to run first.
    household();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
