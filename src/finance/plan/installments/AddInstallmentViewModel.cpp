/*
 * Edits an installment plan, new or existing, and shows the history of its payments. The
 * constructor loads the plan, fills the payment rows and takes the baseline last. After that the
 * setters change the form and emit changed(), while store changes reach recompute(), which
 * rebuilds the rows and leaves the typed fields alone. save() checks the fields, merges them with
 * the plan as it is now and writes the result. undoPayment() works on the store at once, outside
 * save(), so it also brings the paid field and the baseline into line.
 */
#include "finance/plan/installments/AddInstallmentViewModel.h"

#include "finance/plan/installments/InstallmentPaymentsModel.h"
#include "finance/plan/month-bookings/MonthBookings.h"
#include "model/Amounts.h"
#include "model/InstallmentPlan.h"
#include "model/PushScheduler.h"
#include "model/RussianWords.h"
#include "model/SpendingLedger.h"
#include "model/SpendingMonths.h"
#include "model/SpendingRecord.h"
#include "platform/store/ModelContext.h"
#include "ui/forms/EditorTitle.h"
#include "ui/screen/LiveRefresh.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/money/TypedAmount.h"

#include <algorithm>

namespace tarvelo {

AddInstallmentViewModel::AddInstallmentViewModel(const ScreenEnvironment &env, const QString &existingIdentity,
                                                 QObject *parent)
    : QObject(parent), m_env(env), m_plan(m_env.store, existingIdentity),
      m_payments(new InstallmentPaymentsModel(this))
{
    const QDateTime now = m_env.now();
    m_startDate = now;
    m_endDate = m_env.calendar.addingMonths(12, now);
    // If the month arithmetic gives no valid date, the end falls back to the start's moment so
    // that the field still holds a date.
    if (!m_endDate.isValid())
        m_endDate = now;
    if (const InstallmentPlan *existing = m_plan.get())
        load(*existing);
    m_refresh = new LiveRefresh(m_env, { RecordKind::InstallmentPlan, RecordKind::SpendingRecord }, this);
    connect(m_refresh, &LiveRefresh::refreshNeeded, this, &AddInstallmentViewModel::recompute);
    recompute();
    // Taken after load() has filled the fields, so that an untouched sheet has no changes.
    m_baseline.take(form());
}

// The positions are shared with setForm() and with undoPayment(), which names the paid text by its
// index 3, so a new value belongs at the end.
QVariantList AddInstallmentViewModel::form() const
{
    return { m_title, m_monthlyText, m_totalText, m_paidText, m_startDate, m_endDate };
}

// Leaves the OpenedAmount objects as load() last set them, so the restored texts are read against
// the latest loaded amounts.
void AddInstallmentViewModel::setForm(const QVariantList &form)
{
    m_title = form[0].toString();
    m_monthlyText = form[1].toString();
    m_totalText = form[2].toString();
    m_paidText = form[3].toString();
    m_startDate = form[4].toDateTime();
    m_endDate = form[5].toDateTime();
}

// Runs on opening and again inside save() to bring in the plan's current values, so it overwrites
// every form field and emits nothing. Each amount text comes from its OpenedAmount, which later
// reads go through as well.
void AddInstallmentViewModel::load(const InstallmentPlan &record)
{
    m_title = record.title();
    m_titleInField = TextFieldEdit(m_title);
    m_monthly = OpenedAmount(record.monthlyPayment());
    m_monthlyText = m_monthly.text();
    m_total = OpenedAmount(record.totalAmount());
    m_totalText = m_total.text();
    m_paid = OpenedAmount(record.paidAmount());
    m_paidText = m_paid.text();
    m_startDate = record.startDate();
    m_endDate = record.endDate();
}

AddInstallmentViewModel::~AddInstallmentViewModel() = default;

QString AddInstallmentViewModel::navigationTitle() const
{
    return m_plan.isSet() ? QStringLiteral("Изменить") : QStringLiteral("Новая рассрочка");
}

void AddInstallmentViewModel::setTitle(const QString &typed)
{
    const QString title = m_titleInField.edited(typed);
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void AddInstallmentViewModel::setMonthlyText(const QString &text)
{
    if (text == m_monthlyText)
        return;
    m_monthlyText = text;
    emit changed();
}

void AddInstallmentViewModel::setTotalText(const QString &text)
{
    if (text == m_totalText)
        return;
    m_totalText = text;
    emit changed();
}

void AddInstallmentViewModel::setPaidText(const QString &text)
{
    // Returning here before m_paidEdited is set means that a field handing back its own text does
    // not count as edited. Once set, the flag stops undoPayment() from replacing the figure.
    if (text == m_paidText)
        return;
    m_paidText = text;
    m_paidEdited = true;
    emit changed();
}

QString AddInstallmentViewModel::startDateIso() const
{
    return m_env.calendar.dateOf(m_startDate).toString(Qt::ISODate);
}

QString AddInstallmentViewModel::endDateIso() const
{
    return m_env.calendar.dateOf(m_endDate).toString(Qt::ISODate);
}

// Returns an invalid QDateTime for text that is not a date, which the setters take as no change.
// For example, "2024-05-10" with a field at 14:30:15 gives 10 May 2024 at 14:30:15.
QDateTime AddInstallmentViewModel::movedToDay(const QString &iso, const QDateTime &from) const
{
    const QDate day = QDate::fromString(iso, Qt::ISODate);
    if (!day.isValid())
        return {};
    // A picked day keeps the time of day the field had.
    const QTime time = m_env.calendar.local(from).time();
    return m_env.calendar.date(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second());
}

void AddInstallmentViewModel::setStartDateIso(const QString &iso)
{
    // The end stays where it is even when the start passes it: saving compares nothing.
    const QDateTime moved = movedToDay(iso, m_startDate);
    if (!moved.isValid() || moved == m_startDate)
        return;
    m_startDate = moved;
    emit changed();
}

// A day before the start is moved up to it rather than refused: with a start on 10 May, picking 1
// May gives 10 May, at the time of day the end already had.
void AddInstallmentViewModel::setEndDateIso(const QString &iso)
{
    QDate day = QDate::fromString(iso, Qt::ISODate);
    if (!day.isValid())
        return;
    // The end picker offers only days from the start on.
    day = std::max(day, m_env.calendar.dateOf(m_startDate));
    const QDateTime moved = movedToDay(day.toString(Qt::ISODate), m_endDate);
    if (!moved.isValid() || moved == m_endDate)
        return;
    m_endDate = moved;
    emit changed();
}

bool AddInstallmentViewModel::showsPreview() const
{
    // The paid amount plays no part here, so text in that field that does not read blocks neither
    // the preview nor saving.
    return m_monthly.read(m_monthlyText) && m_total.read(m_totalText);
}

QString AddInstallmentViewModel::remainingText() const
{
    const std::optional<Decimal> total = m_total.read(m_totalText);
    if (!showsPreview() || !total)
        return {};
    // Paid text that does not read counts as Decimal(), as in save(). With 1000 in total and 250
    // paid, 750 goes to positivePart(); the form does not limit paid to the total, so the
    // difference can be negative.
    const Decimal paid = m_paid.read(m_paidText).value_or(Decimal());
    return formatMoney(positivePart(*total - paid), m_env.roundMoney());
}

bool AddInstallmentViewModel::showsHistory() const
{
    return m_plan.isSet() && m_payments->count() > 0;
}

bool AddInstallmentViewModel::canSave() const
{
    return !trimmedTitle(m_title).isEmpty() && showsPreview();
}

std::vector<SpendingRecord *> AddInstallmentViewModel::paymentsOf(const InstallmentPlan &plan) const
{
    // The closing dash ends the identity: the text built for "ab" is "installment-ab-", which is
    // not a prefix of "installment-abc-". The store is dereferenced below, so callers first get
    // the plan from m_plan.
    const QString owner = QStringLiteral("installment-") + plan.identity() + u'-';
    return SpendingMonths::installmentPayments(plan, MonthBookings::monthLinks(*m_env.store, owner));
}

void AddInstallmentViewModel::recompute()
{
    std::vector<InstallmentPaymentRow> rows;
    // When m_plan gives no plan, the rows are cleared and showsHistory() turns false.
    if (const InstallmentPlan *plan = m_plan.get()) {
        const bool round = m_env.roundMoney();
        for (const SpendingRecord *record : paymentsOf(*plan))
            rows.push_back({ record->identity(), RussianWords::longDate(m_env.calendar.dateOf(record->date())),
                             formatMoney(record->amount(), round) });
    }
    m_payments->setRows(std::move(rows));
    emit changed();
}

bool AddInstallmentViewModel::save()
{
    if (!m_monthly.read(m_monthlyText) || !m_total.read(m_totalText) || trimmedTitle(m_title).isEmpty())
        return false;
    // Tested before the unchanged check, so an untouched form also reports the deletion. Setting
    // m_gone is what lets saveAsNew() proceed.
    if (m_plan.vanished()) {
        m_gone = true;
        emit changed();
        return false;
    }
    // Nothing to write: nothing was changed.
    if (!m_env.store || (m_plan.isSet() && !hasChanges())) {
        emit closeRequested();
        return true;
    }
    // The first form() is evaluated before rebase() runs and so holds the user's values before
    // load() overwrites them. keepOverridden() gets the plan before the setters below change it.
    if (const InstallmentPlan *plan = m_plan.get();
        plan && m_baseline.rebase(form(), [&] { load(*plan); return form(); }, [this](const QVariantList &f) { setForm(f); }))
        m_env.keepOverridden(*plan);
    // Read again because the merge may have replaced the texts and the OpenedAmount objects
    // checked at the top.
    const std::optional<Decimal> monthly = m_monthly.read(m_monthlyText);
    const std::optional<Decimal> total = m_total.read(m_totalText);
    if (!monthly || !total)
        return false;
    const Decimal paid = m_paid.read(m_paidText).value_or(Decimal());
    const QString title = trimmedTitle(m_title);
    // The typed paid amount replaces the stored one, whatever the payment records say.
    if (InstallmentPlan *plan = m_plan.get()) {
        plan->setTitle(title);
        plan->setMonthlyPayment(*monthly);
        plan->setTotalAmount(*total);
        plan->setPaidAmount(paid);
        plan->setStartDate(m_startDate);
        plan->setEndDate(m_endDate);
    } else {
        // A new plan starts active; the branch for an existing plan leaves its active flag as it
        // is.
        m_env.store->insert(InstallmentPlan::create({ .title = title,
                                                      .monthlyPayment = *monthly,
                                                      .totalAmount = *total,
                                                      .paidAmount = paid,
                                                      .startDate = m_startDate,
                                                      .endDate = m_endDate,
                                                      .isActive = true },
                                                    m_env.now()));
    }
    m_env.pushScheduler().schedulePush(*m_env.store);
    emit closeRequested();
    return true;
}

void AddInstallmentViewModel::undoPayment(const QString &recordIdentity)
{
    InstallmentPlan *plan = m_plan.get();
    if (!plan)
        return;
    // Only a payment of this plan's history can be undone here.
    const std::vector<SpendingRecord *> payments = paymentsOf(*plan);
    const auto it = std::find_if(payments.begin(), payments.end(),
                                 [&](const SpendingRecord *r) { return r->identity() == recordIdentity; });
    if (it == payments.end())
        return;
    // Comes before the field is refreshed, because the new paid amount is read back from the plan
    // below.
    SpendingMonths::deleteInstallmentPayment(**it, *plan, m_env.ledgerScope());
    // The field follows the new paid amount unless the user has typed their own, so that a
    // later save does not write the old figure back.
    if (!m_paidEdited) {
        m_paid = OpenedAmount(plan->paidAmount());
        m_paidText = m_paid.text();
        // Index 3 is the paid text in form(). The baseline moves with the field so that the undo
        // does not count as an edit by the user.
        m_baseline.follow(3, m_paidText);
    }
    // Rebuilds the history without the removed payment and emits changed() for the new paid text.
    recompute();
}

bool AddInstallmentViewModel::saveAsNew()
{
    if (!m_gone)
        return false;
    // Clearing the reference sends save() to its insert branch, with the form's values kept as
    // typed.
    m_plan = {};
    m_gone = false;
    return save();
}

void AddInstallmentViewModel::deletePlan()
{
    // A plan that can no longer be reached is skipped, and the sheet closes either way.
    if (InstallmentPlan *plan = m_plan.get()) {
        m_env.store->remove(plan);
        m_env.pushScheduler().schedulePush(*m_env.store);
    }
    emit closeRequested();
}

void AddInstallmentViewModel::cancel()
{
    emit closeRequested();
}

} // namespace tarvelo
