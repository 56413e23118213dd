#pragma once

#include "finance/plan/incomes-and-expenses/RecurringListViewModel.h"

namespace tarvelo {

/// The fixed-expenses section of the plan tab: "В месяц" in red, one row per expense by day
/// of month (inactive ones drawn alike, "· копим" on those saved up for), swipe delete, the
/// expense editor.
class ExpensesViewModel : public RecurringListViewModel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ExpensesViewModel(QObject *parent = nullptr);
    explicit ExpensesViewModel(const ScreenEnvironment &env, QObject *parent = nullptr);

    void recompute() override;

protected:
    RecurringEditorViewModel *makeEditor(const QString &identity) override;
};

} // namespace tarvelo
