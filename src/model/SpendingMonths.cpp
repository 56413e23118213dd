// Monthly reserve contributions and installment payments: one record per object and month,
// keyed by its whole note, with the object's running total kept beside it.
#include "model/SpendingMonths.h"

#include "model/SpendingLedger.h"

#include "model/Amounts.h"
#include "model/FixedExpense.h"
#include "model/InstallmentPlan.h"
#include "model/SpendingRecord.h"
#include "model/SpendingTags.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

namespace tarvelo::SpendingMonths {

using namespace SpendingLedger;
using namespace SpendingTags;

namespace {

// One key is looked up by one walk; many keys go through a SpendingLinks index.
SpendingRecord *recordWithNote(const ModelContext &context, const QString &key)
{
    // Tests the whole note for equality, not its start: the key for month 1, ending "-2025-1", is
    // also the beginning of the keys for months 10, 11 and 12 of that year. The first match in the
    // context's order is returned, null when there is none.
    for (Record *record : context.records(RecordKind::SpendingRecord))
        if (auto *spending = static_cast<SpendingRecord *>(record); spending->note() == key)
            return spending;
    return nullptr;
}

/// Records this month's contribution or payment of `amount` under `key` and raises the
/// running total, unless the month is already recorded.
template <class Object>
void addMonthRecord(Object &object, const Decimal &amount, const QString &key, const QString &category,
                    const Decimal &(Object::*total)() const, void (Object::*setTotal)(Decimal), const LedgerScope &scope)
{
    // The lookup comes before the total is touched, so a second call in the same month changes
    // neither the total nor the records.
    if (recordWithNote(scope.context, key))
        return;
    (object.*setTotal)((object.*total)() + amount);
    // The record stores the same amount that was just added to the total. Undoing, deleting and
    // editing rely on that: they work out their correction from the record's amount alone.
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
    // Reached only when a record was inserted; a month already booked asks for no push.
    scope.requestPush();
}

// Takes back what the record holds now, not what the month's payment would be today, so a booking
// edited since it was made is still reversed by its current amount. The member pointers let one
// body serve both the reserved and the paid total.
template <class Object>
void undoMonthRecord(Object &object, const QString &key, const Decimal &(Object::*total)() const,
                     void (Object::*setTotal)(Decimal), const LedgerScope &scope)
{
    SpendingRecord *record = recordWithNote(scope.context, key);
    // Without a record for the month the total stays as it is, so undoing twice lowers it once.
    if (!record)
        return;
    (object.*setTotal)(positivePart((object.*total)() - record->amount()));
    // Removed last, because the new total above is worked out from the record's amount.
    scope.context.remove(record);
    scope.requestPush();
}

} // namespace

bool isReservePaid(const FixedExpense &expense, const SpendingLinks &links, const Calendar &calendar,
                   const QDateTime &now)
{
    // The key is built from `now`, so the answer turns false by itself once the calendar enters a
    // new month; there is no paid flag to reset.
    return links.withMonthKey(reserveKey(expense, now, calendar)) != nullptr;
}

bool isInstallmentPaid(const InstallmentPlan &plan, const SpendingLinks &links, const Calendar &calendar,
                       const QDateTime &now)
{
    return links.withMonthKey(installmentKey(plan, now, calendar)) != nullptr;
}

void addReserveContribution(FixedExpense &expense, const Decimal &amount, const LedgerScope &scope)
{
    if (amount.signum() <= 0)
        return;
    // With 300 still to reserve, an amount of 500 is booked as 300. With nothing left the result
    // is 0 and the next check stops, since a record of 0 would mark the month as paid.
    const Decimal capped = std::min(amount, expense.remainingToReserve());
    if (capped.signum() <= 0)
        return;
    addMonthRecord(expense, capped, reserveKey(expense, scope.now, scope.calendar), reserveCategory,
                   &FixedExpense::reservedAmount, &FixedExpense::setReservedAmount, scope);
}

void addInstallmentPayment(InstallmentPlan &plan, const std::optional<Decimal> &custom, const LedgerScope &scope)
{
    // A custom amount of 0 is not replaced by the monthly payment; it fails the check below and
    // nothing is booked. With a monthly payment of 1000 and 400 still owed, the last payment is
    // booked as 400.
    const Decimal amount = std::min(custom.value_or(plan.monthlyPayment()), plan.remainingAmount());
    if (amount.signum() <= 0)
        return;
    addMonthRecord(plan, amount, installmentKey(plan, scope.now, scope.calendar), installmentCategory,
                   &InstallmentPlan::paidAmount, &InstallmentPlan::setPaidAmount, scope);
}

void undoReserveContribution(FixedExpense &expense, const LedgerScope &scope)
{
    // The key comes from `scope.now`, so only the current month's contribution can be taken back
    // here.
    undoMonthRecord(expense, reserveKey(expense, scope.now, scope.calendar), &FixedExpense::reservedAmount,
                    &FixedExpense::setReservedAmount, scope);
}

void undoInstallmentPayment(InstallmentPlan &plan, const LedgerScope &scope)
{
    undoMonthRecord(plan, installmentKey(plan, scope.now, scope.calendar), &InstallmentPlan::paidAmount,
                    &InstallmentPlan::setPaidAmount, scope);
}

void toggleReserveContribution(FixedExpense &expense, const Decimal &amount, const LedgerScope &scope)
{
    // Looks in the context itself, under the same key that both branches build, so it sees a
    // record inserted a moment ago. When the add branch caps the amount to 0, the toggle changes
    // nothing.
    if (recordWithNote(scope.context, reserveKey(expense, scope.now, scope.calendar)))
        undoReserveContribution(expense, scope);
    else
        addReserveContribution(expense, amount, scope);
}

void toggleInstallmentPayment(InstallmentPlan &plan, const std::optional<Decimal> &custom,
                              const LedgerScope &scope)
{
    if (recordWithNote(scope.context, installmentKey(plan, scope.now, scope.calendar)))
        undoInstallmentPayment(plan, scope);
    else
        addInstallmentPayment(plan, custom, scope);
}

std::vector<SpendingRecord *> installmentPayments(const InstallmentPlan &plan, const SpendingLinks &links)
{
    // The prefix stops after the identity, which gathers the plan's payments of different months.
    // They are copied into a vector of their own so that sorting does not touch the order held by
    // the index.
    const std::span<SpendingRecord *const> payments = links.monthRecordsOf(QStringLiteral("installment-") + plan.identity());
    std::vector<SpendingRecord *> out(payments.begin(), payments.end());
    std::stable_sort(out.begin(), out.end(),
                     [](const SpendingRecord *a, const SpendingRecord *b) { return a->date() > b->date(); });
    return out;
}

void deleteInstallmentPayment(SpendingRecord &record, InstallmentPlan &plan, const LedgerScope &scope)
{
    // Nothing here compares the record with the plan, so the caller must pass the plan the payment
    // was booked on. The amount is read before the record is removed.
    plan.setPaidAmount(positivePart(plan.paidAmount() - record.amount()));
    scope.context.remove(&record);
    scope.requestPush();
}

namespace {

std::optional<Decimal> maximumOf(const SpendingRecord &record, const RecordOwner &owner)
{
    // The record's amount is already part of the running total and so already missing from the
    // remainder; it is added back to get the limit. A record of 200 with 300 still to reserve may
    // grow to 500.
    if (owner.expense)
        return record.amount() + owner.expense->remainingToReserve();
    if (owner.plan)
        return record.amount() + owner.plan->remainingAmount();
    return std::nullopt;
}

} // namespace

std::optional<Decimal> monthBookingMaximum(const SpendingRecord &record, const LedgerScope &scope)
{
    return maximumOf(record, ownerOf(record, scope));
}

void editMonthBooking(SpendingRecord &record, const QString &title, const Decimal &amount, const LedgerScope &scope)
{
    if (record.title() != title)
        record.setTitle(title);
    // Looked up once, so the limit and the total correction below concern the same object.
    const RecordOwner owner = ownerOf(record, scope);
    Decimal bounded = amount;
    if (const std::optional<Decimal> maximum = maximumOf(record, owner))
        bounded = std::min(bounded, *maximum);
    // An amount equal to the stored one writes nothing. Tracing a raise: a record of 200 with a
    // maximum of 500, edited to 600, is bounded to 500; the change is 300, and a total of 700
    // becomes 1000.
    if (bounded.signum() > 0 && record.amount() != bounded) {
        const Decimal change = bounded - record.amount();
        if (owner.expense)
            owner.expense->setReservedAmount(positivePart(owner.expense->reservedAmount() + change));
        else if (owner.plan)
            owner.plan->setPaidAmount(positivePart(owner.plan->paidAmount() + change));
        // Set after the total is corrected, because both the maximum and the change are taken from
        // the old amount. Without an owner only the record changes, and no maximum applies.
        record.setAmount(bounded);
    }
    // Outside the amount check, so an edit of the title alone is pushed too.
    scope.requestPush();
}

} // namespace tarvelo::SpendingMonths
