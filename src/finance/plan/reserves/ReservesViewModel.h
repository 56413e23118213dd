#pragma once

#include "finance/plan/month-bookings/CustomMonthAmountViewModel.h"
#include "finance/plan/month-bookings/MonthPlanLabels.h"
#include "ui/screen/StoreViewModel.h"
#include "finance/plan/month-bookings/CustomMonthAmountViewModel.h"
#include "finance/plan/month-bookings/MonthPlanLabels.h"
#include "ui/screen/SheetSlot.h"
#include "ui/screen/StoreViewModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class MonthToggleModel;

/// The reserves section of the plan tab: the active expenses with a monthly reserve, by day of
/// month, each with this month's one-tap contribution and its undo, another amount for this
/// month, and the way into the expense's editor.
class ReservesViewModel : public StoreViewModel {
    Q_OBJECT
    Q_MOC_INCLUDE("finance/plan/month-bookings/MonthToggleModel.h")
    QML_ELEMENT
    /// Fixed labels of the section.
    Q_PROPERTY(tarvelo::ReservesLabels labels READ labels CONSTANT)
    /// No expense puts money aside: the empty state is shown.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    /// The expenses being saved for, by day of month.
    Q_PROPERTY(MonthToggleModel *reserves READ reserves CONSTANT)
    /// The open "Отложить" sheet, or null.
    Q_PROPERTY(CustomMonthAmountViewModel *customAmount READ customAmount NOTIFY customAmountChanged)

public:
    explicit ReservesViewModel(QObject *parent = nullptr);
    explicit ReservesViewModel(const ScreenEnvironment &env, QObject *parent = nullptr);
    ~ReservesViewModel() override;

    [[nodiscard]] static ReservesLabels labels() { return {}; }
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] MonthToggleModel *reserves() const { return m_reserves; }
    [[nodiscard]] CustomMonthAmountViewModel *customAmount() const { return m_custom.get(); }

    /// Recomputes every row from the store.
    Q_INVOKABLE void recompute() override;
    /// Puts this month's share aside for the expense, or takes it back when it is booked.
    Q_INVOKABLE void toggle(const QString &identity);
    /// Opens the "Отложить" sheet for the expense, while this month is still open for it.
    Q_INVOKABLE void openCustomAmount(const QString &identity);
    /// Closes the "Отложить" sheet without writing.
    Q_INVOKABLE void closeCustomAmount();
    /// Asks for the expense's editor ("Изменить", a tap on the row).
    Q_INVOKABLE void editExpense(const QString &identity);

signals:
    void changed();
    void customAmountChanged();
    /// The expense `identity` is to be opened in the fixed-expense editor.
    void editExpenseRequested(const QString &identity);

private:
    void leaveStore() override { closeCustomAmount(); }

    MonthToggleModel *m_reserves;
    SheetSlot<CustomMonthAmountViewModel> m_custom { this, &ReservesViewModel::customAmountChanged };
};

} // namespace tarvelo
