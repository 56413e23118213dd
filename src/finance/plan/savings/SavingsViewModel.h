#pragma once

#include "ui/screen/StoreViewModel.h"
#include "finance/plan/savings/SavingsLabels.h"
#include "ui/screen/SheetSlot.h"
#include "ui/screen/StoreViewModel.h"
#include "finance/plan/savings/SavingsLabels.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AddSavingsGoalViewModel;
class SavingsGoalsModel;

/// The savings tab ("Копилка"): every goal, newest first, with its progress and plan, the
/// "Уже накоплено" picker and swipe delete; opens the new-goal sheet.
class SavingsViewModel : public StoreViewModel {
    Q_OBJECT
    Q_MOC_INCLUDE("finance/plan/savings/AddSavingsGoalViewModel.h")
    Q_MOC_INCLUDE("finance/plan/savings/SavingsGoalsModel.h")
    QML_ELEMENT
    /// Fixed labels of the screen.
    Q_PROPERTY(tarvelo::SavingsLabels labels READ labels CONSTANT)
    /// There is no goal: the empty state is shown.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    /// Every goal, newest first.
    Q_PROPERTY(SavingsGoalsModel *goals READ goals CONSTANT)
    /// The open new-goal sheet, or null.
    Q_PROPERTY(AddSavingsGoalViewModel *editor READ editor NOTIFY editorChanged)

public:
    explicit SavingsViewModel(QObject *parent = nullptr);
    explicit SavingsViewModel(const ScreenEnvironment &env, QObject *parent = nullptr);
    ~SavingsViewModel() override;

    [[nodiscard]] static SavingsLabels labels() { return {}; }
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] SavingsGoalsModel *goals() const { return m_goals; }
    [[nodiscard]] AddSavingsGoalViewModel *editor() const { return m_editor.get(); }

    /// Recomputes every row from the store.
    Q_INVOKABLE void recompute() override;
    /// Opens the new-goal sheet.
    Q_INVOKABLE void newGoal();
    /// Closes the sheet without writing.
    Q_INVOKABLE void closeEditor();
    /// Deletes a goal at once and asks for a push.
    Q_INVOKABLE void deleteGoal(const QString &identity);
    /// Sets a goal's saved amount to one of its "Уже накоплено" choices and asks for a push.
    Q_INVOKABLE void chooseSaved(const QString &identity, int choice);

signals:
    void changed();
    void editorChanged();

private:
    void leaveStore() override { closeEditor(); }

    SavingsGoalsModel *m_goals;
    SheetSlot<AddSavingsGoalViewModel> m_editor { this, &SavingsViewModel::editorChanged };
};

} // namespace tarvelo
