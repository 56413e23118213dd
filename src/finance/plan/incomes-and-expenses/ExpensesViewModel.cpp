/*
 * Builds the fixed-expense list and its monthly total from the store. Each recompute() fetches
 * everything again, orders it by day, and in one pass sums the active expenses and makes a row for
 * every expense. The rows and the total are replaced together before changed() is emitted. Rows
 * open their editor through makeEditor().
 */
#include "finance/plan/incomes-and-expenses/ExpensesViewModel.h"

#include "finance/plan/incomes-and-expenses/AddExpenseViewModel.h"
#include "finance/plan/incomes-and-expenses/RecurringAmounts.h"
#include "finance/plan/incomes-and-expenses/RecurringRowsModel.h"
#include "model/FixedExpense.h"
#include "platform/store/ModelContext.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/screen/TextStart.h"

#include <algorithm>

namespace tarvelo {

namespace {

RecurringListLabels expenseLabels()
{
    RecurringListLabels labels;
    labels.emptyTitle = QStringLiteral("Нет обязательных расходов");
    labels.emptyDescription = QStringLiteral("Аренда, подписки раз в год, кредиты");
    labels.emptySymbol = QStringLiteral("calendar.badge.exclamationmark");
    return labels;
}

} // namespace

ExpensesViewModel::ExpensesViewModel(QObject *parent) : ExpensesViewModel(ScreenEnvironment {}, parent) {}

ExpensesViewModel::ExpensesViewModel(const ScreenEnvironment &env, QObject *parent)
    : RecurringListViewModel(env, RecordKind::FixedExpense, expenseLabels(), parent)
{
    // Called in this constructor's body, where virtual calls already reach this class's
    // recompute(); during the base constructor they would not.
    attach();
}

void ExpensesViewModel::recompute()
{
    std::vector<FixedExpense *> expenses;
    // Without a store the list stays empty, and an empty list and a zero total are still
    // published.
    if (m_env.store)
        expenses = m_env.store->fetch<FixedExpense>();
    // The sort is stable, so expenses due on the same day keep the order in which they were
    // fetched.
    std::stable_sort(expenses.begin(), expenses.end(), [](const FixedExpense *a, const FixedExpense *b) {
        return a->dayOfMonth() < b->dayOfMonth();
    });
    const bool round = m_env.roundMoney();
    Decimal total;
    std::vector<RecurringRow> rows;
    rows.reserve(expenses.size());
    for (const FixedExpense *expense : expenses) {
        // Inactive expenses get a row but add nothing. An active yearly expense of 12 000 adds 1
        // 000, though its row shows the full 12 000.
        if (expense->isActive())
            total = total + recurring::monthlyEquivalent(expense->recurrenceRaw(), expense->amount());
        // An inactive expense looks like an active one; "копим" follows the stored flag alone.
        rows.push_back({ .key = expense->identity(),
                         .title = textStart(expense->title()),
                         .amountText = formatMoney(expense->amount(), round),
                         .scheduleText = recurring::scheduleText(expense->recurrenceRaw(), expense->dayOfMonth(),
                                                                 expense->anchorDate(), m_env.calendar),
                         .category = textStart(expense->category()),
                         .reserving = expense->monthlyReserveEnabled() });
    }
    // Formatted once from the summed amounts, so with rounding on it need not equal a sum of
    // rounded figures.
    m_monthlyTotalText = formatMoney(total, round);
    m_rows->setRows(std::move(rows));
    emit changed();
}

RecurringEditorViewModel *ExpensesViewModel::makeEditor(const QString &identity)
{
    // The list is the editor's QObject parent and so deletes it at the latest with itself. An
    // empty identity gives a new expense.
    return new AddExpenseViewModel(m_env, identity, this);
}

} // namespace tarvelo
