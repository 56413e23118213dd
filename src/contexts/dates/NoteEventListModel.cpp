/*
 * Copies a note record into a plain row of display values for one moment, then answers role
 * lookups from that row. A row keeps no link to its record, so an edit or the passing of time
 * shows only once new rows are built.
 */
#include "contexts/dates/NoteEventListModel.h"

#include "model/NoteEvent.h"
#include "model/RussianWords.h"
#include "platform/Calendar.h"
#include "ui/screen/TextStart.h"

namespace tarvelo {

QString NoteEventRow::occurrenceCaption(const QDateTime &moment, const Calendar &calendar)
{
    // A note without a valid next occurrence gets an empty caption, not a broken date.
    if (!moment.isValid())
        return {};
    const QDateTime local = calendar.local(moment);
    return QStringLiteral("%1 %2, %3")
        .arg(local.date().day())
        .arg(RussianWords::monthAbbreviation(local.date().month()), local.time().toString(QStringLiteral("HH:mm")));
}

NoteEventRow NoteEventRow::of(const NoteEvent &event, const QDateTime &now, const Calendar &calendar)
{
    return { event.identity(),
             textStart(event.emoji()),
             textStart(event.title()),
             occurrenceCaption(event.nextOccurrence(now, calendar), calendar),
             event.isYearly(),
             textStart(event.note()),
             event.isReminder(),
             event.linkedToMilestones() };
}

QVariant NoteEventListModel::value(const NoteEventRow &row, int role) const
{
    // No default branch: a role outside the enum matches no case and falls through to the empty
    // QVariant.
    switch (Role(role)) {
    case Emoji: return row.emoji;
    case Title: return row.title;
    case OccurrenceText: return row.occurrenceText;
    case IsYearly: return row.isYearly;
    case Note: return row.note;
    case IsReminder: return row.isReminder;
    case LinkedToMilestones: return row.linkedToMilestones;
    }
    return {};
}

} // namespace tarvelo
