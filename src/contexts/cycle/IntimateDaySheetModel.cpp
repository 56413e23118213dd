/*
 * Holds the form that adds an entry to a day and passes the user's requests on as signals. The
 * owner fills it through setContent, which can run again after each change without resetting the
 * chosen type. The baseline that hasChanges compares with is retaken on construction, on the first
 * setContent and after add.
 */
#include "contexts/cycle/IntimateDaySheetModel.h"

#include "contexts/cycle/IntimateEntryListModel.h"
#include "model/RussianWords.h"
#include "platform/Calendar.h"
#include "ui/screen/TextStart.h"

namespace tarvelo {

namespace {

/// What an entry stores when the user has no type at all.
const QString fallbackTypeId = QStringLiteral("entry");

} // namespace

IntimateDaySheetModel::IntimateDaySheetModel(const QDateTime &day, const QDateTime &now, const Calendar &calendar,
                                             QObject *parent)
    : QObject(parent), m_day(day), m_dateText(RussianWords::longDate(calendar.dateOf(day))),
      m_entries(new IntimateEntryListModel(this))
{
    const QDateTime local = calendar.local(now);
    m_hour = local.time().hour();
    m_minute = local.time().minute();
    // Taken once the time is set, so the opening time does not count as a change.
    m_baseline.take(form());
}

IntimateDaySheetModel::~IntimateDaySheetModel() = default;

void IntimateDaySheetModel::setContent(std::vector<IntimateEntryRow> rows, const QList<IntimateTypeItem> &types)
{
    m_entries->setRows(std::move(rows));
    m_types = types;
    // Later calls keep the chosen id even if the new types lack it; typeIndex then gives -1.
    if (!m_typeChosen) {
        m_typeId = types.isEmpty() ? QString() : types.first().id;
        m_typeChosen = true;
        m_baseline.take(form());
    }
    emit changed();
}

bool IntimateDaySheetModel::isEmpty() const
{
    return m_entries->count() == 0;
}

QStringList IntimateDaySheetModel::typeNames() const
{
    QStringList names;
    for (const IntimateTypeItem &type : m_types)
        names << textStart(type.name);
    return names;
}

int IntimateDaySheetModel::typeIndex() const
{
    for (int i = 0; i < m_types.size(); ++i)
        if (m_types[i].id == m_typeId)
            return i;
    return -1;
}

void IntimateDaySheetModel::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    emit changed();
}

void IntimateDaySheetModel::chooseType(int index)
{
    if (index < 0 || index >= m_types.size())
        return;
    m_typeId = m_types[index].id;
    emit changed();
}

void IntimateDaySheetModel::setTime(int hour, int minute)
{
    // An out-of-range part rejects the whole time: 24:00 changes neither hour nor minute.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    m_hour = hour;
    m_minute = minute;
    emit changed();
}

void IntimateDaySheetModel::add()
{
    // The id is empty if the first setContent had no types; types that came later then supply
    // their first.
    const QString type = !m_typeId.isEmpty() ? m_typeId : !m_types.isEmpty() ? m_types.first().id : fallbackTypeId;
    // The signal carries m_note by reference, so the note must be cleared only after the emit.
    emit addRequested(m_hour, m_minute, type, m_note);
    m_note.clear();
    // What was added is no longer at stake; the type and time stay for the next entry.
    m_baseline.take(form());
    emit changed();
}

void IntimateDaySheetModel::deleteEntry(const QString &key)
{
    emit deleteRequested(key);
}

void IntimateDaySheetModel::close()
{
    emit closeRequested();
}

} // namespace tarvelo
