/*
 * Backs the sheet of one day with three row lists that the owner fills through `setContent`. The
 * two delete methods change only the store and schedule a push; they leave the rows alone, so a
 * deleted record disappears from the sheet at the next `setContent`. Keys from the view are looked
 * up in the shown rows first. The editor lives in a slot next to the lists and always opens with
 * the sheet's own day.
 */
#include "contexts/dates/NotesDaySheetModel.h"

#include "contexts/dates/HolidayListModel.h"
#include "contexts/dates/MilestoneListModel.h"
#include "contexts/dates/NoteEventEditorModel.h"
#include "contexts/dates/NoteEventListModel.h"
#include "model/ImportantDate.h"
#include "model/NoteEvent.h"
#include "model/PushScheduler.h"
#include "model/RussianWords.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

namespace tarvelo {

NotesDaySheetModel::NotesDaySheetModel(const ScreenEnvironment &env, const QDateTime &day, const QString &editing,
                                       QObject *parent)
    : QObject(parent), m_env(env), m_day(day), m_dateText(RussianWords::longDate(env.calendar.dateOf(day))),
      m_holidays(new HolidayListModel(this)), m_dayHolidays(env, m_holidays), m_dates(new MilestoneListModel(this)),
      m_notes(new NoteEventListModel(this))
{
    // `openEditor` takes an empty key as a new note, so this check keeps a plain sheet from
    // starting one.
    if (!editing.isEmpty())
        openEditor(editing);
}

void NotesDaySheetModel::setContent(const std::vector<NoteEvent *> &notes, std::vector<HolidayOnDate> holidays,
                                    const std::vector<ImportantDate *> &dates)
{
    // One reading of the clock serves every row, so captions agree even if a minute turns
    // meanwhile.
    const QDateTime now = m_env.now();
    const Calendar &cal = m_env.calendar;
    std::vector<NoteEventRow> noteRows;
    for (const NoteEvent *note : notes)
        noteRows.push_back(NoteEventRow::of(*note, now, cal));
    m_notes->setRows(std::move(noteRows));

    std::vector<MilestoneRow> dateRows;
    for (const ImportantDate *date : dates)
        dateRows.push_back(MilestoneRow::of(*date, now, cal));
    m_dates->setRows(std::move(dateRows));

    m_dayHolidays.set(std::move(holidays));
    // Comes last: the getters behind this signal read the lists and holidays set above.
    emit changed();
}

bool NotesDaySheetModel::showsDates() const
{
    return m_dates->count() > 0;
}

bool NotesDaySheetModel::isEmpty() const
{
    // Counts notes alone, so a day with holidays or dates but no notes is still empty.
    return m_notes->count() == 0;
}

void NotesDaySheetModel::addHolidayToDates(const QString &id)
{
    m_dayHolidays.copyToDates(id);
}

void NotesDaySheetModel::deleteDate(const QString &key)
{
    // Only a key among the shown dates may delete, so a stale or foreign key does nothing.
    if (!m_env.store || !m_dates->find(key))
        return;
    ImportantDate *record = m_env.store->find<ImportantDate>(key);
    // The row may outlive its record, so the store is asked again before removing.
    if (!record || record->isDeleted())
        return;
    m_env.store->remove(record);
    m_env.pushScheduler().schedulePush(*m_env.store);
}

void NotesDaySheetModel::deleteNote(const QString &key)
{
    if (!m_env.store || !m_notes->find(key))
        return;
    NoteEvent *record = m_env.store->find<NoteEvent>(key);
    if (!record || record->isDeleted())
        return;
    m_env.store->remove(record);
    m_env.pushScheduler().schedulePush(*m_env.store);
}

void NotesDaySheetModel::openEditor(const QString &key)
{
    m_editor.open(m_env, key, m_day);
}

void NotesDaySheetModel::editNote(const QString &key)
{
    if (m_notes->find(key))
        openEditor(key);
}

void NotesDaySheetModel::addNew()
{
    openEditor({});
}

void NotesDaySheetModel::closeEditor()
{
    m_editor.close();
}

void NotesDaySheetModel::close()
{
    // Only a request: nothing is torn down here, the listener decides.
    emit closeRequested();
}

} // namespace tarvelo
