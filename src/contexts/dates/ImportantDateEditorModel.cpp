/*
 * Holds the editable form of one date, new or stored, and writes it to the store on request. The
 * constructor fills the fields from a record or from defaults and then takes a baseline; setters
 * change fields and emit changed(), and save() compares, merges with the stored record and writes.
 * The store stays untouched until save(), stopTimer(), restartTimer() or deleteDate(), and those
 * writes end in finishWrite(), which schedules the push and asks to close.
 */
#include "contexts/dates/ImportantDateEditorModel.h"

#include "model/ImportantDate.h"
#include "model/PushScheduler.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/DatesSettings.h"
#include "platform/store/ModelContext.h"
#include "ui/forms/EditorTitle.h"

#include <algorithm>

namespace tarvelo {

QVariant ReminderToggleListModel::value(const ReminderToggleRow &row, int role) const
{
    switch (Role(role)) {
    case Label: return row.label;
    case Minutes: return row.minutes;
    case On: return row.on;
    }
    return {};
}

const std::vector<std::pair<int, QString>> &ImportantDateEditorModel::reminderChoices()
{
    // A month is a fixed 30 days here, not a calendar month.
    static const std::vector<std::pair<int, QString>> choices {
        { 43200, QStringLiteral("За месяц") },  { 10080, QStringLiteral("За неделю") },
        { 1440, QStringLiteral("За день") },    { 120, QStringLiteral("За 2 часа") },
        { 0, QStringLiteral("В момент события") },
    };
    return choices;
}

QDateTime ImportantDateEditorModel::newDateStart(const QDateTime &initial, const Calendar &calendar)
{
    const QDateTime local = calendar.local(initial);
    // Midnight is taken as a day given without a time and moves to 9:00; 00:01 or 14:30 stays.
    // Seconds are not looked at, so 00:00:30 moves too.
    if (local.time().hour() != 0 || local.time().minute() != 0)
        return initial;
    const QDate day = local.date();
    const QDateTime nine = calendar.date(day.year(), day.month(), day.day(), 9, 0, 0);
    return nine.isValid() ? nine : initial;
}

ImportantDateEditorModel::ImportantDateEditorModel(const ScreenEnvironment &env, const QString &existingIdentity,
                                                   const QDateTime &initialDate, QObject *parent)
    : QObject(parent), m_env(env), m_reminders(new ReminderToggleListModel(this))
{
    ImportantDate *existing = m_env.store && !existingIdentity.isEmpty()
        ? m_env.store->find<ImportantDate>(existingIdentity)
        : nullptr;
    // A record that is not found or is deleted leaves the form in its new-date state, filled from
    // the defaults.
    if (existing && !existing->isDeleted()) {
        m_editing = true;
        m_ended = existing->isEnded();
        m_record = RecordRef<ImportantDate>(existing);
        load(*existing);
    } else {
        m_date = newDateStart(initialDate, m_env.calendar);
        m_emoji = QStringLiteral("\u2B50\uFE0F");
        for (int minutes : m_env.settingsStore().dates().milestoneReminderOffsets())
            m_offsets.insert(minutes);
    }
    refreshReminders();
    // Taken last, so the values filled in above count as the starting point and not as edits.
    m_baseline.take(form());
}

QVariantList ImportantDateEditorModel::form() const
{
    // setForm() reads these entries by position, so both must keep the same order. The set yields
    // the offsets in rising order, so switching a reminder off and on again gives an equal list.
    QVariantList offsets;
    for (qint64 minutes : m_offsets)
        offsets.append(minutes);
    return { m_title, m_date, m_emoji, offsets, int(m_recurrence), m_intervalYears };
}

QString ImportantDateEditorModel::navigationTitle() const
{
    return m_editing ? QStringLiteral("Изменить") : QStringLiteral("Важная дата");
}

QString ImportantDateEditorModel::confirmText() const
{
    return m_editing ? QStringLiteral("Сохранить") : QStringLiteral("Добавить");
}

void ImportantDateEditorModel::setTitle(const QString &typed)
{
    const QString title = m_titleInField.edited(typed);
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void ImportantDateEditorModel::setEmoji(const QString &typed)
{
    const QString emoji = m_emojiInField.edited(typed);
    if (emoji == m_emoji)
        return;
    m_emoji = emoji;
    emit changed();
}

void ImportantDateEditorModel::setDate(const QDateTime &date)
{
    // setIsoDate() and setTime() rely on this check: a day and time the calendar cannot build
    // leaves m_date at its last value.
    if (!date.isValid() || date == m_date)
        return;
    m_date = date;
    emit changed();
}

QString ImportantDateEditorModel::isoDate() const
{
    return m_env.calendar.dateOf(m_date).toString(Qt::ISODate);
}

void ImportantDateEditorModel::setIsoDate(const QString &iso)
{
    const QDate day = QDate::fromString(iso, Qt::ISODate);
    if (!day.isValid())
        return;
    // Keeps the time of day, so a date at 14:30 moved to another day stays at 14:30.
    const QTime time = m_env.calendar.local(m_date).time();
    setDate(m_env.calendar.date(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second()));
}

int ImportantDateEditorModel::hour() const
{
    return m_env.calendar.local(m_date).time().hour();
}

int ImportantDateEditorModel::minute() const
{
    return m_env.calendar.local(m_date).time().minute();
}

void ImportantDateEditorModel::setTime(int hour, int minute)
{
    const QDate day = m_env.calendar.dateOf(m_date);
    setDate(m_env.calendar.date(day.year(), day.month(), day.day(), hour, minute, 0));
}

QStringList ImportantDateEditorModel::recurrenceChoices()
{
    QStringList out;
    for (MilestoneRecurrence r : allMilestoneRecurrences)
        out << tarvelo::title(r);
    return out;
}

void ImportantDateEditorModel::setRecurrence(MilestoneRecurrence recurrence)
{
    if (recurrence == m_recurrence)
        return;
    m_recurrence = recurrence;
    emit changed();
}

int ImportantDateEditorModel::recurrenceIndex() const
{
    // A value not in the list gives the list's size, an index setRecurrenceIndex() ignores.
    return int(std::find(allMilestoneRecurrences.begin(), allMilestoneRecurrences.end(), m_recurrence)
               - allMilestoneRecurrences.begin());
}

void ImportantDateEditorModel::setRecurrenceIndex(int index)
{
    if (index >= 0 && index < int(allMilestoneRecurrences.size()))
        setRecurrence(allMilestoneRecurrences[std::size_t(index)]);
}

void ImportantDateEditorModel::setIntervalYears(int years)
{
    // Clamped before the comparison: 0 becomes 1 and 250 becomes 100.
    years = std::clamp(years, 1, 100);
    if (years == m_intervalYears)
        return;
    m_intervalYears = years;
    emit changed();
}

QString ImportantDateEditorModel::intervalText() const
{
    // The number goes in as it is, without agreeing the word that follows.
    return QStringLiteral("Каждые %1 лет").arg(m_intervalYears);
}

bool ImportantDateEditorModel::canSave() const
{
    return !trimmedTitle(m_title).isEmpty();
}

void ImportantDateEditorModel::setReminder(int minutes, bool on)
{
    // insert() and erase() report whether the set changed, so giving a reminder the state it
    // already has emits nothing.
    const bool changedSet = on ? m_offsets.insert(minutes).second : m_offsets.erase(minutes) > 0;
    if (!changedSet)
        return;
    refreshReminders();
    emit changed();
}

void ImportantDateEditorModel::refreshReminders()
{
    // Offsets outside the fixed choices get no row but stay in m_offsets, so save() writes them
    // back.
    std::vector<ReminderToggleRow> rows;
    for (const auto &[minutes, label] : reminderChoices())
        rows.push_back({ QString::number(minutes), label, minutes, m_offsets.count(minutes) > 0 });
    m_reminders->setRows(std::move(rows));
}

void ImportantDateEditorModel::setForm(const QVariantList &form)
{
    // The inverse of form(). The indexes are not checked, so the list must hold all six entries;
    // no signal is emitted.
    m_title = form[0].toString();
    m_date = form[1].toDateTime();
    m_emoji = form[2].toString();
    m_offsets.clear();
    for (const QVariant &minutes : form[3].toList())
        m_offsets.insert(minutes.toLongLong());
    m_recurrence = static_cast<MilestoneRecurrence>(form[4].toInt());
    m_intervalYears = form[5].toInt();
}

void ImportantDateEditorModel::load(const ImportantDate &record)
{
    m_title = record.title();
    m_titleInField = TextFieldEdit(m_title);
    m_date = record.date();
    m_emoji = record.emoji();
    m_emojiInField = TextFieldEdit(m_emoji);
    m_intervalYears = record.intervalYears();
    const std::vector<qint64> stored = record.reminderOffsets();
    m_offsets = std::set<qint64>(stored.begin(), stored.end());
    m_recurrence = readMilestoneRecurrence(record.recurrenceRaw());
}

ImportantDate *ImportantDateEditorModel::existingRecord() const
{
    return m_record.get();
}

void ImportantDateEditorModel::finishWrite()
{
    // Dereferences the store, so callers must have one: save() returns earlier without it, and the
    // others come here with a record found through it.
    m_env.pushScheduler().schedulePush(*m_env.store);
    emit closeRequested();
}

bool ImportantDateEditorModel::save()
{
    if (trimmedTitle(m_title).isEmpty())
        return false;
    ImportantDate *record = existingRecord();
    // Tells a date whose record has gone from a new one that never had a record. The form stays
    // open, and m_gone opens the way to saveAsNew().
    if (m_record.vanished()) {
        m_gone = true;
        emit changed();
        return false;
    }
    // The shortcut for no edits needs a record: a new date still has to be written.
    if (!m_env.store || (record && !hasChanges())) {
        emit closeRequested(); // nothing changed: the date stays as stored
        return true;
    }
    // form() is evaluated before the call, so the user's values are captured before load()
    // overwrites the fields with the record's current ones; setForm() is how the merge puts values
    // back.
    if (record && m_baseline.rebase(form(), [&] { load(*record); return form(); }, [this](const QVariantList &f) { setForm(f); }))
        m_env.keepOverridden(*record);
    // Read again because the merge may have replaced the title that was checked at the start.
    const QString title = trimmedTitle(m_title);
    if (title.isEmpty())
        return false;
    const QString emoji = m_emoji.isEmpty() ? QStringLiteral("\u2B50\uFE0F") : m_emoji;
    // Reversed to run from the earliest reminder to the latest: 0, 120, 1440 is handed over as
    // 1440, 120, 0.
    const std::vector<qint64> offsets(m_offsets.rbegin(), m_offsets.rend());
    if (record) {
        record->setTitle(title);
        record->setDate(m_date);
        record->setEmoji(emoji);
        record->setReminderOffsets(offsets);
        record->setRecurrenceRaw(rawValue(m_recurrence));
        record->setIntervalYears(m_intervalYears);
    } else {
        auto created = ImportantDate::create({ .title = title,
                                               .date = m_date,
                                               .emoji = emoji,
                                               .recurrenceRaw = rawValue(m_recurrence),
                                               .intervalYears = std::max(1, m_intervalYears),
                                               .linkedHolidayId = {} },
                                             m_env.now());
        // Must come before the insert, which moves the record away.
        created->setReminderOffsets(offsets);
        m_env.store->insert(std::move(created));
    }
    finishWrite();
    return true;
}

bool ImportantDateEditorModel::saveAsNew()
{
    if (!m_gone)
        return false;
    // With the reference cleared, save() no longer sees a vanished record and takes the branch
    // that creates one.
    m_record = {};
    m_editing = false;
    m_gone = false;
    return save();
}

void ImportantDateEditorModel::stopTimer()
{
    // Acts on the stored record straight away; edits in the form are not saved with it.
    if (ImportantDate *record = existingRecord()) {
        record->markEnded(m_env.now());
        finishWrite();
        return;
    }
    emit closeRequested();
}

void ImportantDateEditorModel::restartTimer()
{
    if (ImportantDate *record = existingRecord()) {
        record->resume();
        finishWrite();
        return;
    }
    emit closeRequested();
}

void ImportantDateEditorModel::deleteDate()
{
    if (ImportantDate *record = existingRecord()) {
        m_env.store->remove(record);
        finishWrite();
        return;
    }
    emit closeRequested();
}

void ImportantDateEditorModel::cancel()
{
    // Nothing to undo: edits live in the fields until save().
    emit closeRequested();
}

} // namespace tarvelo
