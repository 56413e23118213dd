#pragma once

#include "finance/plan/incomes-and-expenses/RecurringEditorViewModel.h"
#include "ui/money/TypedAmount.h"

namespace tarvelo {

class FixedExpense;

/// The fixed-expense editor ("Новый расход" / "Изменить расход"), with the monthly reserve
/// of an expense due every half year, year or two years. The reserves list opens it too.
class AddExpenseViewModel : public RecurringEditorViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the expenses list, the reserves list or the day sheet")
    /// "Накопление" is shown: the amount reads and the recurrence allows a reserve.
    Q_PROPERTY(bool showsReserve READ showsReserve NOTIFY changed)
    /// "Откладывать ежемесячно".
    Q_PROPERTY(bool monthlyReserveEnabled READ monthlyReserveEnabled WRITE setMonthlyReserveEnabled NOTIFY changed)
    /// "Откладывать в месяц", as typed.
    Q_PROPERTY(QString monthlyReserveText READ monthlyReserveText WRITE setMonthlyReserveText NOTIFY changed)
    /// "К дате платежа накопится …", empty while the amount does not read.
    Q_PROPERTY(QString reserveNote READ reserveNote NOTIFY changed)

public:
    /// An editor for the expense `existingIdentity`; empty (or gone): a new expense.
    AddExpenseViewModel(const ScreenEnvironment &env, const QString &existingIdentity, QObject *parent = nullptr);

    /// "Жильё", "Связь", "Кредиты", "Подписки", "Страховка", "Другое".
    [[nodiscard]] static QStringList presets();

    [[nodiscard]] QString dateLabel() const override;
    /// Only an expense due every half year, year or two years is saved up for.
    [[nodiscard]] bool allowsReserve() const;
    [[nodiscard]] bool showsReserve() const { return showsAverage() && allowsReserve(); }
    [[nodiscard]] bool monthlyReserveEnabled() const { return m_reserveEnabled; }
    /// Turning it on with an empty field fills in the suggested monthly amount.
    void setMonthlyReserveEnabled(bool enabled);
    [[nodiscard]] QString monthlyReserveText() const { return m_reserveText; }
    void setMonthlyReserveText(const QString &text);
    [[nodiscard]] QString reserveNote() const;
    /// What to put aside each month for the typed amount and schedule; none while the
    /// amount does not read.
    [[nodiscard]] std::optional<Decimal> suggestedReserve() const;

protected:
    [[nodiscard]] QVariantList form() const override;
    void setForm(const QVariantList &form) override;
    void load(const Record &record) override;
    void write(Record *existing, const Decimal &amount) override;

private:
    bool m_reserveEnabled = false;
    OpenedAmount m_reserveAmount;
    QString m_reserveText;
};

} // namespace tarvelo
