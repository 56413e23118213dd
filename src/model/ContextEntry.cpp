#include "model/ContextEntry.h"

#include "model/contexts/ContextEntries.h"
#include "platform/store/EntitySpec.h"

#include <algorithm>

namespace tarvelo {

const EntitySpec &ContextEntry::spec()
{
    static const EntitySpec s = EntitySpecBuilder::entity<ContextEntry>(
        "ContextEntry", staticKind,
        {
            EntitySpecBuilder::field(&ContextEntry::m_contextRaw, "contextRaw").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&ContextEntry::m_date, "date").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&ContextEntry::m_kind, "kind").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&ContextEntry::m_value, "value").inSnapshot(SnapshotDefault::Value, QString()),
            EntitySpecBuilder::field(&ContextEntry::m_note, "note").inSnapshot(SnapshotDefault::Value, QString()),
            EntitySpecBuilder::field(&ContextEntry::m_createdAt, "createdAt").inSnapshot(SnapshotDefault::SameAsDate),
        }).inSnapshot("contextEntries", 8, true);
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
    r->m_createdAt = now;
    return r;
}

QString ContextEntry::jobID() const
{
    return ContextEntries::jobIDOfNote(m_note);
}

QString ContextEntry::userNote() const
{
    return ContextEntries::userNoteOfNote(m_note);
}

} // namespace tarvelo
