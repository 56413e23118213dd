#pragma once

#include "finance/plan/incomes-and-expenses/RecurringEditorViewModel.h"

namespace tarvelo {

class Income;

/// The income editor ("Новый доход" / "Изменить доход").
class AddIncomeViewModel : public RecurringEditorViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the incomes list or the day sheet")
public:
    /// An editor for the income `existingIdentity`; empty (or gone): a new income.
    AddIncomeViewModel(const ScreenEnvironment &env, const QString &existingIdentity, QObject *parent = nullptr);

    /// "Зарплата", "Фриланс", "Подарки", "Инвестиции", "Другое".
    [[nodiscard]] static QStringList presets();

protected:
    void load(const Record &record) override;
    void write(Record *existing, const Decimal &amount) override;
};

} // namespace tarvelo
