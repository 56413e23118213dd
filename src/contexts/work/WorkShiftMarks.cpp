/*
 * Keeps a job's shifts as ledger entries and recognises them again. Writing turns a WorkShiftMeta
 * into note text and upserts it under the job's id; reading goes the other way, from the user part
 * of the note back to times and texts. Nothing is held between calls. minutesOf does not check
 * whose mark it gets, so callers filter with isMarkOf first, as the statistics do.
 */
#include "contexts/work/WorkShiftMarks.h"

#include "contexts/work/WorkNoteText.h"
#include "model/ContextEntry.h"
#include "model/contexts/ContextEntries.h"
#include "model/contexts/work/WorkJob.h"

namespace tarvelo::WorkShiftMarks {

bool isMarkOf(const ContextEntry &entry, const QString &jobId)
{
    static const QString work = rawValue(AppContextID::work);
    return entry.contextRaw() == work && entry.kind() == kind && entry.jobIDView() == jobId;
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

namespace {

/// The details the fill writes, without its key: the job's default times.
QString plannedDetails(const WorkJob &job)
{
    return WorkShiftMeta { job.defaultStartMinutes, job.defaultEndMinutes, {}, {} }.noteText();
}

const QString &planKey()
{
    static const QString key = QStringLiteral("plan");
    return key;
}

} // namespace

bool isPlannedMark(const ContextEntry &entry, const WorkJob &job)
{
    if (!isMarkOf(entry, job.id) || entry.value() != rawValue(WorkShiftKind::day))
        return false;
    // The named copy has to outlive the pairs, whose values are views of text and not strings of
    // their own.
    const QString details = entry.userNote();
    return WorkNoteText::pairs(details).value(planKey()) == QStringLiteral("1") || details == plannedDetails(job);
}

void writePlannedMark(const WorkJob &job, const QDateTime &date, const LedgerScope &scope)
{
    // With default times 540 and 1080 the details become "start=540;end=1080;plan=1".
    // WorkShiftMeta::noteText has no part for the plan key, so a later writeShiftMark leaves it
    // out.
    ContextEntries::upsertContextEntry(AppContextID::work, date, kind, rawValue(WorkShiftKind::day),
                                       plannedDetails(job) + QLatin1Char(';') + planKey() + QStringLiteral("=1"),
                                       job.id, scope);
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
