#include "contexts/work/WorkShiftMarks.h"

#include "model/ContextEntry.h"
#include "model/contexts/ContextEntries.h"

namespace tarvelo::WorkShiftMarks {

bool isMarkOf(const ContextEntry &entry, const QString &jobId)
{
    static const QString work = rawValue(AppContextID::work);
    return entry.contextRaw() == work && entry.kind() == kind && entry.jobID() == jobId;
}

WorkShiftMeta metaOf(const ContextEntry &entry)
{
    return WorkShiftMeta::parse(entry.userNoteView());
}

qint64 minutesOf(const ContextEntry &entry, const WorkJob &job)
{
    const WorkShiftMeta meta = WorkShiftMeta::parseTimes(entry.userNoteView());
    return shiftMinutes(entry.value(), meta.startMinutes, meta.endMinutes, &job);
}

void writeShiftMark(const QString &jobId, const QDateTime &date, WorkShiftKind shiftKind, const WorkShiftMeta &meta,
                    const LedgerScope &scope)
{
    ContextEntries::upsertContextEntry(AppContextID::work, date, kind, rawValue(shiftKind), meta.noteText(), jobId,
                                       scope);
}

int removeShiftMark(const QString &jobId, const QDateTime &date, const LedgerScope &scope)
{
    return ContextEntries::deleteContextEntries(AppContextID::work, date, kind, jobId, scope);
}

} // namespace tarvelo::WorkShiftMarks
