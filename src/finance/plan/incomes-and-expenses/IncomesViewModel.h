#pragma once

#include "finance/plan/incomes-and-expenses/RecurringListViewModel.h"

namespace tarvelo {

/// The incomes section of the plan tab: "В месяц" in green, one row per income by day of
/// month (an inactive one half transparent), swipe delete, the income editor.
class IncomesViewModel : public RecurringListViewModel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit IncomesViewModel(QObject *parent = nullptr);
    explicit IncomesViewModel(const ScreenEnvironment &env, QObject *parent = nullptr);

    void recompute() override;

protected:
    RecurringEditorViewModel *makeEditor(const QString &identity) override;
};

} // namespace tarvelo
