/*
 * Describes a dated note to the store, builds new notes and finds when a note falls next. A
 * one-off note answers with its stored date whatever the reference. For a yearly one the stored
 * date serves as a pattern: its local month, day, hour and minute are placed in the reference's
 * year, then in the following one.
 */
#include "model/NoteEvent.h"

#include "platform/store/EntitySpec.h"

#include <algorithm>

namespace tarvelo {

const EntitySpec &NoteEvent::spec()
{
    // The rows follow the TARVELO_FIELD indexes in the header. In a snapshot createdAt defaults to
    // the note's date, not to the current moment.
    static const EntitySpec s = EntitySpecBuilder::entity<NoteEvent>(
        "NoteEvent", staticKind,
        {
            EntitySpecBuilder::field(&NoteEvent::m_title, "title").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&NoteEvent::m_date, "date").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&NoteEvent::m_note, "note").inSnapshot(SnapshotDefault::Value, QString()),
            EntitySpecBuilder::field(&NoteEvent::m_emoji, "emoji").inSnapshot(SnapshotDefault::Value, QStringLiteral("\U0001F4DD")),
            EntitySpecBuilder::field(&NoteEvent::m_isReminder, "isReminder").inSnapshot(SnapshotDefault::Value, false),
            EntitySpecBuilder::field(&NoteEvent::m_createdAt, "createdAt").inSnapshot(SnapshotDefault::SameAsDate),
            EntitySpecBuilder::field(&NoteEvent::m_isYearly, "isYearly", false).inSnapshot(SnapshotDefault::Value, false),
            EntitySpecBuilder::field(&NoteEvent::m_holidayId, "holidayId", QString()).inSnapshot(SnapshotDefault::Value, QString()),
            EntitySpecBuilder::field(&NoteEvent::m_linkedToMilestones, "linkedToMilestones", false).inSnapshot(SnapshotDefault::Value, false),
        }).inSnapshot("noteEvents", 10, true);
    return s;
}

std::unique_ptr<NoteEvent> NoteEvent::create(const Init &init, const QDateTime &now)
{
    std::unique_ptr<NoteEvent> r(new NoteEvent());
    r->m_title = init.title;
    r->m_date = init.date;
    r->m_note = init.note;
    r->m_emoji = init.emoji;
    r->m_isReminder = init.isReminder;
    // The creation moment comes from the caller's `now`, as Init has no member for it.
    r->m_createdAt = now;
    r->m_isYearly = init.isYearly;
    r->m_holidayId = init.holidayId;
    r->m_linkedToMilestones = init.linkedToMilestones;
    return r;
}

QDateTime NoteEvent::nextOccurrence(const QDateTime &reference, const Calendar &calendar) const
{
    if (!m_isYearly)
        return m_date;
    const QDateTime today = calendar.startOfDay(reference);
    // Month, day and time are read in the calendar's local time, since near midnight another zone
    // could give a different day.
    const QDateTime local = calendar.local(m_date);
    const int month = local.date().month();
    const int day = local.date().day();
    const int hour = local.time().hour();
    const int minute = local.time().minute();
    const int year = calendar.component(Calendar::Component::Year, today);
    const QDateTime thisYear = calendar.date(year, month, day, hour, minute);
    // Compared with the start of the day, so a note from earlier today still counts. For 5 March
    // 09:00, a reference of 5 March 2026 18:00 gives that morning, and one of 6 March gives 5
    // March 2027.
    if (thisYear.isValid() && thisYear >= today)
        return thisYear;
    const QDateTime nextYear = calendar.date(year + 1, month, day, hour, minute);
    // If next year's date is not valid either, the stored date is returned.
    return nextYear.isValid() ? nextYear : m_date;
}

} // namespace tarvelo
