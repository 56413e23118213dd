/*
 * Turns the stored incomes into list rows and a monthly total. recompute() starts afresh each
 * time: it fetches, sorts by day of month, then walks the incomes once to fill both results. It
 * signals only after both are in place, so a listener reads matching values.
 */
#include "finance/plan/incomes-and-expenses/IncomesViewModel.h"

#include "finance/plan/incomes-and-expenses/AddIncomeViewModel.h"
#include "finance/plan/incomes-and-expenses/RecurringAmounts.h"
#include "finance/plan/incomes-and-expenses/RecurringRowsModel.h"
#include "model/Income.h"
#include "platform/store/ModelContext.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/screen/TextStart.h"

#include <algorithm>

namespace tarvelo {

namespace {

RecurringListLabels incomeLabels()
{
    RecurringListLabels labels;
    labels.emptyTitle = QStringLiteral("Нет доходов");
    labels.emptyDescription = QStringLiteral("Добавь зарплату или другой регулярный доход");
    labels.emptySymbol = QStringLiteral("arrow.down.circle");
    return labels;
}

} // namespace

IncomesViewModel::IncomesViewModel(QObject *parent) : IncomesViewModel(ScreenEnvironment {}, parent) {}

IncomesViewModel::IncomesViewModel(const ScreenEnvironment &env, QObject *parent)
    : RecurringListViewModel(env, RecordKind::Income, incomeLabels(), parent)
{
    // Runs once the base is built, when a virtual call already arrives at this class's
    // recompute().
    attach();
}

void IncomesViewModel::recompute()
{
    std::vector<Income *> incomes;
    // With no store the loop has nothing to do, and the previous rows and total are replaced by
    // none and zero.
    if (m_env.store)
        incomes = m_env.store->fetch<Income>();
    // Incomes that share a day stay in fetch order, because the sort is stable.
    std::stable_sort(incomes.begin(), incomes.end(),
                     [](const Income *a, const Income *b) { return a->dayOfMonth() < b->dayOfMonth(); });
    const bool round = m_env.roundMoney();
    Decimal total;
    std::vector<RecurringRow> rows;
    rows.reserve(incomes.size());
    for (const Income *income : incomes) {
        // An inactive income is left out of the total but still listed, dimmed. An active one of
        // 60 000 every six months adds 10 000.
        if (income->isActive())
            total = total + recurring::monthlyEquivalent(income->recurrenceRaw(), income->amount());
        rows.push_back({ .key = income->identity(),
                         .title = textStart(income->title()),
                         .amountText = formatMoney(income->amount(), round),
                         .scheduleText = recurring::scheduleText(income->recurrenceRaw(), income->dayOfMonth(),
                                                                 income->anchorDate(), m_env.calendar),
                         .category = textStart(income->category()),
                         .dimmed = !income->isActive() });
    }
    m_monthlyTotalText = formatMoney(total, round);
    m_rows->setRows(std::move(rows));
    emit changed();
}

RecurringEditorViewModel *IncomesViewModel::makeEditor(const QString &identity)
{
    // Passes on this list's environment, so the editor works on the same store. The list owns the
    // editor as its QObject parent.
    return new AddIncomeViewModel(m_env, identity, this);
}

} // namespace tarvelo
