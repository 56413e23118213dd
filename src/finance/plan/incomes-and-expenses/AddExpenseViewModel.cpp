/*
 * Edits one fixed expense, adding a monthly reserve to the form shared with incomes. The
 * constructor sets the defaults for a new expense, lets a live record overwrite them through
 * load(), and then takes the baseline. While the form is open, the switch, the typed text and the
 * recurrence are kept apart, so changing one does not clear another. write() brings them together
 * and either updates the record or inserts a new one.
 */
#include "finance/plan/incomes-and-expenses/AddExpenseViewModel.h"

#include "model/FixedExpense.h"
#include "engine/SuggestedMonthlyReserve.h"
#include "platform/store/ModelContext.h"
#include "ui/categories/CustomCategoryKind.h"
#include "ui/forms/EditorTitle.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/money/TypedAmount.h"

namespace tarvelo {

AddExpenseViewModel::AddExpenseViewModel(const ScreenEnvironment &env, const QString &existingIdentity,
                                         QObject *parent)
    : RecurringEditorViewModel(env, parent)
{
    m_labels.mainSection = QStringLiteral("Расход");
    m_labels.namePrompt = QStringLiteral("iCloud+");
    m_labels.amountPrompt = QStringLiteral("35 000");
    m_labels.deleteButton = QStringLiteral("Удалить расход");
    m_labels.deleteQuestion = QStringLiteral("Удалить расход?");
    m_categoryKind = rawValue(CustomCategoryKind::expense);
    m_categoryPresets = presets();
    // The defaults for day and category must be set before the record is looked up, because load()
    // replaces them with the stored values.
    m_day = 1;
    m_category = QStringLiteral("Подписки");
    if (const FixedExpense *existing = liveRecord<FixedExpense>(m_env.store, existingIdentity)) {
        m_record = RecordRef<Record>(existing);
        // The qualified name fixes which load() runs; during construction a virtual call could not
        // reach a further subclass anyway.
        AddExpenseViewModel::load(*existing);
    }
    m_navigationTitle = isEditing() ? QStringLiteral("Изменить расход") : QStringLiteral("Новый расход");
    // Taken last so that the baseline holds the loaded values, reserve included. Taken before
    // load(), it would describe the blank form instead.
    m_baseline.take(form());
}

QVariantList AddExpenseViewModel::form() const
{
    // The reserve fields follow the base entries, and setForm() reads them back at 7 and 8. The
    // base form must therefore have exactly seven entries; adding one there means moving both
    // indexes.
    return RecurringEditorViewModel::form() + QVariantList { m_reserveEnabled, m_reserveText };
}

void AddExpenseViewModel::setForm(const QVariantList &form)
{
    RecurringEditorViewModel::setForm(form);
    m_reserveEnabled = form[7].toBool();
    m_reserveText = form[8].toString();
}

void AddExpenseViewModel::load(const Record &record)
{
    // The cast is unchecked, so callers must pass a FixedExpense.
    const auto &expense = static_cast<const FixedExpense &>(record);
    loadCommon(expense.title(), expense.amount(), expense.dayOfMonth(), expense.category(), expense.recurrenceRaw(),
               expense.anchorDate(), expense.isActive());
    m_reserveEnabled = expense.monthlyReserveEnabled();
    // The opened amount is kept as well as its text, because write() reads the edited text back
    // through this same object.
    m_reserveAmount = OpenedAmount(expense.monthlyReserveAmount());
    m_reserveText = m_reserveAmount.text();
}

QStringList AddExpenseViewModel::presets()
{
    return tarvelo::categoryPresets(CustomCategoryKind::expense);
}

QString AddExpenseViewModel::dateLabel() const
{
    return m_recurrence == Recurrence::once ? QStringLiteral("Дата") : QStringLiteral("Дата платежа");
}

bool AddExpenseViewModel::allowsReserve() const
{
    // Decides both whether the reserve block can show and whether write() may store the flag as
    // on.
    return m_recurrence == Recurrence::every6Months || m_recurrence == Recurrence::yearly
        || m_recurrence == Recurrence::every2Years;
}

void AddExpenseViewModel::setMonthlyReserveEnabled(bool enabled)
{
    if (enabled == m_reserveEnabled)
        return;
    m_reserveEnabled = enabled;
    // The suggestion fills an empty field only; a typed amount is never replaced.
    if (enabled && m_reserveText.isEmpty())
        if (const auto suggested = suggestedReserve())
            m_reserveText = formatMoneyForEditing(*suggested);
    emit changed();
}

void AddExpenseViewModel::setMonthlyReserveText(const QString &text)
{
    if (text == m_reserveText)
        return;
    m_reserveText = text;
    emit changed();
}

QString AddExpenseViewModel::reserveNote() const
{
    // The note quotes the whole expense amount, not the monthly reserve multiplied by the months
    // left.
    const auto typed = amount();
    return typed ? QStringLiteral("К дате платежа накопится ") + formatMoney(*typed, m_env.roundMoney()) : QString();
}

std::optional<Decimal> AddExpenseViewModel::suggestedReserve() const
{
    const auto typed = amount();
    if (!typed)
        return std::nullopt;
    // Uses the day and anchor date as they stand in the form, so the suggestion follows unsaved
    // edits. It is computed on request and does not alter the reserve text by itself.
    return suggestedMonthlyReserve(*typed, m_recurrence, m_day, m_anchorDate, m_env.calendar, m_env.now());
}

void AddExpenseViewModel::write(Record *existing, const Decimal &amount)
{
    const int dayOfMonth = storedDayOfMonth();
    // The switch may still be on from an earlier recurrence. Going from yearly to monthly with 3
    // 000 typed stores the flag as false but keeps the 3 000.
    const bool reserveFlag = m_reserveEnabled && allowsReserve();
    // The amount follows the switch alone, so one typed before a change to monthly stays.
    const std::optional<Decimal> reserveAmount = m_reserveEnabled ? m_reserveAmount.read(m_reserveText) : std::nullopt;
    // A null record stays null through the cast and leads to the insert below.
    if (auto *expense = static_cast<FixedExpense *>(existing)) {
        expense->setTitle(trimmedTitle(m_title));
        expense->setAmount(amount);
        expense->setDayOfMonth(dayOfMonth);
        expense->setCategory(m_category);
        expense->setRecurrenceRaw(rawValue(m_recurrence));
        expense->setAnchorDate(m_anchorDate);
        expense->setIsActive(m_isActive);
        expense->setMonthlyReserveEnabled(reserveFlag);
        // With the switch off this is nullopt, so saving clears an amount stored earlier.
        expense->setMonthlyReserveAmount(reserveAmount);
        return;
    }
    // A new expense keeps "Активен" as shown.
    m_env.store->insert(FixedExpense::create({ .title = trimmedTitle(m_title), .amount = amount,
                                               .dayOfMonth = dayOfMonth, .category = m_category,
                                               .recurrence = m_recurrence, .anchorDate = m_anchorDate,
                                               .isActive = m_isActive, .monthlyReserveEnabled = reserveFlag,
                                               .monthlyReserveAmount = reserveAmount },
                                             m_env.now()));
}

} // namespace tarvelo
