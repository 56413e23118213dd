#include "finance/plan/host/PlanEditorOpener.h"

#include "finance/plan/incomes-and-expenses/AddExpenseViewModel.h"
#include "finance/plan/incomes-and-expenses/AddIncomeViewModel.h"
#include "model/FixedExpense.h"
#include "model/Income.h"
#include "platform/store/ModelContext.h"

namespace tarvelo {

namespace {

template <class T> bool isLive(const ModelContext *store, const QString &identity)
{
    const T *record = store ? store->find<T>(identity) : nullptr;
    return record && !record->isDeleted();
}

} // namespace

PlanEditorOpener::PlanEditorOpener(QObject *parent) : PlanEditorOpener(ScreenEnvironment {}, parent) {}

PlanEditorOpener::PlanEditorOpener(const ScreenEnvironment &env, QObject *parent) : StoreViewModel(env, {}, parent)
{
    attach();
}

PlanEditorOpener::~PlanEditorOpener() = default;

bool PlanEditorOpener::open(const QString &kind, const QString &identity)
{
    if (kind == QLatin1String("income") && isLive<Income>(m_env.store, identity)) {
        closeEditor();
        m_income = new AddIncomeViewModel(m_env, identity, this);
        connect(m_income, &RecurringEditorViewModel::closeRequested, this, &PlanEditorOpener::closeEditor);
    } else if (kind == QLatin1String("expense") && isLive<FixedExpense>(m_env.store, identity)) {
        closeEditor();
        m_expense = new AddExpenseViewModel(m_env, identity, this);
        connect(m_expense, &RecurringEditorViewModel::closeRequested, this, &PlanEditorOpener::closeEditor);
    } else {
        return false;
    }
    emit editorChanged();
    return true;
}

void PlanEditorOpener::closeEditor()
{
    if (!m_income && !m_expense)
        return;
    QObject *closing = m_income ? static_cast<QObject *>(m_income) : static_cast<QObject *>(m_expense);
    m_income = nullptr;
    m_expense = nullptr;
    emit editorChanged(); // the sheet lets go of it first
    closing->deleteLater();
}

} // namespace tarvelo
