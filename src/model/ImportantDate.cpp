#include "model/ImportantDate.h"

#include "platform/store/EntitySpec.h"

#include <algorithm>

namespace tarvelo {

const EntitySpec &ImportantDate::spec()
{
    static const EntitySpec s = EntitySpecBuilder::entity<ImportantDate>(
        "ImportantDate", staticKind,
        {
            EntitySpecBuilder::field(&ImportantDate::m_title, "title"),
            EntitySpecBuilder::field(&ImportantDate::m_date, "date"),
            EntitySpecBuilder::field(&ImportantDate::m_emoji, "emoji"),
            EntitySpecBuilder::field(&ImportantDate::m_createdAt, "createdAt"),
            EntitySpecBuilder::field(&ImportantDate::m_reminderOffsetsRaw, "reminderOffsetsRaw", QStringLiteral("1440,0")),
            EntitySpecBuilder::field(&ImportantDate::m_recurrenceRaw, "recurrenceRaw", QStringLiteral("yearly")),
            EntitySpecBuilder::field(&ImportantDate::m_intervalYears, "intervalYears", qint64(1)),
            EntitySpecBuilder::field(&ImportantDate::m_isEnded, "isEnded", false),
            EntitySpecBuilder::field(&ImportantDate::m_endedAt, "endedAt"),
            EntitySpecBuilder::field(&ImportantDate::m_linkedHolidayId, "linkedHolidayId", QString()),
        });
    return s;
}

std::unique_ptr<ImportantDate> ImportantDate::create(const Init &init, const QDateTime &now)
{
    std::unique_ptr<ImportantDate> r(new ImportantDate());
    r->m_title = init.title;
    r->m_date = init.date;
    r->m_emoji = init.emoji;
    r->m_createdAt = now;
    r->m_reminderOffsetsRaw = init.reminderOffsetsRaw;
    r->m_recurrenceRaw = init.recurrenceRaw;
    r->m_intervalYears = init.intervalYears;
    r->m_linkedHolidayId = init.linkedHolidayId;
    return r;
}

} // namespace tarvelo
