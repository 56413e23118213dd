/*
 * Strict pairwise comparisons of records by date, matching the keyed sorts in the header. Both
 * sides go through `sortMs`, so an invalid date counts as the earliest moment.
 */
#include "model/contexts/RecordSorts.h"

namespace tarvelo {

namespace RecordSorts {

bool contextEntryCreatedBefore(const ContextEntry &a, const ContextEntry &b)
{
    return sortMs(a.createdAt()) < sortMs(b.createdAt());
}

bool compareEntriesByDate(const ContextEntry &a, const ContextEntry &b, EntryDateField field, DateOrder order)
{
    const qint64 x = sortMs(field == EntryDateField::date ? a.date() : a.createdAt());
    const qint64 y = sortMs(field == EntryDateField::date ? b.date() : b.createdAt());
    // Equal moments give false in both orders; negating `<` for the later-first case would give
    // true for ties and break the strict ordering that sorting needs.
    return order == DateOrder::earlierFirst ? x < y : x > y;
}

QDateTime finishedMoment(const ImportantDate &milestone)
{
    // Only an absent `endedAt` falls back to `date`.
    return milestone.endedAt().value_or(milestone.date());
}

bool finishedTimersOrder(const ImportantDate &a, const ImportantDate &b)
{
    return sortMs(finishedMoment(a)) > sortMs(finishedMoment(b));
}

bool compareNoteEventDates(const NoteEvent &a, const NoteEvent &b)
{
    return sortMs(a.date()) < sortMs(b.date());
}

bool compareNoteEventNextOccurrence(const NoteEvent &a, const NoteEvent &b, const QDateTime &now,
                                    const Calendar &calendar)
{
    return sortMs(a.nextOccurrence(now, calendar)) < sortMs(b.nextOccurrence(now, calendar));
}

} // namespace RecordSorts

} // namespace tarvelo
