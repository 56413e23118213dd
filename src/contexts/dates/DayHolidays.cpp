/*
 * Decides which holidays a day shows, mirrors them into list rows, and copies one into the stored
 * dates on request. set() keeps the full holidays beside the rows, since copyToDates() later needs
 * the day, which a row lacks. Whether a row is linked is worked out from the stored dates, not
 * from a flag on the holiday.
 */
#include "contexts/dates/DayHolidays.h"

#include "contexts/common/ContextRecords.h"
#include "contexts/dates/HolidayListModel.h"
#include "model/ImportantDate.h"
#include "model/PushScheduler.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/DatesSettings.h"

#include <algorithm>

namespace tarvelo {

std::vector<HolidayOnDate> DayHolidays::on(const QDateTime &day, const ScreenEnvironment &env)
{
    const AppSettingsStore &settings = env.settingsStore();
    // The master switch wins over the list of disabled holidays, which is not consulted while the
    // switch is off.
    if (!settings.dates().holidaysMasterEnabled())
        return {};
    const QStringList &disabled = settings.dates().disabledHolidayIds();
    return holidaysOnDay(day, QSet<QString>(disabled.begin(), disabled.end()), env.calendar);
}

void DayHolidays::set(std::vector<HolidayOnDate> holidays)
{
    m_holidays = std::move(holidays);
    std::vector<HolidayRow> rows;
    for (const auto &[holiday, date] : m_holidays)
        rows.push_back({ holiday.id, holiday.emoji, holiday.title, linkedDate(holiday.id, date) != nullptr });
    m_rows->setRows(std::move(rows));
}

// Both the id and the calendar day must match, so a copy lying on another year's day does not
// count. The first match is returned.
ImportantDate *DayHolidays::linkedDate(const QString &id, const QDateTime &date) const
{
    // Every date, read live: a copy made a moment ago counts at once.
    for (ImportantDate *record : ContextRecords::all<ImportantDate>(m_env))
        if (record->linkedHolidayId() == id && m_env.calendar.isSameDay(record->date(), date))
            return record;
    return nullptr;
}

void DayHolidays::copyToDates(const QString &id)
{
    const auto pair = std::find_if(m_holidays.begin(), m_holidays.end(),
                                   [&](const HolidayOnDate &p) { return p.first.id == id; });
    // Ignores an id that is not shown, and a repeated request: once the copy is in the store
    // linkedDate() finds it, so no duplicate is made.
    if (pair == m_holidays.end() || !m_env.store || linkedDate(id, pair->second))
        return;
    m_env.store->insert(ImportantDate::create({ .title = pair->first.title,
                                                .date = pair->second,
                                                .emoji = pair->first.emoji,
                                                .reminderOffsetsRaw = QStringLiteral("1440,0"),
                                                .recurrenceRaw = QStringLiteral("yearly"),
                                                .intervalYears = 1,
                                                .linkedHolidayId = pair->first.id },
                                              m_env.now()));
    m_env.pushScheduler().schedulePush(*m_env.store);
    // The row turns into "В датах" before the screen comes round to it.
    std::vector<HolidayRow> rows = m_rows->rows();
    // Rows already marked keep their mark.
    for (HolidayRow &row : rows)
        row.linked = row.linked || row.key == id;
    m_rows->setRows(std::move(rows));
}

} // namespace tarvelo
