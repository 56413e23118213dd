#pragma once

#include "finance/home/OverviewLabels.h"
#include "ui/screen/StoreViewModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarvelo {

class BreakdownModel;
class CategoryTotalsModel;
class OneTimeTransaction;
class SpendingRecord;

/// Figures of the finance overview tab: the month's or the year's summary with its forecast
/// and breakdowns, and this week's pulse. Read-only; recomputed whenever a record kind or a
/// setting it reads changes.
class OverviewViewModel : public StoreViewModel {
    Q_OBJECT
    Q_MOC_INCLUDE("finance/home/OverviewModels.h")
    QML_ELEMENT
    /// Fixed labels of the screen.
    Q_PROPERTY(tarvelo::OverviewLabels labels READ labels CONSTANT)
    /// "month" or "year"; a new screen starts on the month.
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY changed)

    /// The week pulse card is shown.
    Q_PROPERTY(bool showsPulse READ showsPulse NOTIFY changed)
    /// "Потрачено" this week.
    Q_PROPERTY(QString pulseSpentText READ pulseSpentText NOTIFY changed)
    /// "План из бюджетов".
    Q_PROPERTY(QString pulsePlanText READ pulsePlanText NOTIFY changed)
    /// The pulse bar is shown (the plan is above 0).
    Q_PROPERTY(bool pulseShowsBar READ pulseShowsBar NOTIFY changed)
    /// Household spending over the plan; not clamped.
    Q_PROPERTY(double pulseFraction READ pulseFraction NOTIFY changed)
    /// Household spending is above the plan (red bar).
    Q_PROPERTY(bool pulseIsOver READ pulseIsOver NOTIFY changed)
    /// "Бытовые: X"; empty when there is none.
    Q_PROPERTY(QString householdLine READ householdLine NOTIFY changed)
    /// "Рассрочка: X"; empty when there is none.
    Q_PROPERTY(QString installmentLine READ installmentLine NOTIFY changed)
    /// How the plan is made.
    Q_PROPERTY(QString pulseNote READ pulseNote NOTIFY changed)

    /// "Получено".
    Q_PROPERTY(QString receivedText READ receivedText NOTIFY changed)
    /// "ещё X" or "всё получено".
    Q_PROPERTY(QString receivedSubtitle READ receivedSubtitle NOTIFY changed)
    /// "Потрачено": fixed payments made plus actual spending.
    Q_PROPERTY(QString spentSoFarText READ spentSoFarText NOTIFY changed)
    /// "На руках".
    Q_PROPERTY(QString onHandText READ onHandText NOTIFY changed)
    Q_PROPERTY(bool onHandIsNegative READ onHandIsNegative NOTIFY changed)
    /// "с начала месяца" / "с начала года".
    Q_PROPERTY(QString onHandCaption READ onHandCaption NOTIFY changed)

    /// The forecast card is shown.
    Q_PROPERTY(bool showsForecast READ showsForecast NOTIFY changed)
    /// "Прогноз к концу месяца" / "... года".
    Q_PROPERTY(QString forecastTitle READ forecastTitle NOTIFY changed)
    /// "Доходы": every income of the period.
    Q_PROPERTY(QString forecastIncomeText READ forecastIncomeText NOTIFY changed)
    /// "Расходы": made and upcoming.
    Q_PROPERTY(QString forecastExpenseText READ forecastExpenseText NOTIFY changed)
    /// "Впереди плановых: X"; empty when nothing is upcoming.
    Q_PROPERTY(QString upcomingLine READ upcomingLine NOTIFY changed)
    /// "Останется".
    Q_PROPERTY(QString forecastLeftText READ forecastLeftText NOTIFY changed)
    Q_PROPERTY(bool forecastLeftIsNegative READ forecastLeftIsNegative NOTIFY changed)


    /// "Заложено" of the period's budgets.
    Q_PROPERTY(QString budgetAllocatedText READ budgetAllocatedText NOTIFY changed)
    /// "Потрачено" of the period's budgets.
    Q_PROPERTY(QString budgetSpentText READ budgetSpentText NOTIFY changed)
    Q_PROPERTY(bool budgetShowsBar READ budgetShowsBar NOTIFY changed)
    Q_PROPERTY(double budgetFraction READ budgetFraction NOTIFY changed)

    /// "Из чего складываются расходы": the five lines, zero amounts included.
    Q_PROPERTY(BreakdownModel *breakdown READ breakdown CONSTANT)
    /// "Фактические траты", largest first.
    Q_PROPERTY(CategoryTotalsModel *categories READ categories CONSTANT)
    /// There is spending in the period: the categories block is shown.
    Q_PROPERTY(bool showsCategories READ showsCategories NOTIFY changed)


