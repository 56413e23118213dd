// Monthly reserve contributions and installment payments: one record per object and month,
// keyed by its whole note, with the object's running total kept beside it.
#include "model/SpendingLedger.h"

#include "model/Amounts.h"
#include "model/FixedExpense.h"
#include "model/InstallmentPlan.h"
#include "model/SpendingRecord.h"
#include "model/SuggestedMonthlyReserve.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

namespace tarvelo::SpendingLedger {

namespace {

SpendingRecord *recordWithNote(const std::vector<SpendingRecord *> &records, const QString &key)
{
    for (SpendingRecord *record : records)
        if (record->note() == key)
            return record;
    return nullptr;
}

/// Records this month's contribution or payment of `amount` under `key` and raises the
/// running total, unless the month is already recorded.
template <class Object>
void addMonthRecord(Object &object, const Decimal &amount, const QString &key, const QString &category,
                    const Decimal &(Object::*total)() const, void (Object::*setTotal)(Decimal), const LedgerScope &scope)
{
    if (recordWithNote(scope.context.fetch<SpendingRecord>(), key))
        return;
    (object.*setTotal)((object.*total)() + amount);
    scope.context.insert(SpendingRecord::create(
        {
            .title = object.title(),
            .amount = amount,
            .date = scope.today(),
            .category = category,
            .budgetCategory = std::nullopt,
            .isPlanned = true,
            .note = key,
        },
        scope.now));
    scope.requestPush();
}

template <class Object>
void undoMonthRecord(Object &object, const QString &key, const Decimal &(Object::*total)() const,
                     void (Object::*setTotal)(Decimal), const LedgerScope &scope)
{
    SpendingRecord *record = recordWithNote(scope.context.fetch<SpendingRecord>(), key);
    if (!record)
        return;
    (object.*setTotal)(positivePart((object.*total)() - record->amount()));
    scope.context.remove(record);
    scope.requestPush();
}

} // namespace

bool isReservePaid(const FixedExpense &expense, const std::vector<SpendingRecord *> &records,
                   const Calendar &calendar, const QDateTime &now)
{
    return recordWithNote(records, reserveKey(expense, now, calendar)) != nullptr;
}

bool isInstallmentPaid(const InstallmentPlan &plan, const std::vector<SpendingRecord *> &records,
                       const Calendar &calendar, const QDateTime &now)
{
    return recordWithNote(records, installmentKey(plan, now, calendar)) != nullptr;
}

void addReserveContribution(FixedExpense &expense, const std::optional<Decimal> &custom, const LedgerScope &scope)
{
    const Decimal wanted = custom ? *custom
        : expense.monthlyReserveAmount() ? *expense.monthlyReserveAmount()
                                         : suggestedMonthlyReserve(expense, scope.calendar, scope.now);
    if (wanted.signum() <= 0)
        return;
    const Decimal amount = std::min(wanted, expense.remainingToReserve());
    if (amount.signum() <= 0)
        return;
    addMonthRecord(expense, amount, reserveKey(expense, scope.now, scope.calendar), reserveCategory,
                   &FixedExpense::reservedAmount, &FixedExpense::setReservedAmount, scope);
}

void addInstallmentPayment(InstallmentPlan &plan, const std::optional<Decimal> &custom, const LedgerScope &scope)
{
    const Decimal amount = std::min(custom.value_or(plan.monthlyPayment()), plan.remainingAmount());
    if (amount.signum() <= 0)
        return;
    addMonthRecord(plan, amount, installmentKey(plan, scope.now, scope.calendar), installmentCategory,
                   &InstallmentPlan::paidAmount, &InstallmentPlan::setPaidAmount, scope);
}

void undoReserveContribution(FixedExpense &expense, const LedgerScope &scope)
{
    undoMonthRecord(expense, reserveKey(expense, scope.now, scope.calendar), &FixedExpense::reservedAmount,
                    &FixedExpense::setReservedAmount, scope);
}

void undoInstallmentPayment(InstallmentPlan &plan, const LedgerScope &scope)
{
    undoMonthRecord(plan, installmentKey(plan, scope.now, scope.calendar), &InstallmentPlan::paidAmount,
                    &InstallmentPlan::setPaidAmount, scope);
}

void toggleReserveContribution(FixedExpense &expense, const std::optional<Decimal> &custom,
                               const LedgerScope &scope)
{
    if (isReservePaid(expense, scope.context.fetch<SpendingRecord>(), scope.calendar, scope.now))
        undoReserveContribution(expense, scope);
    else
        addReserveContribution(expense, custom, scope);
}

void toggleInstallmentPayment(InstallmentPlan &plan, const std::optional<Decimal> &custom,
                              const LedgerScope &scope)
{
    if (isInstallmentPaid(plan, scope.context.fetch<SpendingRecord>(), scope.calendar, scope.now))
        undoInstallmentPayment(plan, scope);
    else
        addInstallmentPayment(plan, custom, scope);
}

std::vector<SpendingRecord *> installmentPayments(const InstallmentPlan &plan,
                                                  const std::vector<SpendingRecord *> &records)
{
    const QString prefix = QStringLiteral("installment-") + plan.identity() + u'-';
    std::vector<SpendingRecord *> out;
    for (SpendingRecord *record : records)
        if (record->note().startsWith(prefix))
            out.push_back(record);
    std::stable_sort(out.begin(), out.end(),
                     [](const SpendingRecord *a, const SpendingRecord *b) { return a->date() > b->date(); });
    return out;
}

void deleteInstallmentPayment(SpendingRecord &record, InstallmentPlan &plan, const LedgerScope &scope)
{
    plan.setPaidAmount(positivePart(plan.paidAmount() - record.amount()));
    scope.context.remove(&record);
    scope.requestPush();
}

} // namespace tarvelo::SpendingLedger
