/*
 * Opens an income or expense editor for a record named by kind and identity. One slot holds the
 * open editor, and both getters view that slot. A refused request returns before the slot is
 * touched, so an editor already open stays.
 */
#include "finance/plan/host/PlanEditorOpener.h"

#include "finance/plan/incomes-and-expenses/AddExpenseViewModel.h"
#include "finance/plan/incomes-and-expenses/AddIncomeViewModel.h"
#include "model/FixedExpense.h"
#include "model/Income.h"
#include "platform/store/ModelContext.h"
#include "ui/screen/RecordRef.h"

namespace tarvelo {

PlanEditorOpener::PlanEditorOpener(QObject *parent) : PlanEditorOpener(ScreenEnvironment {}, parent) {}

PlanEditorOpener::PlanEditorOpener(const ScreenEnvironment &env, QObject *parent) : StoreViewModel(env, {}, parent)
{
    attach();
}

PlanEditorOpener::~PlanEditorOpener() = default;

AddIncomeViewModel *PlanEditorOpener::incomeEditor() const
{
    return m_editor.as<AddIncomeViewModel>();
}

AddExpenseViewModel *PlanEditorOpener::expenseEditor() const
{
    return m_editor.as<AddExpenseViewModel>();
}

bool PlanEditorOpener::open(const QString &kind, const QString &identity)
{
    // The record is checked first because both editors treat an identity without a record as a new
    // item; a stale identity would otherwise bring up a blank form.
    if (kind == QLatin1String("income") && liveRecord<Income>(m_env.store, identity))
        m_editor.open<AddIncomeViewModel>(m_env, identity);
    else if (kind == QLatin1String("expense") && liveRecord<FixedExpense>(m_env.store, identity))
        m_editor.open<AddExpenseViewModel>(m_env, identity);
    else
        return false;
    return true;
}

void PlanEditorOpener::closeEditor()
{
    m_editor.close();
}

} // namespace tarvelo
