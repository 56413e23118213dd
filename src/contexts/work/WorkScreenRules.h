#pragma once

#include "contexts/work/WorkPaySync.h"
#include "contexts/work/WorkShiftDaySheetModel.h"
#include "contexts/work/WorkShiftKind.h"
#include "contexts/work/WorkShiftMeta.h"
#include "contexts/work/WorkStatistics.h"
#include "model/LedgerScope.h"
#include "model/contexts/work/WorkJob.h"
#include "model/contexts/work/WorkVacation.h"
#include "platform/Calendar.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace tarvelo {

class ContextEntry;
class ModelContext;

/// What the work screen shows of the jobs, today's mark and the month, and how it writes a
/// shift. Settings values come in as arguments, so the rules run without the settings store.
namespace WorkScreen {

/// The job the screen shows: the one picked on the screen, else the active one, else the first;
/// none without jobs.
[[nodiscard]] const WorkJob *currentJob(const QList<WorkJob> &jobs, const QString &selectedJobId,
                                        const std::optional<QString> &activeWorkJobId);
/// The first job with that id; none when no job has it.
[[nodiscard]] const WorkJob *jobWithId(const QList<WorkJob> &jobs, const QString &id);
/// The id marks are compared with: the job's, or the empty id without a job (untagged marks).
[[nodiscard]] QString jobKey(const WorkJob *job);

/// The first shift mark of the job dated on the day of `now`, in list order.
[[nodiscard]] const ContextEntry *todayShiftEntry(std::span<const ContextEntry *const> entries, const WorkJob *job,
                                                  const QDateTime &now, const Calendar &calendar);
/// The job's shift marks, whatever their date, in list order.
[[nodiscard]] std::vector<const ContextEntry *> currentJobShiftEntries(std::span<const ContextEntry *const> entries,
                                                                       const WorkJob *job);
/// The job's vacations by start; none without a job.
[[nodiscard]] QList<WorkVacation> currentJobVacations(const WorkJob *job, const QList<WorkVacation> &vacations);

/// The job's mark of the day of `day` (the day sheet's "current"): the first in list order.
[[nodiscard]] std::optional<WorkShiftDayMark> markOn(std::span<const ContextEntry *const> entries, const QString &jobId,
                                                     const QDateTime &day, const Calendar &calendar);
/// Whether the day of `day` is a planned work day of the job `jobId`; none for no such job, and
/// before its schedule or with an empty pattern.
[[nodiscard]] std::optional<bool> plannedOn(const QList<WorkJob> &jobs, const QString &jobId, const QDateTime &day,
                                            const Calendar &calendar);

/// The live entries of the store, in store order.
[[nodiscard]] std::vector<const ContextEntry *> liveEntries(ModelContext &store);
/// The live entries of the work context of all time, in store order.
[[nodiscard]] std::vector<const ContextEntry *> workEntries(ModelContext &store);

/// The live entries of the work context dated from `fromMs` up to `endMs` (UTC ms, exclusive),
/// in store order. The store's column of dates is walked, so a month of a long history reads
/// that month.
[[nodiscard]] std::vector<const ContextEntry *> workEntriesBetween(const ModelContext &store, qint64 fromMs,
                                                                   qint64 endMs);
/// The job's shift marks (as `currentJobShiftEntries`) dated from `fromMs` up to `endMs`, in
/// store order.
[[nodiscard]] std::vector<const ContextEntry *> jobMarksBetween(const ModelContext &store, const WorkJob *job,
                                                                qint64 fromMs, qint64 endMs);

/// Mirrors the job's salary estimate of the month that holds `month` into its finance income;
/// marks on the job's vacation days do not count.
PaySyncResult syncPay(const WorkJob *job, const QDateTime &month, const QList<WorkVacation> &vacations,
                      const LedgerScope &scope);

/// Writes the mark of `kind` on the day of `date`: details without a start take the named job's
/// default times; then the pay of `payJob` (the screen's current job) for `month` follows.
void writeShift(WorkShiftKind kind, const std::optional<QString> &jobId, const QDateTime &date, WorkShiftMeta meta,
                const QList<WorkJob> &jobs, const WorkJob *payJob, const QDateTime &month,
                const QList<WorkVacation> &vacations, const LedgerScope &scope);

/// The job's colour, system blue when its text does not parse or there is no job.
[[nodiscard]] QColor jobColor(const WorkJob *job, bool dark);
/// The colour a kind is drawn in, with `jobColor` for day shifts.
[[nodiscard]] QColor shiftKindColor(WorkShiftKind kind, const QColor &jobColor, bool dark);

/// The rotation as a job's card shows it: its summary, or for a long rotation whose run
/// lengths would not fit ("1/1/1/…") the number of its days, "120 дн.".
[[nodiscard]] QString patternCaption(const WorkJob &job);

/// The first lines of the today card.
struct TodayHeader {
    QString title;    ///< today's kind, "Выходной" when unmarked
    QString dateLine; ///< "Сегодня 10 марта"
    QString jobLine;  ///< "Склад · РРВВ"; empty without a job
};
[[nodiscard]] TodayHeader todayHeader(const ContextEntry *todayEntry, const WorkJob *job, const QDateTime &now,
                                      const Calendar &calendar);

/// The salary card's detail: "12 смен · 3 500 ₽/смена" or "97 ч · 450 ₽/ч".
[[nodiscard]] QString salaryDetail(const WorkJob &job, const WorkMonthStats &stats, bool roundMoney);
/// "108 ч": the hours cut toward zero.
[[nodiscard]] QString hoursText(double hours);
/// "За смену" or "За час".
[[nodiscard]] QString payModeText(const WorkJob &job);
/// The payday rule's caption under "Ближайшая ЗП".
[[nodiscard]] QString paydayRuleText(const WorkJob &job);
/// "10 апреля".
[[nodiscard]] QString dayAndMonth(QDate date);
/// "5 мар.".
[[nodiscard]] QString dayAndShortMonth(QDate date);

} // namespace WorkScreen

} // namespace tarvelo
