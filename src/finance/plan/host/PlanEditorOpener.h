#pragma once

#include "ui/screen/StoreViewModel.h"
#include "ui/screen/SheetSlot.h"
#include "ui/screen/StoreViewModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AddExpenseViewModel;
class AddIncomeViewModel;
class RecurringEditorViewModel;

/// Opens the income or the fixed-expense editor on a record from outside the plan tab: the
/// calendar's day sheet hands over the planned row's record kind and identity.
class PlanEditorOpener : public StoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("finance/plan/incomes-and-expenses/AddExpenseViewModel.h")
    Q_MOC_INCLUDE("finance/plan/incomes-and-expenses/AddIncomeViewModel.h")
    /// The open income editor, or null.
    Q_PROPERTY(AddIncomeViewModel *incomeEditor READ incomeEditor NOTIFY editorChanged)
    /// The open fixed-expense editor, or null.
    Q_PROPERTY(AddExpenseViewModel *expenseEditor READ expenseEditor NOTIFY editorChanged)

public:
    explicit PlanEditorOpener(QObject *parent = nullptr);
    explicit PlanEditorOpener(const ScreenEnvironment &env, QObject *parent = nullptr);
    ~PlanEditorOpener() override;

    [[nodiscard]] AddIncomeViewModel *incomeEditor() const;
    [[nodiscard]] AddExpenseViewModel *expenseEditor() const;

    /// Opens the editor of the record: `kind` "income" or "expense". False, with nothing
    /// opened, for another kind or a record that is gone.
    Q_INVOKABLE bool open(const QString &kind, const QString &identity);
    /// Closes the open editor.
    Q_INVOKABLE void closeEditor();
    /// Nothing to show: the editors read their records themselves.
    void recompute() override {}

signals:
    void editorChanged();

private:
    void leaveStore() override { closeEditor(); }

    SheetSlot<RecurringEditorViewModel> m_editor { this, &PlanEditorOpener::editorChanged };
};

} // namespace tarvelo
