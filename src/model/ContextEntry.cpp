/*
 * Describes the per-day record to the store, builds new ones, and splits a note into a job tag on
 * its first line and the user's text after it. The string and view readers look for the same
 * prefix and cut at the same first line feed, so they must change together. The string readers
 * return copies, while the views point into the record's own note.
 */
#include "model/ContextEntry.h"

#include "platform/store/EntitySpec.h"

#include <algorithm>

namespace tarvelo {

const EntitySpec &ContextEntry::spec()
{
    // The screens read a month of entries at a time: the store keeps their dates in a column.
    static const EntitySpec s = EntitySpecBuilder::withInstants(EntitySpecBuilder::entity<ContextEntry>(
        "ContextEntry", staticKind,
        {
            EntitySpecBuilder::field(&ContextEntry::m_contextRaw, "contextRaw").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&ContextEntry::m_date, "date").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&ContextEntry::m_kind, "kind").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&ContextEntry::m_value, "value").inSnapshot(SnapshotDefault::Value, QString()),
            EntitySpecBuilder::field(&ContextEntry::m_note, "note").inSnapshot(SnapshotDefault::Value, QString()),
            EntitySpecBuilder::field(&ContextEntry::m_createdAt, "createdAt").inSnapshot(SnapshotDefault::SameAsDate),
        }).inSnapshot("contextEntries", 8, true), &ContextEntry::m_date, "date");
    return s;
}

std::unique_ptr<ContextEntry> ContextEntry::create(const Init &init, const QDateTime &now)
{
    std::unique_ptr<ContextEntry> r(new ContextEntry());
    r->m_contextRaw = init.contextRaw;
    r->m_date = init.date;
    r->m_kind = init.kind;
    r->m_value = init.value;
    r->m_note = init.note;
    // The creation moment is kept apart from the entry's date, which may name another day.
    r->m_createdAt = now;
    return r;
}

namespace {

// Notes bound to a job begin with this tag, then the job's id.
const QString &jobPrefix()
{
    static const QString prefix = QStringLiteral("job:");
    return prefix;
}

QStringView jobIDIn(QStringView note)
{
    // The match is case-sensitive and only at the very start, so a tag further into the text
    // counts as plain note.
    if (!note.startsWith(jobPrefix()))
        return {};
    const QStringView tagged = note.mid(jobPrefix().size());
    // "job:42\nmilk" leaves "42\nmilk" here and gives "42". Without a line feed the whole rest is
    // the id, and a bare "job:" gives an empty one, the same as no tag.
    const qsizetype feed = tagged.indexOf(QLatin1Char('\n'));
    return feed < 0 ? tagged : tagged.left(feed);
}

} // namespace

QString ContextEntry::jobIDOfNote(const QString &note)
{
    return jobIDIn(note).toString();
}

QString ContextEntry::userNoteOfNote(const QString &note)
{
    if (!note.startsWith(jobPrefix()))
        return note;
    // The position counts from the start of the whole note: in "job:42\nmilk" it is 6, so the text
    // starts at 7. Later line feeds stay in the user's text.
    const qsizetype feed = note.indexOf(QLatin1Char('\n'), jobPrefix().size());
    return feed < 0 ? QString() : note.mid(feed + 1);
}

QString ContextEntry::jobID() const
{
    return jobIDOfNote(m_note);
}

QStringView ContextEntry::jobIDView() const
{
    return jobIDIn(m_note);
}

QString ContextEntry::userNote() const
{
    return userNoteOfNote(m_note);
}

QStringView ContextEntry::userNoteView() const
{
    // Repeats the cut of userNoteOfNote on the member itself, since a view of that function's
    // returned string would outlive it.
    if (!m_note.startsWith(jobPrefix()))
        return m_note;
    const qsizetype feed = m_note.indexOf(QLatin1Char('\n'), jobPrefix().size());
    return feed < 0 ? QStringView() : QStringView(m_note).mid(feed + 1);
}

} // namespace tarvelo
