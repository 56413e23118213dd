#pragma once

#include "finance/home/CalendarMonth.h"
#include "ui/screen/StoreViewModel.h"
#include "ui/screen/SheetSlot.h"
#include "ui/screen/StoreViewModel.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace tarvelo {

class CalendarDaysModel;
class DayDetailViewModel;

/// The finance calendar tab: one month of incomes, expenses and spending as a grid of day
/// cells with the month's totals; a tap on a day opens its sheet.
class CalendarViewModel : public StoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("finance/home/CalendarDaysModel.h")
    Q_MOC_INCLUDE("finance/home/DayDetailViewModel.h")
    /// "Календарь".
    Q_PROPERTY(QString screenTitle READ screenTitle CONSTANT)
    /// "Итого за месяц".
    Q_PROPERTY(QString totalsHeading READ totalsHeading CONSTANT)
    /// "Доходы".
    Q_PROPERTY(QString incomeLabel READ incomeLabel CONSTANT)
    /// "Расходы".
    Q_PROPERTY(QString expenseLabel READ expenseLabel CONSTANT)
    /// "Баланс".
    Q_PROPERTY(QString balanceLabel READ balanceLabel CONSTANT)
    /// "Январь 2026".
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    /// The seven column headings in the order of the week.
    Q_PROPERTY(QStringList weekdaySymbols READ weekdaySymbols NOTIFY changed)
    /// The grid's slots.
    Q_PROPERTY(CalendarDaysModel *days READ days CONSTANT)
    /// The month's incomes, formatted.
    Q_PROPERTY(QString incomeText READ incomeText NOTIFY changed)
    /// The month's expenses, formatted.
    Q_PROPERTY(QString expenseText READ expenseText NOTIFY changed)
    /// Incomes minus expenses, formatted.
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
    /// The balance is below 0 (red, else green).
    Q_PROPERTY(bool balanceNegative READ balanceNegative NOTIFY changed)
    /// The open day sheet; null while none is open.
    Q_PROPERTY(DayDetailViewModel *daySheet READ daySheet NOTIFY daySheetChanged)
public:
    /// For QML: the app's clock, calendar and settings; the store comes from `modelContext`.
    explicit CalendarViewModel(QObject *parent = nullptr);
    explicit CalendarViewModel(const ScreenEnvironment &env, QObject *parent = nullptr);
    ~CalendarViewModel() override;

    [[nodiscard]] static QString screenTitle() { return QStringLiteral("Календарь"); }
    [[nodiscard]] static QString totalsHeading() { return QStringLiteral("Итого за месяц"); }
    [[nodiscard]] static QString incomeLabel() { return QStringLiteral("Доходы"); }
    [[nodiscard]] static QString expenseLabel() { return QStringLiteral("Расходы"); }
    [[nodiscard]] static QString balanceLabel() { return QStringLiteral("Баланс"); }

    [[nodiscard]] QDateTime displayedMonth() const { return m_displayedMonth; }
    [[nodiscard]] QString monthTitle() const { return m_monthTitle; }
    [[nodiscard]] QStringList weekdaySymbols() const { return m_weekdaySymbols; }
    [[nodiscard]] CalendarDaysModel *days() const { return m_days; }
    [[nodiscard]] QString incomeText() const { return m_incomeText; }
    [[nodiscard]] QString expenseText() const { return m_expenseText; }
    [[nodiscard]] QString balanceText() const { return m_balanceText; }
    [[nodiscard]] bool balanceNegative() const { return m_balanceNegative; }
    [[nodiscard]] DayDetailViewModel *daySheet() const { return m_daySheet.get(); }
    /// The events and sums of a day of the shown month, read afresh; none on a day without events.
    [[nodiscard]] std::optional<DaySummary> summaryOf(QDate day) const;

    /// Recomputes the month from the store.
    Q_INVOKABLE void recompute() override;
    /// Moves the shown month by `months` (negative: back).
    Q_INVOKABLE void shiftMonth(int months);
    /// Opens the sheet of the day `dayKey` ("yyyy-MM-dd"); again for the same day, afresh.
    Q_INVOKABLE void selectDay(const QString &dayKey);
    /// Closes the day sheet and any editor on it.
    Q_INVOKABLE void closeDaySheet();

signals:
    void changed();
    void daySheetChanged();

private:
    void leaveStore() override { closeDaySheet(); }

    CalendarDaysModel *m_days;
    SheetSlot<DayDetailViewModel> m_daySheet { this, &CalendarViewModel::daySheetChanged };
    QDateTime m_displayedMonth;
    std::vector<const SpendingRecord *> m_spending; ///< a buffer reused across recomputes

    QString m_monthTitle;
    QStringList m_weekdaySymbols;
    QString m_incomeText;
    QString m_expenseText;
    QString m_balanceText;
    bool m_balanceNegative = false;
};

} // namespace tarvelo
