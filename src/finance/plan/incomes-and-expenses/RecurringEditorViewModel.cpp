/*
 * Holds the editable copy of a recurring record and carries it back to the store on save. The
 * setters emit changed() when a value really differs, and the averages, canSave and hasChanges
 * refresh on that one signal. form() and setForm() pack and unpack the fields so that m_baseline
 * can compare them and merge them with a record that changed while the sheet was open. load() and
 * write() come from the derived editor, which must take the baseline after loading.
 */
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

// The positions are shared with setForm(), which reads them by index, from 0 for the title to 6
// for the active flag. A derived editor's own values have to follow from index 7.
QVariantList RecurringEditorViewModel::form() const
{
    return { m_title, m_amountText, m_category, int(m_recurrence), m_day, m_anchorDate, m_isActive };
}

QStringList RecurringEditorViewModel::recurrenceLabels()
{
    return recurring::recurrenceLabels();
}

// Restores the form values without emitting changed(). m_amount and m_titleInField stay as the
// last load left them, so amount() reads the restored text against the latest loaded amount.
void RecurringEditorViewModel::setForm(const QVariantList &form)
{
    m_title = form[0].toString();
    m_amountText = form[1].toString();
    m_category = form[2].toString();
    m_recurrence = static_cast<Recurrence>(form[3].toInt());
    m_day = form[4].toInt();
    m_anchorDate = form[5].toDateTime();
    m_isActive = form[6].toBool();
}

void RecurringEditorViewModel::loadCommon(const QString &title, const Decimal &amount, int dayOfMonth,
                                          const QString &category, const QString &recurrenceRaw,
                                          const QDateTime &anchorDate, bool isActive)
{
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
    // An index outside allRecurrences is ignored, such as the -1 of a selector with nothing
    // chosen.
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
    // The same day is left alone so that the anchor keeps its time: with 5 March 14:30 stored,
    // picking 5 March changes nothing, while 6 March gives the start of that day.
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
    // With 31 in the day menu and an anchor on 5 March, monthly stores 31 and the other
    // recurrences store 5.
    return m_recurrence == Recurrence::monthly ? m_day : m_env.calendar.dateOf(m_anchorDate).day();
}

bool RecurringEditorViewModel::save()
{
    if (!amount() || trimmedTitle(m_title).isEmpty())
        return false;
    Record *existing = m_record.get();
    // Tested before the unchanged check, so even an untouched form reports a deleted record
    // instead of closing.
    if (m_record.vanished()) {
        m_gone = true;
        emit changed();
        return false;
    }
    // Nothing to write: nothing was changed.
    if (!m_env.store || (existing && !hasChanges())) {
        emit closeRequested();
        return true;
    }
    // The first form() is evaluated before rebase() runs, so it captures the user's values before
    // load() overwrites the members. keepOverridden() gets the record before write() changes it.
    if (existing
        && m_baseline.rebase(form(), [&] { load(*existing); return form(); }, [this](const QVariantList &f) { setForm(f); }))
        m_env.keepOverridden(*existing);
    // Read again because the merge may have replaced both the text and the m_amount it is read
    // through.
    const std::optional<Decimal> typed = amount();
    if (!typed)
        return false;
    write(existing, *typed);
    m_env.pushScheduler().schedulePush(*m_env.store);
    emit closeRequested();
    return true;
}

bool RecurringEditorViewModel::saveAsNew()
{
    if (!m_gone)
        return false;
    // With the reference cleared, save() finds no existing record, skips the merge and passes null
    // to write().
    m_record = {};
    m_gone = false;
    return save();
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
