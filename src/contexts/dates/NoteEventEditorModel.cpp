/*
 * Holds the form of one note, fills it from a stored note or from defaults, and writes it back to
 * the store. The constructor looks up the note, loads it and then takes a baseline, against which
 * later edits are compared. Setters ignore a value equal to the current one and otherwise emit
 * changed(). save() carries the form onto the record or inserts a new note, mirrors it into the
 * important dates when linked, and asks for a push before it requests closing. When the record has
 * vanished it writes nothing, and saveAsNew() can then store the form as a new note.
 */
#include "contexts/dates/NoteEventEditorModel.h"

#include "model/ImportantDate.h"
#include "model/NoteEvent.h"
#include "model/PushScheduler.h"
#include "platform/store/ModelContext.h"
#include "ui/forms/EditorTitle.h"

namespace tarvelo {

namespace {

// Serves a new note and a save with an empty emoji field. It equals the first quick choice, so a
// new note opens with index 0 selected.
QString fallbackEmoji()
{
    return QStringLiteral("\U0001F4DD");
}

} // namespace

QStringList NoteEventEditorModel::emojiChoices()
{
    // Built once. selectedEmojiIndex() and chooseEmoji() both use positions in this list, so its
    // order is what the indexes mean.
    static const QStringList choices {
        QStringLiteral("\U0001F4DD"), QStringLiteral("\U0001F389"), QStringLiteral("\U0001F382"),
        QStringLiteral("\U0001F381"), QStringLiteral("\u2B50\uFE0F"), QStringLiteral("\U0001F48A"),
        QStringLiteral("\u2708\uFE0F"), QStringLiteral("\U0001F4BC"),
    };
    return choices;
}

NoteEventEditorModel::NoteEventEditorModel(const ScreenEnvironment &env, const QString &existingIdentity,
                                           const QDateTime &date, QObject *parent)
    : QObject(parent), m_env(env)
{
    NoteEvent *existing = m_env.store && !existingIdentity.isEmpty() ? m_env.store->find<NoteEvent>(existingIdentity)
                                                                     : nullptr;
    // A note already deleted at opening counts as not found: the sheet starts as a new note and
    // m_record stays empty.
    if (existing && !existing->isDeleted()) {
        m_editing = true;
        m_record = RecordRef<NoteEvent>(existing);
        load(*existing);
    } else {
        m_eventDate = date.isValid() ? date : m_env.now();
        m_emoji = fallbackEmoji();
    }
    // Must come after the fields are filled, or the loaded values and defaults would themselves
    // count as changes.
    m_baseline.take(form());
}

// The order here must match the indexes in setForm(); a new editable field has to be added to both
// and to load().
QVariantList NoteEventEditorModel::form() const
{
    return { m_title, m_eventDate, m_note, m_emoji, m_isReminder, m_isYearly, m_linked };
}

void NoteEventEditorModel::setForm(const QVariantList &form)
{
    m_title = form[0].toString();
    m_eventDate = form[1].toDateTime();
    m_note = form[2].toString();
    m_emoji = form[3].toString();
    m_isReminder = form[4].toBool();
    m_isYearly = form[5].toBool();
    m_linked = form[6].toBool();
}

// Also hands the stored texts to the field helpers, which setTitle(), setNote() and setEmoji() use
// to turn typed text into the value to keep.
void NoteEventEditorModel::load(const NoteEvent &record)
{
    m_title = record.title();
    m_titleInField = TextFieldEdit(m_title);
    m_eventDate = record.date();
    m_note = record.note();
    m_noteInArea = TextAreaEdit(m_note);
    m_emoji = record.emoji();
    m_emojiInField = TextFieldEdit(m_emoji);
    m_isReminder = record.isReminder();
    m_isYearly = record.isYearly();
    m_linked = record.linkedToMilestones();
}

QString NoteEventEditorModel::navigationTitle() const
{
    return m_editing ? QStringLiteral("Редактирование") : QStringLiteral("Новое событие");
}

void NoteEventEditorModel::setTitle(const QString &typed)
{
    const QString title = m_titleInField.edited(typed);
    if (title == m_title)
        return;
    m_title = title;
    emit changed();
}

void NoteEventEditorModel::setEventDate(const QDateTime &date)
{
    if (!date.isValid() || date == m_eventDate)
        return;
    m_eventDate = date;
    emit changed();
}

QString NoteEventEditorModel::isoDate() const
{
    return m_env.calendar.dateOf(m_eventDate).toString(Qt::ISODate);
}

// Moves the day and keeps the local time with its seconds: 5 March 14:30:20 given "2026-03-08"
// becomes 8 March 14:30:20. Text that is no valid ISO date changes nothing.
void NoteEventEditorModel::setIsoDate(const QString &iso)
{
    const QDate day = QDate::fromString(iso, Qt::ISODate);
    if (!day.isValid())
        return;
    const QTime time = m_env.calendar.local(m_eventDate).time();
    setEventDate(m_env.calendar.date(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second()));
}

int NoteEventEditorModel::hour() const
{
    return m_env.calendar.local(m_eventDate).time().hour();
}

int NoteEventEditorModel::minute() const
{
    return m_env.calendar.local(m_eventDate).time().minute();
}

void NoteEventEditorModel::setTime(int hour, int minute)
{
    const QDate day = m_env.calendar.dateOf(m_eventDate);
    // Seconds become 0, so setting 14:30 on a time of 14:30:20 still counts as a change.
    setEventDate(m_env.calendar.date(day.year(), day.month(), day.day(), hour, minute, 0));
}

int NoteEventEditorModel::selectedEmojiIndex() const
{
    return int(emojiChoices().indexOf(m_emoji));
}

void NoteEventEditorModel::setEmoji(const QString &typed)
{
    const QString emoji = m_emojiInField.edited(typed);
    if (emoji == m_emoji)
        return;
    m_emoji = emoji;
    emit changed();
}

// Goes through setEmoji() like typed text; an index outside the list is ignored.
void NoteEventEditorModel::chooseEmoji(int index)
{
    const QStringList choices = emojiChoices();
    if (index >= 0 && index < choices.size())
        setEmoji(choices.at(index));
}

void NoteEventEditorModel::setNote(const QString &typed)
{
    const QString note = m_noteInArea.edited(typed);
    if (note == m_note)
        return;
    m_note = note;
    emit changed();
}

void NoteEventEditorModel::setIsReminder(bool on)
{
    if (on == m_isReminder)
        return;
    m_isReminder = on;
    emit changed();
}

void NoteEventEditorModel::setIsYearly(bool on)
{
    if (on == m_isYearly)
        return;
    m_isYearly = on;
    emit changed();
}

void NoteEventEditorModel::setLinkedToMilestones(bool on)
{
    if (on == m_linked)
        return;
    m_linked = on;
    emit changed();
}

bool NoteEventEditorModel::canSave() const
{
    return !trimmedTitle(m_title).isEmpty();
}

NoteEvent *NoteEventEditorModel::existingRecord() const
{
    return m_record.get();
}

// Needs a store, which save() has checked before calling. Titles must match exactly, including
// case, so a note saved under another title or day finds no match and adds another date.
void NoteEventEditorModel::sendToDates(const QString &title, const QString &emoji)
{
    const Calendar &cal = m_env.calendar;
    // The first date of the same title on the same day, in the store's own order, is the
    // note's; there is no stored link between them.
    for (ImportantDate *date : m_env.store->fetch<ImportantDate>()) {
        if (date->isDeleted() || date->title() != title || !cal.isSameDay(date->date(), m_eventDate))
            continue;
        // The day already matches, so this can only shift the time within it. The date's reminders
        // and recurrence stay as they are.
        date->setDate(m_eventDate);
        date->setEmoji(emoji);
        return;
    }
    // Yearly whatever the note's own repeat switch says.
    m_env.store->insert(ImportantDate::create({ .title = title,
                                                .date = m_eventDate,
                                                .emoji = emoji,
                                                .reminderOffsetsRaw = QStringLiteral("1440,0"),
                                                .recurrenceRaw = QStringLiteral("yearly"),
                                                .intervalYears = 1,
                                                .linkedHolidayId = {} },
                                              m_env.now()));
}

bool NoteEventEditorModel::save()
{
    if (trimmedTitle(m_title).isEmpty())
        return false;
    NoteEvent *record = existingRecord();
    // Checked before the unchanged case below; otherwise an untouched form of a vanished note
    // would close as if saved.
    if (m_record.vanished()) {
        m_gone = true;
        emit changed();
        return false;
    }
    // Without a store the sheet also closes and reports success, with nothing written. A new note
    // skips the comparison, so one with only a title typed is still inserted.
    if (!m_env.store || (record && !hasChanges())) {
        emit closeRequested(); // nothing changed: the note and its date stay as stored
        return true;
    }
    // The edited form is copied into the first argument before the callback's load() overwrites
    // the fields with the record's present values; setForm() then takes the combined result.
    if (record && m_baseline.rebase(form(), [&] { load(*record); return form(); }, [this](const QVariantList &f) { setForm(f); }))
        m_env.keepOverridden(*record);
    // Read again because the rebase may have replaced m_title.
    const QString title = trimmedTitle(m_title);
    if (title.isEmpty())
        return false;
    const QString emoji = m_emoji.isEmpty() ? fallbackEmoji() : m_emoji;
    if (record) {
        record->setTitle(title);
        record->setDate(m_eventDate);
        record->setNote(m_note);
        record->setEmoji(emoji);
        record->setIsReminder(m_isReminder);
        record->setIsYearly(m_isYearly);
        record->setLinkedToMilestones(m_linked);
    } else {
        m_env.store->insert(NoteEvent::create({ .title = title,
                                                .date = m_eventDate,
                                                .note = m_note,
                                                .emoji = emoji,
                                                .isReminder = m_isReminder,
                                                .isYearly = m_isYearly,
                                                .holidayId = {},
                                                .linkedToMilestones = m_linked },
                                              m_env.now()));
    }
    // Runs before the push so that one request follows both writes. Switching the link off leaves
    // an earlier date in place.
    if (m_linked)
        sendToDates(title, emoji);
    m_env.pushScheduler().schedulePush(*m_env.store);
    emit closeRequested();
    return true;
}

// Works only after a save found the record gone. Dropping the reference sends save() down its
// insert path; if a blank title stops it there, a later plain save() inserts the note.
bool NoteEventEditorModel::saveAsNew()
{
    if (!m_gone)
        return false;
    m_record = {};
    m_editing = false;
    m_gone = false;
    return save();
}

void NoteEventEditorModel::deleteNote()
{
    // With no record there is nothing to remove or push, and the sheet just closes. A record was
    // found through the store, so the store is set here.
    if (NoteEvent *record = existingRecord()) {
        m_env.store->remove(record);
        m_env.pushScheduler().schedulePush(*m_env.store);
    }
    emit closeRequested();
}

void NoteEventEditorModel::cancel()
{
    emit closeRequested();
}

} // namespace tarvelo
