#pragma once

#include "contexts/work/WorkShiftKind.h"
#include "contexts/work/WorkShiftMeta.h"
#include "model/LedgerScope.h"

#include <QDateTime>
#include <QString>

namespace tarvelo {

class ContextEntry;

/// Shift marks: at most one "work" entry of kind "shift" per job and day, its value the kind's
/// raw value and its note the job tag followed by the details text.
namespace WorkShiftMarks {

/// The entry kind of shift marks.
inline const QString kind = QStringLiteral("shift");
/// The entry kind of work tasks.
inline const QString taskKind = QStringLiteral("work_task");

/// Whether the entry is a shift mark of the job (an untagged mark belongs to the empty id).
[[nodiscard]] bool isMarkOf(const ContextEntry &entry, const QString &jobId);
/// The details of a mark, read from the user part of its note.
[[nodiscard]] WorkShiftMeta metaOf(const ContextEntry &entry);
/// The minutes a mark counts for the job: its own times, else the job's default length.
[[nodiscard]] qint64 minutesOf(const ContextEntry &entry, const WorkJob &job);

/// Whether the mark is one the automatic fill planned and nobody changed since: a "day" mark
/// whose details carry the fill's key "plan=1" (readers skip it; any rewrite of the details
/// drops it), or, as the fill wrote them before it added the key, exactly "start=<the job's
/// default start>;end=<its default end>".
[[nodiscard]] bool isPlannedMark(const ContextEntry &entry, const WorkJob &job);
/// Writes the fill's mark of the day of `date`: a day shift with the job's default times and
/// the plan key.
void writePlannedMark(const WorkJob &job, const QDateTime &date, const LedgerScope &scope);

/// Writes the job's mark of the day of `date` (replacing the one there) and asks for the
/// household push.
void writeShiftMark(const QString &jobId, const QDateTime &date, WorkShiftKind shiftKind, const WorkShiftMeta &meta,
                    const LedgerScope &scope);
/// Removes the job's marks of the day of `date`; asks for the push when one was removed.
/// Returns how many were removed.
int removeShiftMark(const QString &jobId, const QDateTime &date, const LedgerScope &scope);

} // namespace WorkShiftMarks

} // namespace tarvelo
