/*
 * Builds the installment rows from the store and carries out the taps on them. recompute() reads
 * the plans and the installment spending records, derives each row's state and hands the rows to
 * m_plans. toggle() and deletePlan() look the plan up in the store again and write there; neither
 * rebuilds the rows itself. editPlan() and openCustomAmount() check against the rows last built,
 * then open a sheet in its slot.
 */
#include "finance/plan/installments/InstallmentsViewModel.h"

#include "finance/plan/installments/AddInstallmentViewModel.h"
#include "finance/plan/month-bookings/CustomMonthAmountViewModel.h"
#include "finance/plan/month-bookings/MonthBookings.h"
#include "finance/plan/month-bookings/MonthToggleModel.h"
#include "model/InstallmentPlan.h"
#include "model/PushScheduler.h"
#include "model/SpendingLedger.h"
#include "model/SpendingMonths.h"
#include "platform/store/ModelContext.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/screen/TextStart.h"

#include <algorithm>

namespace tarvelo {

InstallmentsViewModel::InstallmentsViewModel(QObject *parent) : InstallmentsViewModel(ScreenEnvironment {}, parent)
{
}

InstallmentsViewModel::InstallmentsViewModel(const ScreenEnvironment &env, QObject *parent)
    : StoreViewModel(env, { RecordKind::InstallmentPlan, RecordKind::SpendingRecord }, parent),
      m_plans(new MonthToggleModel(this))
{
    // Called here because m_plans now exists and a virtual call reaches this class's recompute();
    // during the base constructor it would not.
    attach();
}

InstallmentsViewModel::~InstallmentsViewModel() = default;

void InstallmentsViewModel::leaveStore()
{
    // Each sheet holds its own copy of the environment, so neither is left open on a store the
    // section is leaving.
    closeEditor();
    closeCustomAmount();
}

bool InstallmentsViewModel::isEmpty() const
{
    // Answers from the rows last built, not from the store; with no store recompute() sets no
    // rows, so this is true then too.
    return m_plans->count() == 0;
}

void InstallmentsViewModel::recompute()
{
    std::vector<InstallmentPlan *> plans;
    if (m_env.store)
        plans = m_env.store->fetch<InstallmentPlan>();
    // Stable, so plans with the same end date keep the order the store gave them.
    std::stable_sort(plans.begin(), plans.end(),
                     [](const InstallmentPlan *a, const InstallmentPlan *b) { return a->endDate() < b->endDate(); });

    const bool round = m_env.roundMoney();
    const auto money = [round](const Decimal &amount) { return formatMoney(amount, round); };
    // Read once, so every row's paid check and months left are judged at the same moment, even
    // when a month ends meanwhile.
    const QDateTime now = m_env.now();
    // Only this month's keys matter, so only the installment records are indexed.
    const SpendingLinks links = m_env.store && !plans.empty()
        ? MonthBookings::monthLinks(*m_env.store, QStringLiteral("installment-"))
        : SpendingLinks({});

    std::vector<MonthToggleItem> rows;
    rows.reserve(plans.size());
    for (const InstallmentPlan *plan : plans) {
        const Decimal remaining = plan->remainingAmount();
        const bool booked = SpendingMonths::isInstallmentPaid(*plan, links, m_env.calendar, now);
        const bool open = remaining.signum() > 0;
        const int monthsLeft = plan->monthsLeft(now, m_env.calendar);

        MonthToggleItem row;
        row.key = plan->identity();
        row.title = textStart(plan->title());
        row.monthlyText = money(plan->monthlyPayment()) + QStringLiteral("/мес");
        row.monthlyRed = true;
        row.progress = plan->progress();
        row.progressDone = row.progress >= 1.0;
        row.doneText = QStringLiteral("Выплачено ") + money(plan->paidAmount());
        row.leftText = QStringLiteral("Осталось ") + money(remaining);
        // Booked is tested first: a plan paid this month with 10 000 still owed shows the payment
        // as made, not as due. A plan neither booked nor open gets no status text.
        if (booked) {
            row.statusText = QStringLiteral("Платёж за месяц внесён");
            row.statusDone = true;
        } else if (open) {
            // With 5 000 a month and 3 000 left, this shows 3 000.
            row.statusText = QStringLiteral("○ — ") + money(MonthBookings::installmentThisMonthAmount(*plan));
        }
        // The term follows the end date, the rest of the row what is owed; they may disagree.
        if (monthsLeft < 1) {
            row.termText = QStringLiteral("Завершено");
            row.termDone = true;
        } else {
            row.termText = QString::number(monthsLeft) + QStringLiteral(" мес.");
        }
        row.booked = booked;
        // With 3 000 owed and nothing booked, both actions are on. Once this month is booked, only
        // the toggle stays, for the undo. With nothing owed and nothing booked, both are off.
        row.canToggle = open || booked;
        row.offersCustom = open && !booked;
        rows.push_back(std::move(row));
    }
    // The rows go in before changed(), so a listener that reads isEmpty() sees the new count.
    m_plans->setRows(std::move(rows));
    emit changed();
}

void InstallmentsViewModel::toggle(const QString &identity)
{
    if (!m_env.store)
        return;
    // The tapped row may be older than the store, so a plan that is gone or marked deleted is left
    // alone.
    InstallmentPlan *plan = m_env.store->find<InstallmentPlan>(identity);
    if (!plan || plan->isDeleted())
        return;
    // A paid-off plan can only take this month's payment back.
    if (plan->remainingAmount().signum() > 0)
        SpendingMonths::toggleInstallmentPayment(*plan, std::nullopt, m_env.ledgerScope());
    else
        SpendingMonths::undoInstallmentPayment(*plan, m_env.ledgerScope());
}

void InstallmentsViewModel::openCustomAmount(const QString &identity)
{
    // The row's flag dates from the last recompute(); the sheet checks the month again itself
    // before it books.
    const MonthToggleItem *row = m_plans->find(identity);
    if (!m_env.store || !row || !row->offersCustom)
        return;
    m_custom.open(m_env, CustomMonthAmountViewModel::Kind::installment, identity);
}

void InstallmentsViewModel::closeCustomAmount()
{
    m_custom.close();
}

void InstallmentsViewModel::newPlan()
{
    openEditor({});
}

void InstallmentsViewModel::editPlan(const QString &identity)
{
    // An unknown identity stops here, and so does an empty one, which openEditor() would take as a
    // request for a new plan.
    if (m_plans->find(identity))
        openEditor(identity);
}

void InstallmentsViewModel::openEditor(const QString &identity)
{
    if (!m_env.store)
        return;
    m_editor.open(m_env, identity);
}

void InstallmentsViewModel::closeEditor()
{
    m_editor.close();
}

void InstallmentsViewModel::deletePlan(const QString &identity)
{
    if (!m_env.store)
        return;
    // A push is scheduled only after a plan was really removed; a repeated delete does nothing.
    if (InstallmentPlan *plan = m_env.store->find<InstallmentPlan>(identity); plan && !plan->isDeleted()) {
        m_env.store->remove(plan);
        m_env.pushScheduler().schedulePush(*m_env.store);
    }
}

} // namespace tarvelo
