/*
 * Computes the home screen's figures for one day from lists of records. It first looks for payday,
 * because the window from today through payday then decides which events, budgets and spending
 * count towards the free balance. The daily limits and the allowance use only the budgets running
 * today. Both parts share one walk over the spending records, which sends an amount either to the
 * free balance or to the budget that was charged.
 */
#include "engine/BudgetSnapshot.h"

#include "engine/AnalyticsEngine.h"
#include "platform/DayGrid.h"
#include "model/Amounts.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingLedger.h"
#include "model/SpendingRecord.h"

#include <algorithm>

namespace tarvelo {

namespace {

// Keeps the order of the input and copies pointers only, so the records must outlive the result.
template <class T> std::vector<const T *> activeOnly(std::span<const T *const> items)
{
    std::vector<const T *> out;
    for (const T *item : items)
        if (item->isActive())
            out.push_back(item);
    return out;
}

} // namespace

BudgetSnapshot BudgetSnapshot::compute(std::span<const Income *const> incomes,
                                       std::span<const FixedExpense *const> expenses,
                                       std::span<const FlexibleBudget *const> budgets,
                                       std::span<const OneTimeTransaction *const> oneTimes,
                                       std::span<const SpendingRecord *const> spending,
                                       const QDateTime &now, const Calendar &calendar)
{
    const QDate today = calendar.dateOf(now);
    const std::vector<const Income *> activeIncomes = activeOnly(incomes);
    const std::vector<const FixedExpense *> activeExpenses = activeOnly(expenses);
    std::vector<const OneTimeTransaction *> oneTimeIncomes;
    for (const OneTimeTransaction *t : oneTimes)
        if (t->isIncome())
            oneTimeIncomes.push_back(t);

    BudgetSnapshot s;
    // The next income within 60 days sets payday; recurring incomes come first on a tie.
    const DayGrid horizon(calendar, today, today.addDays(60));
    const std::vector<CalendarEvent> ahead = AnalyticsEngine::events(activeIncomes, {}, oneTimeIncomes, horizon);
    // The first income found is taken as the nearest, so this relies on events() listing them in
    // date order.
    const auto next = std::find_if(ahead.begin(), ahead.end(), [](const CalendarEvent &e) { return e.isIncome; });
    QDate payday;
    if (next != ahead.end()) {
        // The grid starts today, so a day's index is its distance from today: index 5 puts payday
        // five days ahead.
        payday = today.addDays(horizon.indexOf(next->date.toMSecsSinceEpoch()));
        s.nextIncomeTitle = next->title;
        s.nextIncomeAmount = next->amount;
    } else {
        // With no income in sight the window still needs an end, so 30 days stand in for payday
        // and nextIncomeAmount keeps its default.
        payday = today.addDays(30);
        s.nextIncomeTitle = QStringLiteral("Зарплата");
    }
    s.daysUntilPayday = std::max(0, int(today.daysTo(payday)));

    // A grid includes its last day, so an income or payment due on payday itself counts. For the
    // same reason the one-day grid ends where tomorrow starts.
    const DayGrid window(calendar, today, payday);
    const DayGrid todayOnly(calendar, today, today);
    const qint64 tomorrowStart = todayOnly.endMs();

    // One-time expenses of today or earlier are already in the spending records.
    std::vector<const OneTimeTransaction *> windowOneTimes;
    for (const OneTimeTransaction *t : oneTimes)
        if (t->isIncome() || t->date().toMSecsSinceEpoch() >= tomorrowStart)
            windowOneTimes.push_back(t);
    const std::vector<CalendarEvent> events = AnalyticsEngine::events(activeIncomes, activeExpenses, windowOneTimes, window);

    Decimal incomeSum;
    Decimal expenseSum;
    for (const CalendarEvent &event : events) {
        if (event.isIncome) {
            incomeSum += event.amount;
            continue;
        }
        expenseSum += event.amount;
        const int daysUntil = window.indexOf(event.date.toMSecsSinceEpoch());
        s.upcomingExpenses.push_back(UpcomingExpense { QUuid::createUuid(), event.id, event.title, event.amount, event.date, daysUntil });
    }

    // Only budgets whose days meet today...payday hold back money until payday.
    Decimal budgetSum;
    // A budget is held back whole, even if it only partly overlaps the window. Spending charged to
    // it must therefore not be subtracted again below: 3 000 spent from a budget of 10 000 leaves
    // the free balance as it was.
    for (const FlexibleBudget *budget : budgets)
        if (window.overlaps(budget->startDate(), budget->endDate()))
            budgetSum += budget->totalAmount();

    // Shares its indexes with spentToday, and its order becomes the order of activeBudgets.
    std::vector<const FlexibleBudget *> running;
    for (const FlexibleBudget *budget : budgets)
        if (todayOnly.overlaps(budget->startDate(), budget->endDate()))
            running.push_back(budget);

    // One walk for the window's spending outside the plan and what today's records charged to
    // each running budget. Spending no budget took is outside the plan, however it is stored: the
    // free balance takes it.
    Decimal unplanned;
    std::vector<Decimal> spentToday(running.size());
    std::vector<const FlexibleBudget *> runningThen;
    for (const SpendingRecord *record : spending) {
        const QDateTime &date = record->date();
        if (!window.contains(date))
            continue;
        const bool today = todayOnly.contains(date);
        // Today's records can reuse `running`. A record of a later day needs the budgets running
        // on its own day, as one may have started or ended by then.
        if (!today) {
            runningThen.clear();
            for (const FlexibleBudget *budget : budgets)
                if (budget->runsOn(date, calendar))
                    runningThen.push_back(budget);
        }
        const FlexibleBudget *charged = SpendingLedger::chargedBudget(*record, today ? running : runningThen);
        // A record has three outcomes: outside the plan it lowers the free balance; charged today
        // it counts against that budget's limit; otherwise it adds nothing, since its cost is
        // already held back.
        if (!SpendingLedger::countsInPlan(*record, charged))
            unplanned += record->amount();
        else if (charged && today)
            spentToday[std::size_t(std::find(running.begin(), running.end(), charged) - running.begin())]
                += record->amount();
    }
    // May go below zero. Incomes of 50 000, payments of 20 000, budgets of 15 000 and 1 000
    // unplanned leave 14 000.
    s.freeBalance = incomeSum - expenseSum - budgetSum - unplanned;

    // Today's limits are those of the day's start, so today's spending is taken off them once.
    Decimal todayLimits;
    Decimal spentTodayTotal;
    for (std::size_t i = 0; i < running.size(); ++i) {
        // `running` was filled using the same one-day grid that is passed here, and the
        // dereference counts on that.
        ActiveBudgetInfo info = *ActiveBudgetInfo::build(*running[i], todayOnly, spentToday[i]);
        s.totalDailyLimit += info.dailyLimit;
        todayLimits += info.todayLimit;
        spentTodayTotal += info.spentToday;
        s.activeBudgets.push_back(std::move(info));
    }
    // The sums are compared, not each budget, so overspending one budget eats into another: limits
    // of 800 and 500 with 1 000 and 0 spent leave 300.
    s.allowance = positivePart(todayLimits - spentTodayTotal);
    return s;
}

} // namespace tarvelo
