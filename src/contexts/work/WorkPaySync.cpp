/*
 * Mirrors a job's salary estimate into a finance income. syncPayIncome turns away jobs and amounts
 * that do not qualify, looks for the income by title, then inserts it, updates it or leaves it
 * alone, and its result tells which. The title is the only link, so after a change of the job's
 * name or financeIncomeTitle that alters it, the next sync no longer finds the former income and
 * leaves that one as it is.
 */
#include "contexts/work/WorkPaySync.h"

#include "model/Income.h"
#include "model/contexts/work/WorkJob.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

namespace tarvelo {

namespace {

// Only monthlyDay names a day of the month. Under the other rules the day is taken from scope.now,
// so a sync on a different day of the month changes the stored day and counts as an update even
// with the same salary.
int incomeDay(const WorkJob &job, const LedgerScope &scope)
{
    if (job.paydayRule == WorkPaydayRule::monthlyDay)
        return std::clamp(job.paydayValue, 1, 31);
    return scope.calendar.component(Calendar::Component::Day, scope.now);
}

} // namespace

QString payIncomeTitle(const WorkJob &job)
{
    return job.financeIncomeTitle.isEmpty() ? QStringLiteral("Зарплата · ") + job.name : job.financeIncomeTitle;
}

PaySyncResult syncPayIncome(const WorkJob *job, const Decimal &salary, const LedgerScope &scope)
{
    if (!job || !job->syncPayToFinance || job->rate.signum() <= 0 || salary.signum() <= 0)
        return PaySyncResult::skipped;
    const QString title = payIncomeTitle(*job);
    const int day = incomeDay(*job, scope);
    const std::vector<Income *> incomes = scope.context.fetch<Income>();
    const auto match = std::find_if(incomes.begin(), incomes.end(),
                                    [&title](const Income *income) { return income->title() == title; });
    if (match == incomes.end()) {
        scope.context.insert(Income::create({ .title = title, .amount = salary, .dayOfMonth = day,
                                              .category = QStringLiteral("Зарплата"),
                                              .recurrence = Recurrence::monthly, .anchorDate = scope.now,
                                              .isActive = true },
                                            scope.now));
        scope.requestPush();
        return PaySyncResult::created;
    }
    // Fields are set only when they differ, so an unchanged income neither saves nor pushes.
    Income &income = **match;
    bool changed = false;
    if (!(income.amount() == salary)) {
        income.setAmount(salary);
        changed = true;
    }
    if (income.dayOfMonth() != day) {
        income.setDayOfMonth(day);
        changed = true;
    }
    if (!income.isActive()) {
        income.setIsActive(true);
        changed = true;
    }
    if (!changed)
        return PaySyncResult::unchanged;
    scope.requestPush();
    return PaySyncResult::updated;
}

} // namespace tarvelo
