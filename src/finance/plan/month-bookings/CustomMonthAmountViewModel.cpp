/*
 * Runs the sheet that books a chosen amount for one reserve or one installment plan. The
 * constructor fills the field once; after that each refresh calls recompute(), which renews the
 * figures around the field but leaves the typed text alone. bookable() decides for both
 * recompute() and submit(): no value means the record is gone, zero that this month takes nothing
 * more, and a positive value is the rest. submit() passes the amount to SpendingMonths and then
 * asks to close.
 */
#include "finance/plan/month-bookings/CustomMonthAmountViewModel.h"

#include "finance/plan/month-bookings/MonthBookings.h"
#include "model/FixedExpense.h"
#include "model/InstallmentPlan.h"
#include "model/SpendingLedger.h"
#include "model/SpendingTags.h"
#include "model/SpendingMonths.h"
#include "platform/store/ModelContext.h"
#include "ui/screen/LiveRefresh.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/money/TypedAmount.h"
#include "ui/screen/TextStart.h"

#include <algorithm>

namespace tarvelo {

// Only the reference that fits the kind is bound, and later branches go by which one yields a
// record. m_env must stay declared before both, as they are built from its store.
CustomMonthAmountViewModel::CustomMonthAmountViewModel(const ScreenEnvironment &env, Kind kind,
                                                       const QString &identity, QObject *parent)
    : QObject(parent), m_env(env), m_kind(kind), m_identity(identity),
      m_expense(kind == Kind::reserve ? RecordRef<FixedExpense>(m_env.store, identity) : RecordRef<FixedExpense>()),
      m_plan(kind == Kind::installment ? RecordRef<InstallmentPlan>(m_env.store, identity) : RecordRef<InstallmentPlan>())
{
    // The field opens with what a tap would book: the usual amount, at most the rest.
    if (const FixedExpense *e = m_expense.get()) {
        const Decimal monthly = MonthBookings::reserveMonthlyAmount(*e, m_env.calendar, m_env.now());
        // With 3 000 a month and 1 200 still to put aside, the field opens with 1 200.
        m_amountText = formatMoneyForEditing(std::min(MonthBookings::reserveStillToPutAside(*e), monthly));
    } else if (const InstallmentPlan *p = m_plan.get()) {
        m_amountText = formatMoneyForEditing(MonthBookings::installmentThisMonthAmount(*p));
    }
    // Spending records are watched besides the owner, because a payment booked elsewhere can close
    // this month for the sheet.
    const RecordKind owner = kind == Kind::reserve ? RecordKind::FixedExpense : RecordKind::InstallmentPlan;
    m_refresh = new LiveRefresh(m_env, { owner, RecordKind::SpendingRecord }, this);
    connect(m_refresh, &LiveRefresh::refreshNeeded, this, &CustomMonthAmountViewModel::recompute);
    recompute();
    // Taken once the field is filled, so the suggested amount does not count as a change by the
    // user.
    m_baseline.take(form());
}

QVariantList CustomMonthAmountViewModel::form() const
{
    // Only the typed amount belongs here: the prompt and maximum follow the record, and a refresh
    // of those must not look like an edit.
    return { m_amountText };
}

QString CustomMonthAmountViewModel::navigationTitle() const
{
    // Goes by m_kind rather than the references, so the wording holds after the record is gone.
    // The kind is set once, as the CONSTANT properties require.
    return m_kind == Kind::reserve ? QStringLiteral("Отложить") : QStringLiteral("Платёж");
}

QString CustomMonthAmountViewModel::confirmText() const
{
    return m_kind == Kind::reserve ? QStringLiteral("Готово") : QStringLiteral("Внести");
}

QString CustomMonthAmountViewModel::fieldTitle() const
{
    return m_kind == Kind::reserve ? QStringLiteral("Сумма") : QStringLiteral("Сумма платежа");
}

void CustomMonthAmountViewModel::setAmountText(const QString &text)
{
    // Writing back the same text raises no signal, so a bound field cannot start a round of
    // updates.
    if (text == m_amountText)
        return;
    m_amountText = text;
    emit changed();
}

bool CustomMonthAmountViewModel::canSubmit() const
{
    // The maximum is not compared here or in submit(), which hands the typed amount on as it is.
    // Text that does not parse, zero and negative amounts keep the button off.
    const std::optional<Decimal> amount = parseTypedAmount(m_amountText);
    return m_bookable && amount && amount->signum() > 0;
}

std::optional<Decimal> CustomMonthAmountViewModel::bookable() const
{
    // With 8 000 owed this gives 8 000 while the month is open and 0 once it is booked. The store
    // is dereferenced only after a reference has yielded its record.
    const QDateTime now = m_env.now();
    if (const FixedExpense *e = m_expense.get()) {
        const SpendingLinks links = MonthBookings::monthLinks(*m_env.store, SpendingTags::reservePrefix + m_identity);
        return SpendingMonths::isReservePaid(*e, links, m_env.calendar, now) ? Decimal()
                                                                           : MonthBookings::reserveStillToPutAside(*e);
    }
    if (const InstallmentPlan *p = m_plan.get()) {
        const SpendingLinks links
            = MonthBookings::monthLinks(*m_env.store, QStringLiteral("installment-") + m_identity);
        return SpendingMonths::isInstallmentPaid(*p, links, m_env.calendar, now) ? Decimal() : p->remainingAmount();
    }
    return std::nullopt;
}

void CustomMonthAmountViewModel::recompute()
{
    const std::optional<Decimal> rest = bookable();
    if (!rest) {
        // The expense or plan went away while the sheet was open: what was typed is not
        // dropped unsaid.
        if (hasChanges()) {
            m_gone = true;
            m_bookable = false;
            emit changed();
        } else if (!m_closed) {
            // Set before the signal, so later refreshes do not ask to close again.
            m_closed = true;
            emit closeRequested();
        }
        return;
    }
    const bool round = m_env.roundMoney();
    const QDateTime now = m_env.now();
    Decimal remaining;
    if (const FixedExpense *e = m_expense.get()) {
        m_subjectTitle = textStart(e->title());
        m_prompt = formatMoneyForEditing(MonthBookings::reserveMonthlyAmount(*e, m_env.calendar, now));
        remaining = MonthBookings::reserveStillToPutAside(*e);
    } else if (const InstallmentPlan *p = m_plan.get()) {
        m_subjectTitle = textStart(p->title());
        // The prompt is the full monthly payment even when less is owed: with 5 000 a month and 3
        // 000 left, the field opens with 3 000 but prompts 5 000.
        m_prompt = formatMoneyForEditing(p->monthlyPayment());
        remaining = p->remainingAmount();
    }
    // Uses the record's own remainder, not `rest`, which is 0 in a booked month: the maximum then
    // still shows what is owed while the button is off.
    m_maximumText = QStringLiteral("Максимум: ") + formatMoney(remaining, round);
    m_bookable = rest->signum() > 0;
    emit changed();
}

bool CustomMonthAmountViewModel::submit()
{
    // Asked again instead of trusting m_bookable, since the record or the month's booking may have
    // changed after the last refresh.
    const std::optional<Decimal> rest = bookable();
    if (!rest) {
        // The record went away meanwhile: nothing is booked, and the sheet says so.
        m_gone = true;
        m_bookable = false;
        emit changed();
        return false;
    }
    const std::optional<Decimal> amount = parseTypedAmount(m_amountText);
    if (!amount || amount->signum() <= 0 || rest->signum() <= 0)
        return false;
    const LedgerScope scope = m_env.ledgerScope();
    if (FixedExpense *e = m_expense.get())
        SpendingMonths::addReserveContribution(*e, *amount, scope);
    else if (InstallmentPlan *p = m_plan.get())
        SpendingMonths::addInstallmentPayment(*p, amount, scope);
    m_closed = true;
    emit closeRequested();
    return true;
}

void CustomMonthAmountViewModel::cancel()
{
    // Drops typed text without asking; a caller that wants to ask first reads hasChanges()
    // beforehand.
    m_closed = true;
    emit closeRequested();
}

} // namespace tarvelo
