#pragma once

#include "finance/plan/budgets/BudgetsLabels.h"
#include "ui/screen/StoreViewModel.h"
#include "finance/plan/budgets/BudgetsLabels.h"
#include "ui/screen/SheetSlot.h"
#include "ui/screen/StoreViewModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AddBudgetViewModel;
class BudgetsModel;

/// The budgets section of the plan tab: every budget, soonest ending first, with what it still
/// allows per day; swipe delete; opens the budget editor for a new or a tapped budget.
class BudgetsViewModel : public StoreViewModel {
    Q_OBJECT
    Q_MOC_INCLUDE("finance/plan/budgets/AddBudgetViewModel.h")
    Q_MOC_INCLUDE("finance/plan/budgets/BudgetsModel.h")
    QML_ELEMENT
    /// Fixed labels of the list.
    Q_PROPERTY(tarvelo::BudgetsLabels labels READ labels CONSTANT)
    /// There is no budget: the empty state is shown.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    /// Every budget, soonest ending first.
    Q_PROPERTY(BudgetsModel *budgets READ budgets CONSTANT)
    /// The open editor sheet, or null.
    Q_PROPERTY(AddBudgetViewModel *editor READ editor NOTIFY editorChanged)

public:
    explicit BudgetsViewModel(QObject *parent = nullptr);
    explicit BudgetsViewModel(const ScreenEnvironment &env, QObject *parent = nullptr);
    ~BudgetsViewModel() override;

    [[nodiscard]] static BudgetsLabels labels() { return {}; }
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] BudgetsModel *budgets() const { return m_budgets; }
    [[nodiscard]] AddBudgetViewModel *editor() const { return m_editor.get(); }

    /// Recomputes every row from the store.
    Q_INVOKABLE void recompute() override;
    /// Opens the editor for a new budget.
    Q_INVOKABLE void newBudget();
    /// Opens the editor for the budget `identity`; nothing when it is gone.
    Q_INVOKABLE void editBudget(const QString &identity);
    /// Closes the editor without writing.
    Q_INVOKABLE void closeEditor();
    /// Deletes a budget at once and asks for a push; its spending records keep their tags.
    Q_INVOKABLE void deleteBudget(const QString &identity);

signals:
    void changed();
    void editorChanged();

private:
    void leaveStore() override { closeEditor(); }
    void openEditor(const QString &identity);

    BudgetsModel *m_budgets;
    SheetSlot<AddBudgetViewModel> m_editor { this, &BudgetsViewModel::editorChanged };
};

} // namespace tarvelo
