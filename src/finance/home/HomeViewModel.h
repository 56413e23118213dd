#pragma once

#include "finance/home/HomeLabels.h"
#include "ui/screen/StoreViewModel.h"
#include "ui/screen/SheetSlot.h"
#include "ui/screen/StoreViewModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarvelo {

class ActiveBudgetsModel;
class FlexibleBudget;
class SpendTodayViewModel;
class TodaySpendingModel;
class UpcomingPaymentsModel;
class OneTimeTransaction;
class SpendingRecord;

/// Figures and actions of the finance home tab: today's allowance, payday, today's
/// spending, the running budgets, the next payments and the free balance. Every figure is
/// computed afresh from the store whenever something it reads may have changed.
class HomeViewModel : public StoreViewModel {
    Q_OBJECT
    Q_MOC_INCLUDE("finance/home/ActiveBudgetsModel.h")
    Q_MOC_INCLUDE("finance/home/TodaySpendingModel.h")
    Q_MOC_INCLUDE("finance/home/UpcomingPaymentsModel.h")
    Q_MOC_INCLUDE("finance/home/SpendTodayViewModel.h")
    QML_ELEMENT
    /// Fixed labels of the screen.
    Q_PROPERTY(tarvelo::HomeLabels labels READ labels CONSTANT)

    /// "Сегодня осталось": the daily allowance.
    Q_PROPERTY(QString allowanceText READ allowanceText NOTIFY changed)
    /// The line under the allowance: the one budget, the hint, or the count of budgets.
    Q_PROPERTY(QString allowanceFootnote READ allowanceFootnote NOTIFY changed)
    /// The one budget's title that starts the line (cut to fit, the figures after it kept
    /// whole); empty when the line names no budget.
    Q_PROPERTY(QString allowanceFootnoteTitle READ allowanceFootnoteTitle NOTIFY changed)
    /// The rest of the line after that title (the whole line when it names no budget).
    Q_PROPERTY(QString allowanceFootnoteDetail READ allowanceFootnoteDetail NOTIFY changed)
    /// "До " + the next income's title in lower case.
    Q_PROPERTY(QString paydayTitle READ paydayTitle NOTIFY changed)
    /// Days until payday + " дн.".
    Q_PROPERTY(QString paydayDaysText READ paydayDaysText NOTIFY changed)
    /// The next income's amount.
    Q_PROPERTY(QString expectedAmountText READ expectedAmountText NOTIFY changed)

    /// "Сегодня потрачено · " + today's spending, reserve contributions left out.
    Q_PROPERTY(QString todayHeading READ todayHeading NOTIFY changed)
    /// Today's records, newest first.
    Q_PROPERTY(TodaySpendingModel *todayRecords READ todayRecords CONSTANT)
    /// The budgets running today.
    Q_PROPERTY(ActiveBudgetsModel *budgets READ budgets CONSTANT)
    /// The first five upcoming payments.
    Q_PROPERTY(UpcomingPaymentsModel *upcoming READ upcoming CONSTANT)

    /// Money free until payday after obligations and budgets.
    Q_PROPERTY(QString freeBalanceText READ freeBalanceText NOTIFY changed)
    /// The free balance is below 0 (shown in red).
    Q_PROPERTY(bool freeBalanceIsNegative READ freeBalanceIsNegative NOTIFY changed)

    /// The open spending editor, or null when no editor sheet is shown.
    Q_PROPERTY(SpendTodayViewModel *editor READ editor NOTIFY editorChanged)

public:
    /// For QML: the app's clock, calendar and settings; the store comes from `modelContext`.
    explicit HomeViewModel(QObject *parent = nullptr);
    explicit HomeViewModel(const ScreenEnvironment &env, QObject *parent = nullptr);
    ~HomeViewModel() override;

    [[nodiscard]] static HomeLabels labels() { return {}; }

    [[nodiscard]] QString allowanceText() const { return m_allowanceText; }
    [[nodiscard]] QString allowanceFootnote() const { return m_allowanceFootnoteTitle + m_allowanceFootnoteDetail; }
    [[nodiscard]] QString allowanceFootnoteTitle() const { return m_allowanceFootnoteTitle; }
    [[nodiscard]] QString allowanceFootnoteDetail() const { return m_allowanceFootnoteDetail; }
    [[nodiscard]] QString paydayTitle() const { return m_paydayTitle; }
    [[nodiscard]] QString paydayDaysText() const { return m_paydayDaysText; }
    [[nodiscard]] QString expectedAmountText() const { return m_expectedAmountText; }
    [[nodiscard]] QString todayHeading() const { return m_todayHeading; }
    [[nodiscard]] TodaySpendingModel *todayRecords() const { return m_today; }
    [[nodiscard]] ActiveBudgetsModel *budgets() const { return m_budgets; }
    [[nodiscard]] UpcomingPaymentsModel *upcoming() const { return m_upcoming; }
    [[nodiscard]] QString freeBalanceText() const { return m_freeBalanceText; }
    [[nodiscard]] bool freeBalanceIsNegative() const { return m_freeBalanceIsNegative; }
    [[nodiscard]] SpendTodayViewModel *editor() const { return m_editor.get(); }

    /// The word that tells where a spending record comes from; `taken` is the budget that took
    /// it (SpendingLedger::chargedBudget), as "из бюджета" says only of spending in the plan.
    [[nodiscard]] static QString sourceLabel(const SpendingRecord &record, const FlexibleBudget *taken);
    /// "Сегодня", "Завтра" or "Через N дн.".
    [[nodiscard]] static QString dueCaption(int daysUntil);

    /// Recomputes every figure from the store.
    Q_INVOKABLE void recompute() override;
    /// Opens the editor for a new spending dated now.
    Q_INVOKABLE void newSpending();
    /// Opens the editor for a recorded spending.
    Q_INVOKABLE void editSpending(const QString &identity);
    /// Closes the editor sheet.
    Q_INVOKABLE void closeEditor();
    /// Deletes a spending record with its links, without confirmation.
    Q_INVOKABLE void deleteRecord(const QString &identity);

signals:
    void changed();
    void editorChanged();

private:
    void leaveStore() override { closeEditor(); }
    void openEditor(const QString &identity);

    TodaySpendingModel *m_today;
    ActiveBudgetsModel *m_budgets;
    UpcomingPaymentsModel *m_upcoming;
    SheetSlot<SpendTodayViewModel> m_editor { this, &HomeViewModel::editorChanged };
    std::vector<const SpendingRecord *> m_spending; ///< the spending dated from today on, refilled by each recompute
    std::vector<const OneTimeTransaction *> m_oneTimes; ///< likewise the one-time transactions

    QString m_allowanceText;
    QString m_allowanceFootnoteTitle;
    QString m_allowanceFootnoteDetail;
    QString m_paydayTitle;
    QString m_paydayDaysText;
    QString m_expectedAmountText;
    QString m_todayHeading;
    QString m_freeBalanceText;
    bool m_freeBalanceIsNegative = false;
};

} // namespace tarvelo
