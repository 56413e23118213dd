/*
 * Edits one income, using the shared recurring form without fields of its own. The constructor
 * puts in the texts and defaults for a new income, then overwrites the form from the record if it
 * is still live. On saving, write() copies the form into that record or inserts a new income.
 */
#include "finance/plan/incomes-and-expenses/AddIncomeViewModel.h"

#include "model/Income.h"
#include "platform/store/ModelContext.h"
#include "ui/categories/CustomCategoryKind.h"
#include "ui/forms/EditorTitle.h"

namespace tarvelo {

AddIncomeViewModel::AddIncomeViewModel(const ScreenEnvironment &env, const QString &existingIdentity,
                                       QObject *parent)
    : RecurringEditorViewModel(env, parent)
{
    m_labels.mainSection = QStringLiteral("Доход");
    m_labels.namePrompt = QStringLiteral("Зарплата");
    m_labels.amountPrompt = QStringLiteral("80 000");
    m_labels.deleteButton = QStringLiteral("Удалить доход");
    m_labels.deleteQuestion = QStringLiteral("Удалить доход?");
    m_categoryKind = rawValue(CustomCategoryKind::income);
    m_categoryPresets = presets();
    // Day and category are set before the lookup so that load() can replace them; only a new
    // income keeps these values.
    m_day = 15;
    m_category = QStringLiteral("Зарплата");
    if (const Income *existing = liveRecord<Income>(m_env.store, existingIdentity)) {
        m_record = RecordRef<Record>(existing);
        AddIncomeViewModel::load(*existing);
    }
    // Chosen after the lookup, since a given identity alone does not mean editing: its record may
    // be gone.
    m_navigationTitle = isEditing() ? QStringLiteral("Изменить доход") : QStringLiteral("Новый доход");
    // The baseline must follow load(), so that it describes the form as opened and not the
    // defaults.
    m_baseline.take(form());
}

QStringList AddIncomeViewModel::presets()
{
    return tarvelo::categoryPresets(CustomCategoryKind::income);
}

void AddIncomeViewModel::load(const Record &record)
{
    // The cast is unchecked: the record must be an Income, as it is when the constructor calls
    // this.
    const auto &income = static_cast<const Income &>(record);
    loadCommon(income.title(), income.amount(), income.dayOfMonth(), income.category(), income.recurrenceRaw(),
               income.anchorDate(), income.isActive());
}

void AddIncomeViewModel::write(Record *existing, const Decimal &amount)
{
    const int dayOfMonth = storedDayOfMonth();
    // Null means a new income. The existing object is changed in place, so it keeps its identity.
    if (auto *income = static_cast<Income *>(existing)) {
        income->setTitle(trimmedTitle(m_title));
        income->setAmount(amount);
        income->setDayOfMonth(dayOfMonth);
        income->setCategory(m_category);
        income->setRecurrenceRaw(rawValue(m_recurrence));
        income->setAnchorDate(m_anchorDate);
        income->setIsActive(m_isActive);
        return;
    }
    // A new income keeps "Активен" as shown.
    m_env.store->insert(Income::create({ .title = trimmedTitle(m_title), .amount = amount, .dayOfMonth = dayOfMonth,
                                         .category = m_category, .recurrence = m_recurrence,
                                         .anchorDate = m_anchorDate, .isActive = m_isActive },
                                       m_env.now()));
}

} // namespace tarvelo
