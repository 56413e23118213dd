/*
 * Builds the rows of the reserves list from the store and carries out the actions on them.
 * recompute() filters and sorts the expenses, works out each one's state for the current month and
 * replaces the model's rows, then emits changed(). The actions get an expense's identity back from
 * a row: toggle() writes through SpendingMonths and leaves the rows alone until the next
 * recompute(), while openCustomAmount() and editExpense() act only on an identity that is in the
 * current rows.
 */
#include "finance/plan/reserves/ReservesViewModel.h"

#include "finance/plan/month-bookings/CustomMonthAmountViewModel.h"
#include "finance/plan/month-bookings/MonthBookings.h"
#include "finance/plan/month-bookings/MonthToggleModel.h"
#include "model/FixedExpense.h"
#include "model/SpendingLedger.h"
#include "model/SpendingMonths.h"
#include "model/SpendingTags.h"
#include "platform/store/ModelContext.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/screen/TextStart.h"

#include <algorithm>

namespace tarvelo {

namespace {

/// The word of "Платёж <word> · <amount>".
QString periodWord(Recurrence recurrence)
{
    // There is no default case, so compilers can warn when a new Recurrence value is not handled.
    // Monthly leaves the switch and shares the final return with values outside the enum.
    switch (recurrence) {
    case Recurrence::once: return QStringLiteral("разово");
    case Recurrence::every6Months: return QStringLiteral("6 мес.");
    case Recurrence::yearly: return QStringLiteral("год");
    case Recurrence::every2Years: return QStringLiteral("2 года");
    case Recurrence::monthly: break;
    }
    return QStringLiteral("мес.");
}

} // namespace

ReservesViewModel::ReservesViewModel(QObject *parent) : ReservesViewModel(ScreenEnvironment {}, parent) {}

ReservesViewModel::ReservesViewModel(const ScreenEnvironment &env, QObject *parent)
    : StoreViewModel(env, { RecordKind::FixedExpense, RecordKind::SpendingRecord }, parent),
      m_reserves(new MonthToggleModel(this))
{
    // Runs in the body because m_reserves must exist before a recompute() can fill it.
    attach();
}

ReservesViewModel::~ReservesViewModel() = default;

bool ReservesViewModel::isEmpty() const
{
    // Answers from the rows of the last recompute(), not from the store.
    return m_reserves->count() == 0;
}

void ReservesViewModel::recompute()
{
    std::vector<FixedExpense *> expenses;
    if (m_env.store)
        expenses = m_env.store->fetch<FixedExpense>();
    std::erase_if(expenses, [](const FixedExpense *e) { return !e->isActive() || !e->monthlyReserveEnabled(); });
    // The sort is stable, so expenses due on the same day keep the order in which they were
    // fetched.
    std::stable_sort(expenses.begin(), expenses.end(),
                     [](const FixedExpense *a, const FixedExpense *b) { return a->dayOfMonth() < b->dayOfMonth(); });

    const bool round = m_env.roundMoney();
    const auto money = [round](const Decimal &amount) { return formatMoney(amount, round); };
    // Read once, so that all rows are judged against the same moment even if the month turns
    // during the loop.
    const QDateTime now = m_env.now();
    // Only this month's keys matter, so only the reserve records are indexed.
    const SpendingLinks links = m_env.store && !expenses.empty()
        ? MonthBookings::monthLinks(*m_env.store, SpendingTags::reservePrefix)
        : SpendingLinks({});

    std::vector<MonthToggleItem> rows;
    rows.reserve(expenses.size());
    for (const FixedExpense *expense : expenses) {
        const Decimal monthly = MonthBookings::reserveMonthlyAmount(*expense, m_env.calendar, now);
        const Decimal remaining = MonthBookings::reserveStillToPutAside(*expense);
        const bool booked = SpendingMonths::isReservePaid(*expense, links, m_env.calendar, now);
        // Independent of booked: an expense can be booked this month and still have money left to
        // put aside.
        const bool open = remaining.signum() > 0;

        MonthToggleItem row;
        row.key = expense->identity();
        row.title = textStart(expense->title());
        row.subtitle = QStringLiteral("Платёж ") + periodWord(expense->recurrence()) + QStringLiteral(" · ")
            + money(expense->amount());
        row.monthlyText = money(monthly) + QStringLiteral("/мес");
        row.progress = expense->reserveProgress();
        row.doneText = QStringLiteral("Накоплено ") + money(expense->reservedAmount());
        row.leftText = QStringLiteral("Нужно ") + money(remaining);
        if (booked) {
            row.statusText = QStringLiteral("Отложено в этом месяце");
            row.statusDone = true;
        } else if (open) {
            // The last contribution is capped at what is missing: with 500 remaining and 2 000 a
            // month the line offers 500. An expense that is neither booked nor open keeps an empty
            // status.
            row.statusText = QStringLiteral("○ — отложить ") + money(std::min(remaining, monthly));
        }
        row.booked = booked;
        // A fully saved expense stays switchable while this month is booked, because the booking
        // can still be undone.
        row.canToggle = open || booked;
        row.offersCustom = open && !booked;
        rows.push_back(std::move(row));
    }
    // The rows go in before changed() is emitted, since isEmpty() reads the model's count.
    m_reserves->setRows(std::move(rows));
    emit changed();
}

void ReservesViewModel::toggle(const QString &identity)
{
    if (!m_env.store)
        return;
    // Looked up afresh in the store, because the row may be older than the expense's current
    // state.
    FixedExpense *expense = m_env.store->find<FixedExpense>(identity);
    if (!expense || expense->isDeleted())
        return;
    // With nothing left to put aside the toggle can only take this month back.
    if (MonthBookings::reserveStillToPutAside(*expense).signum() > 0) {
        // One scope serves both the amount and the booking, so they agree on the calendar and the
        // moment.
        const LedgerScope scope = m_env.ledgerScope();
        SpendingMonths::toggleReserveContribution(
            *expense, MonthBookings::reserveMonthlyAmount(*expense, scope.calendar, scope.now), scope);
    } else
        SpendingMonths::undoReserveContribution(*expense, m_env.ledgerScope());
}

void ReservesViewModel::openCustomAmount(const QString &identity)
{
    const MonthToggleItem *row = m_reserves->find(identity);
    // The row's flag closes the sheet to an expense that is already booked this month or has
    // nothing left to put aside.
    if (!m_env.store || !row || !row->offersCustom)
        return;
    m_custom.open(m_env, CustomMonthAmountViewModel::Kind::reserve, identity);
}

void ReservesViewModel::closeCustomAmount()
{
    m_custom.close();
}

void ReservesViewModel::editExpense(const QString &identity)
{
    if (m_reserves->find(identity))
        emit editExpenseRequested(identity);
}

} // namespace tarvelo
