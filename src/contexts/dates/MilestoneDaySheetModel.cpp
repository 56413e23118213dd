#include "contexts/dates/MilestoneDaySheetModel.h"

#include "contexts/dates/HolidayListModel.h"
#include "contexts/dates/MilestoneListModel.h"
#include "model/ImportantDate.h"
#include "model/PushScheduler.h"
#include "model/RussianWords.h"
#include "platform/store/ModelContext.h"

namespace tarvelo {

MilestoneDaySheetModel::MilestoneDaySheetModel(const ScreenEnvironment &env, QObject *parent)
    : QObject(parent), m_env(env), m_holidays(new HolidayListModel(this)), m_events(new MilestoneListModel(this))
{
}

void MilestoneDaySheetModel::setContent(const QDateTime &day, const std::vector<ImportantDate *> &events,
                                        std::vector<HolidayOnDate> holidays)
{
    m_day = day;
    m_dateText = RussianWords::longDate(m_env.calendar.dateOf(day));
    m_eventIds.clear();
    for (const ImportantDate *date : events)
        m_eventIds.push_back(date->identity());
    m_holidayPairs = std::move(holidays);

    const QDateTime now = m_env.now();
    std::vector<MilestoneRow> eventRows;
    for (const ImportantDate *date : events)
        eventRows.push_back(MilestoneRow::of(*date, now, m_env.calendar));
    m_events->setRows(std::move(eventRows));

    std::vector<HolidayRow> holidayRows;
    for (const auto &[holiday, date] : m_holidayPairs)
        holidayRows.push_back({ holiday.id, holiday.emoji, holiday.title, linkedHolidayDate(holiday.id) != nullptr });
    m_holidays->setRows(std::move(holidayRows));
    emit changed();
}

bool MilestoneDaySheetModel::isEmpty() const
{
    return m_events->count() == 0;
}

ImportantDate *MilestoneDaySheetModel::linkedHolidayDate(const QString &id) const
{
    if (!m_env.store)
        return nullptr;
    for (const QString &key : m_eventIds) {
        ImportantDate *date = m_env.store->find<ImportantDate>(key);
        if (date && !date->isDeleted() && date->linkedHolidayId() == id
            && m_env.calendar.isSameDay(date->date(), m_day))
            return date;
    }
    return nullptr;
}

void MilestoneDaySheetModel::addHoliday(const QString &id)
{
    const auto pair = std::find_if(m_holidayPairs.begin(), m_holidayPairs.end(),
                                   [&](const HolidayOnDate &p) { return p.first.id == id; });
    if (pair == m_holidayPairs.end() || linkedHolidayDate(id) || !m_env.store)
        return;
    // Reminders a day before and at the moment, whatever the user's default.
    m_env.store->insert(ImportantDate::create({ .title = pair->first.title,
                                                .date = pair->second,
                                                .emoji = pair->first.emoji,
                                                .reminderOffsetsRaw = QStringLiteral("1440,0"),
                                                .recurrenceRaw = QStringLiteral("yearly"),
                                                .intervalYears = 1,
                                                .linkedHolidayId = pair->first.id },
                                              m_env.now()));
    m_env.pushScheduler().schedulePush(*m_env.store);
}

void MilestoneDaySheetModel::edit(const QString &key)
{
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
