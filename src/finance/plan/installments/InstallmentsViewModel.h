#pragma once

#include "finance/plan/installments/AddInstallmentViewModel.h"
#include "finance/plan/month-bookings/CustomMonthAmountViewModel.h"
#include "finance/plan/month-bookings/MonthPlanLabels.h"
#include "ui/screen/StoreViewModel.h"
#include "finance/plan/installments/AddInstallmentViewModel.h"
#include "finance/plan/month-bookings/CustomMonthAmountViewModel.h"
#include "finance/plan/month-bookings/MonthPlanLabels.h"
#include "ui/screen/SheetSlot.h"
#include "ui/screen/StoreViewModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class MonthToggleModel;

/// The installments section of the plan tab: every plan by end date, active or paid off, each
/// with this month's one-tap payment and its undo, another amount for this month, swipe
/// delete, and the plan editor for a new or an existing plan.
class InstallmentsViewModel : public StoreViewModel {
    Q_OBJECT
    Q_MOC_INCLUDE("finance/plan/month-bookings/MonthToggleModel.h")
    QML_ELEMENT
    /// Fixed labels of the section.
    Q_PROPERTY(tarvelo::InstallmentsLabels labels READ labels CONSTANT)
    /// There is no plan: the empty state is shown.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    /// Every plan, the earliest end date first.
    Q_PROPERTY(MonthToggleModel *plans READ plans CONSTANT)
    /// The open plan editor, or null.
    Q_PROPERTY(AddInstallmentViewModel *editor READ editor NOTIFY editorChanged)
    /// The open "Платёж" sheet, or null.
    Q_PROPERTY(CustomMonthAmountViewModel *customAmount READ customAmount NOTIFY customAmountChanged)

public:
    explicit InstallmentsViewModel(QObject *parent = nullptr);
    explicit InstallmentsViewModel(const ScreenEnvironment &env, QObject *parent = nullptr);
    ~InstallmentsViewModel() override;

    [[nodiscard]] static InstallmentsLabels labels() { return {}; }
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] MonthToggleModel *plans() const { return m_plans; }
    [[nodiscard]] AddInstallmentViewModel *editor() const { return m_editor.get(); }
    [[nodiscard]] CustomMonthAmountViewModel *customAmount() const { return m_custom.get(); }

    /// Recomputes every row from the store.
    Q_INVOKABLE void recompute() override;
    /// Pays this month for the plan, or takes the payment back when it is paid.
    Q_INVOKABLE void toggle(const QString &identity);
    /// Opens the "Платёж" sheet for the plan, while this month is still open for it.
    Q_INVOKABLE void openCustomAmount(const QString &identity);
    /// Closes the "Платёж" sheet without writing.
    Q_INVOKABLE void closeCustomAmount();
    /// Opens the editor for a new plan.
    Q_INVOKABLE void newPlan();
    /// Opens the editor for the plan.
    Q_INVOKABLE void editPlan(const QString &identity);
    /// Closes the editor without writing.
    Q_INVOKABLE void closeEditor();
    /// Deletes the plan at once (its payment records stay as spending) and asks for a push.
    Q_INVOKABLE void deletePlan(const QString &identity);

signals:
    void changed();
    void editorChanged();
    void customAmountChanged();

private:
    void leaveStore() override;
    void openEditor(const QString &identity);

    MonthToggleModel *m_plans;
    SheetSlot<AddInstallmentViewModel> m_editor { this, &InstallmentsViewModel::editorChanged };
    SheetSlot<CustomMonthAmountViewModel> m_custom { this, &InstallmentsViewModel::customAmountChanged };
};

} // namespace tarvelo
