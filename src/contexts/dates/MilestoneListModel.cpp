/*
 * Turns important dates into display rows, copying the texts out of the record, and serves the
 * fields of those rows to the view by role.
 */
#include "contexts/dates/MilestoneListModel.h"

#include "model/ImportantDate.h"
#include "platform/Calendar.h"
#include "ui/screen/TextStart.h"

namespace tarvelo {

MilestoneRow MilestoneRow::of(const ImportantDate &date, const QDateTime &now, const Calendar &calendar,
                              int position)
{
    return of(date, now, date.timing(now, calendar.startOfDay(now), calendar), calendar, position);
}

MilestoneRow MilestoneRow::of(const ImportantDate &date, const QDateTime &now, const MilestoneTiming &timing,
                              const Calendar &calendar, int position)
{
    // Stopped dates may arrive with an empty timing, so isEnded() is tested before daysUntil
    // counts. For a running date, 3 days ahead gives the accent, 4 does not, and -2 (already past)
    // does.
    return { date.identity(),
             textStart(date.emoji()),
             textStart(date.title()),
             date.countdownCaption(now, timing, calendar),
             date.recurrenceCaption(timing, calendar),
             !date.isEnded() && timing.daysUntil <= 3,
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
