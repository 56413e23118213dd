#include "finance/plan/incomes-and-expenses/RecurringEditorViewModel.h"

#include "finance/plan/incomes-and-expenses/RecurringAmounts.h"
#include "model/PushScheduler.h"
#include "platform/store/ModelContext.h"
#include "ui/forms/EditorTitle.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/money/TypedAmount.h"

#include <algorithm>

namespace tarvelo {

RecurringEditorViewModel::RecurringEditorViewModel(const ScreenEnvironment &env, QObject *parent)
    : QObject(parent), m_env(env), m_anchorDate(env.now())
{
}

RecurringEditorViewModel::~RecurringEditorViewModel() = default;

QVariantList RecurringEditorViewModel::form() const
{
    return { m_title, m_amountText, m_category, int(m_recurrence), m_day, m_anchorDate, m_isActive };
}

QStringList RecurringEditorViewModel::recurrenceLabels()
{
    return recurring::recurrenceLabels();
}

void RecurringEditorViewModel::loadCommon(const Record &record, const QString &title, const Decimal &amount,
                                          int dayOfMonth, const QString &category, const QString &recurrenceRaw,
                                          const QDateTime &anchorDate, bool isActive)
{
    m_record = RecordRef<Record>(&record);
    m_title = title;
    m_titleInField = TextFieldEdit(m_title);
    m_amount = OpenedAmount(amount);
    m_amountText = m_amount.text();
    m_day = dayOfMonth;
    m_category = category;
    m_recurrence = readRecurrence(recurrenceRaw);
    m_anchorDate = anchorDate;
    m_isActive = isActive;
}

void RecurringEditorViewModel::setTitle(const QString &typed)
{
    const QString title = m_titleInField.edited(typed);
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void RecurringEditorViewModel::setAmountText(const QString &text)
{
    if (text == m_amountText)
        return;
    m_amountText = text;
    emit changed();
}

void RecurringEditorViewModel::setCategory(const QString &category)
{
    if (category == m_category)
        return;
    m_category = category;
    emit changed();
}

void RecurringEditorViewModel::setRecurrence(Recurrence recurrence)
{
    if (recurrence == m_recurrence)
        return;
    m_recurrence = recurrence;
    emit changed();
}

void RecurringEditorViewModel::setRecurrenceIndex(int index)
{
    if (index >= 0 && index < int(allRecurrences.size()))
        setRecurrence(allRecurrences[std::size_t(index)]);
}

void RecurringEditorViewModel::setDay(int day)
{
    if (day == m_day)
        return;
    m_day = day;
    emit changed();
}

void RecurringEditorViewModel::setAnchorDate(const QDateTime &anchor)
{
    if (!anchor.isValid() || anchor == m_anchorDate)
        return;
    m_anchorDate = anchor;
    emit changed();
}

QString RecurringEditorViewModel::anchorIsoDate() const
{
    return m_env.calendar.dateOf(m_anchorDate).toString(Qt::ISODate);
}

void RecurringEditorViewModel::setAnchorIsoDate(const QString &iso)
{
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    if (date.isValid() && date != m_env.calendar.dateOf(m_anchorDate))
        setAnchorDate(m_env.calendar.startOfDay(date));
}

void RecurringEditorViewModel::setIsActive(bool active)
{
    if (active == m_isActive)
        return;
    m_isActive = active;
    emit changed();
}

std::optional<Decimal> RecurringEditorViewModel::amount() const
{
    return m_amount.read(m_amountText);
}

QString RecurringEditorViewModel::monthlyAverageText() const
{
    const auto typed = amount();
    return typed ? formatMoney(recurring::monthlyEquivalent(m_recurrence, *typed), m_env.roundMoney()) : QString();
}

QString RecurringEditorViewModel::yearlyAverageText() const
{
    const auto typed = amount();
    return typed ? formatMoney(recurring::yearlyEquivalent(m_recurrence, *typed), m_env.roundMoney()) : QString();
}

bool RecurringEditorViewModel::canSave() const
{
    return !trimmedTitle(m_title).isEmpty() && amount().has_value();
}

int RecurringEditorViewModel::storedDayOfMonth() const
{
    return m_recurrence == Recurrence::monthly ? m_day : m_env.calendar.dateOf(m_anchorDate).day();
}

bool RecurringEditorViewModel::save()
{
    const std::optional<Decimal> typed = amount();
    if (!typed || trimmedTitle(m_title).isEmpty())
        return false;
    Record *existing = m_record.get();
    // Nothing to write: the record went away meanwhile, or nothing was changed.
    if (!m_env.store || m_record.vanished() || (existing && !hasChanges())) {
        emit closeRequested();
        return true;
    }
    write(existing, *typed);
    m_env.pushScheduler().schedulePush(*m_env.store);
    emit closeRequested();
    return true;
}

void RecurringEditorViewModel::deleteRecord()
{
    if (Record *existing = m_record.get()) {
        m_env.store->remove(existing);
        // Without the push the next pull would bring the record back.
        m_env.pushScheduler().schedulePush(*m_env.store);
    }
    emit closeRequested();
}

void RecurringEditorViewModel::cancel()
{
    emit closeRequested();
}

} // namespace tarvelo
