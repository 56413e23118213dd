/*
 * Turns the stored budgets into display rows and opens the editor sheet for them. recompute()
 * fetches, sorts and formats everything anew, hands the rows to the model and then emits
 * changed(). Adding and editing go through the single editor slot, while deleting acts on the
 * store directly and schedules a push.
 */
#include "finance/plan/budgets/BudgetsViewModel.h"

#include "engine/ActiveBudgetInfo.h"
#include "platform/DayGrid.h"
#include "finance/plan/budgets/AddBudgetViewModel.h"
#include "finance/plan/budgets/BudgetsModel.h"
#include "model/FlexibleBudget.h"
#include "model/PushScheduler.h"
#include "platform/store/ModelContext.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/screen/TextStart.h"

#include <algorithm>

namespace tarvelo {

BudgetsViewModel::BudgetsViewModel(QObject *parent) : BudgetsViewModel(ScreenEnvironment {}, parent) {}

BudgetsViewModel::BudgetsViewModel(const ScreenEnvironment &env, QObject *parent)
    : StoreViewModel(env, { RecordKind::FlexibleBudget }, parent), m_budgets(new BudgetsModel(this))
{
    // Runs once m_budgets exists; during the base constructor a virtual call would not yet reach
    // this class's recompute().
    attach();
}

BudgetsViewModel::~BudgetsViewModel() = default;

bool BudgetsViewModel::isEmpty() const
{
    return m_budgets->count() == 0;
}

void BudgetsViewModel::recompute()
{
    std::vector<FlexibleBudget *> budgets;
    if (m_env.store)
        budgets = m_env.store->fetch<FlexibleBudget>();
    // Stable, so budgets with the same end keep the order in which they were fetched.
    std::stable_sort(budgets.begin(), budgets.end(),
                     [](const FlexibleBudget *a, const FlexibleBudget *b) { return a->endDate() < b->endDate(); });
    const bool round = m_env.roundMoney();
    const auto money = [round](const Decimal &amount) { return formatMoney(amount, round); };
    const QDate today = m_env.calendar.dateOf(m_env.now());
    // A grid of today alone, built once so that all rows are judged against the same day.
    const DayGrid todayGrid(m_env.calendar, today, today);

    std::vector<BudgetRow> rows;
    rows.reserve(budgets.size());
    for (const FlexibleBudget *budget : budgets) {
        BudgetRow row;
        row.key = budget->identity();
        row.title = textStart(budget->title());
        row.category = textStart(budget->category());
        // Without info the row keeps its defaults: not current, with empty limit and days texts.
        // The totals below are filled in regardless.
        if (const std::optional<ActiveBudgetInfo> info = ActiveBudgetInfo::build(*budget, todayGrid)) {
            row.isCurrent = true;
            row.dailyLimitText = money(info->dailyLimit) + QStringLiteral("/день");
            row.dailyLimitIsZero = info->dailyLimit.isZero();
            row.daysLeftText = QStringLiteral("%1 дн.").arg(info->daysLeft);
        }
        const Decimal &total = budget->totalAmount();
        const Decimal &spent = budget->spentAmount();
        row.showsProgress = total.signum() > 0;
        // The test avoids dividing by a zero total. 2500 spent of 10000 gives 0.25, and 12000
        // gives 1.2.
        row.progress = row.showsProgress ? (spent / total).toDouble() : 0.0;
        // Strictly more: a budget spent to the last unit is not overspent.
        row.isOverspent = total < spent;
        row.limitText = QStringLiteral("Лимит ") + money(total);
        row.spentText = QStringLiteral("Потрачено ") + money(spent);
        const Decimal remaining = budget->remaining();
        row.remainingText = money(remaining);
        row.remainingIsZero = remaining.isZero();
        rows.push_back(std::move(row));
    }
    // The model is filled before the signal, because isEmpty() reads its row count.
    m_budgets->setRows(std::move(rows));
    emit changed();
}

void BudgetsViewModel::newBudget()
{
    openEditor({});
}

void BudgetsViewModel::editBudget(const QString &identity)
{
    // Checked first because the editor treats an unknown identity as a new budget, so a tap on a
    // vanished row would open an empty form.
    if (m_env.store && m_env.store->find<FlexibleBudget>(identity))
        openEditor(identity);
}

void BudgetsViewModel::openEditor(const QString &identity)
{
    m_editor.open(m_env, identity);
}

void BudgetsViewModel::closeEditor()
{
    m_editor.close();
}

void BudgetsViewModel::deleteBudget(const QString &identity)
{
    if (!m_env.store)
        return;
    // Removes from the store only; the rows follow at the next recompute(). An unknown identity
    // changes nothing and schedules no push.
    if (FlexibleBudget *budget = m_env.store->find<FlexibleBudget>(identity)) {
        m_env.store->remove(budget);
        m_env.pushScheduler().schedulePush(*m_env.store);
    }
}

} // namespace tarvelo