public:
    explicit OverviewViewModel(QObject *parent = nullptr);
    explicit OverviewViewModel(const ScreenEnvironment &env, QObject *parent = nullptr);
    ~OverviewViewModel() override;

    [[nodiscard]] static OverviewLabels labels() { return {}; }
    [[nodiscard]] QString period() const;
    void setPeriod(const QString &period);

    // clang-format off
    [[nodiscard]] bool showsPulse() const { return m.showsPulse; }
    [[nodiscard]] QString pulseSpentText() const { return m.pulseSpentText; }
    [[nodiscard]] QString pulsePlanText() const { return m.pulsePlanText; }
    [[nodiscard]] bool pulseShowsBar() const { return m.pulseShowsBar; }
    [[nodiscard]] double pulseFraction() const { return m.pulseFraction; }
    [[nodiscard]] bool pulseIsOver() const { return m.pulseIsOver; }
    [[nodiscard]] QString householdLine() const { return m.householdLine; }
    [[nodiscard]] QString installmentLine() const { return m.installmentLine; }
    [[nodiscard]] QString pulseNote() const { return m.pulseNote; }
    [[nodiscard]] QString receivedText() const { return m.receivedText; }
    [[nodiscard]] QString receivedSubtitle() const { return m.receivedSubtitle; }
    [[nodiscard]] QString spentSoFarText() const { return m.spentSoFarText; }
    [[nodiscard]] QString onHandText() const { return m.onHandText; }
    [[nodiscard]] bool onHandIsNegative() const { return m.onHandIsNegative; }
    [[nodiscard]] QString onHandCaption() const { return m.onHandCaption; }
    [[nodiscard]] bool showsForecast() const { return m.showsForecast; }
    [[nodiscard]] QString forecastTitle() const { return m.forecastTitle; }
    [[nodiscard]] QString forecastIncomeText() const { return m.forecastIncomeText; }
    [[nodiscard]] QString forecastExpenseText() const { return m.forecastExpenseText; }
    [[nodiscard]] QString upcomingLine() const { return m.upcomingLine; }
    [[nodiscard]] QString forecastLeftText() const { return m.forecastLeftText; }
    [[nodiscard]] bool forecastLeftIsNegative() const { return m.forecastLeftIsNegative; }
    [[nodiscard]] QString budgetAllocatedText() const { return m.budgetAllocatedText; }
    [[nodiscard]] QString budgetSpentText() const { return m.budgetSpentText; }
    [[nodiscard]] bool budgetShowsBar() const { return m.budgetShowsBar; }
    [[nodiscard]] double budgetFraction() const { return m.budgetFraction; }
    [[nodiscard]] BreakdownModel *breakdown() const { return m_breakdown; }
    [[nodiscard]] CategoryTotalsModel *categories() const { return m_categories; }
    [[nodiscard]] bool showsCategories() const;
    // clang-format on

    /// Recomputes every figure from the store.
    Q_INVOKABLE void recompute() override;

signals:
    void changed();

private:
    struct Figures {
        bool showsPulse = true;
        QString pulseSpentText, pulsePlanText;
        bool pulseShowsBar = false;
        double pulseFraction = 0;
        bool pulseIsOver = false;
        QString householdLine, installmentLine, pulseNote;
        QString receivedText, receivedSubtitle, spentSoFarText, onHandText;
        bool onHandIsNegative = false;
        QString onHandCaption;
        bool showsForecast = true;
        QString forecastTitle, forecastIncomeText, forecastExpenseText, upcomingLine, forecastLeftText;
        bool forecastLeftIsNegative = false;
        QString budgetAllocatedText, budgetSpentText;
        bool budgetShowsBar = false;
        double budgetFraction = 0;
    };

    BreakdownModel *m_breakdown;
    CategoryTotalsModel *m_categories;
    bool m_year = false;
    Figures m;
    std::vector<const SpendingRecord *> m_spending; ///< the spending the figures read, refilled by each recompute
    std::vector<const OneTimeTransaction *> m_oneTimes; ///< likewise the one-time transactions
    std::vector<const SpendingRecord *> m_older; ///< likewise the spending before those, for the reserve contributions
};

} // namespace tarvelo
