/*
 * Fills the sheet for one day and passes the user's choices on. setContent() turns the caller's
 * records into rows at a single moment and keeps no pointer to them, so it has to run again
 * whenever the dates change. Copying a holiday is handled here, while editing, adding and deleting
 * leave as signals for the owner to answer.
 */
#include "contexts/dates/MilestoneDaySheetModel.h"

#include "contexts/dates/HolidayListModel.h"
#include "contexts/dates/MilestoneListModel.h"
#include "model/ImportantDate.h"
#include "model/PushScheduler.h"
#include "model/RussianWords.h"
#include "platform/store/ModelContext.h"

namespace tarvelo {

MilestoneDaySheetModel::MilestoneDaySheetModel(const ScreenEnvironment &env, QObject *parent)
    : QObject(parent), m_env(env), m_holidays(new HolidayListModel(this)), m_dayHolidays(env, m_holidays),
      m_events(new MilestoneListModel(this))
{
}

void MilestoneDaySheetModel::setContent(const QDateTime &day, const std::vector<ImportantDate *> &events,
                                        std::vector<HolidayOnDate> holidays)
{
    m_day = day;
    m_dateText = RussianWords::longDate(m_env.calendar.dateOf(day));
    const QDateTime now = m_env.now();
    std::vector<MilestoneRow> eventRows;
    for (const ImportantDate *date : events)
        eventRows.push_back(MilestoneRow::of(*date, now, m_env.calendar));
    m_events->setRows(std::move(eventRows));
    m_dayHolidays.set(std::move(holidays));
    emit changed();
}

// Holidays do not count: a day with two holidays and no dates is still empty.
bool MilestoneDaySheetModel::isEmpty() const
{
    return m_events->count() == 0;
}

void MilestoneDaySheetModel::addHoliday(const QString &id)
{
    m_dayHolidays.copyToDates(id);
}

void MilestoneDaySheetModel::edit(const QString &key)
{
    // A key that is no longer among the rows is dropped.
    if (m_events->find(key))
        emit editRequested(key);
}

void MilestoneDaySheetModel::addNew()
{
    emit addNewRequested();
}

void MilestoneDaySheetModel::remove(const QString &key)
{
    if (m_events->find(key))
        emit deleteRequested(key);
}

void MilestoneDaySheetModel::close()
{
    emit closeRequested();
}

} // namespace tarvelo
