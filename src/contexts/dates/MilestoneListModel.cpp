#include "contexts/dates/MilestoneListModel.h"

#include "model/ImportantDate.h"

namespace tarvelo {

MilestoneRow MilestoneRow::of(const ImportantDate &date, const QDateTime &now, const Calendar &calendar,
                              int position)
{
    return { date.identity(),
             date.emoji(),
             date.title(),
             date.countdownCaption(now, calendar),
             date.recurrenceCaption(now, calendar),
             !date.isEnded() && date.daysUntil(now, calendar) <= 3,
             position };
}

QVariant MilestoneListModel::value(const MilestoneRow &row, int role) const
{
    switch (Role(role)) {
    case Emoji: return row.emoji;
    case Title: return row.title;
    case CountdownText: return row.countdownText;
    case RecurrenceText: return row.recurrenceText;
    case CountdownAccent: return row.countdownAccent;
    case Position: return row.position;
    }
    return {};
}

} // namespace tarvelo
