#pragma once

#include "model/LedgerScope.h"
#include "model/contexts/work/WorkJob.h"
#include "model/contexts/work/WorkVacation.h"
#include "platform/Calendar.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <span>
#include <utility>
#include <vector>

namespace tarvelo {

class ContextEntry;

/// The work calendar: the current job's shifts as coloured days, its vacations as days with an
/// emoji, and the filling of a month with the job's planned shifts.
namespace WorkCalendar {

/// The vacation days of the job between `first` and `last` (the days the calendar shows) and
/// the start of the emoji of each; where two vacations share a day the later one in the list wins.
struct VacationDays {
    QSet<QDate> days;
    QHash<QDate, QString> emojis;
};
/// Only the shown days are visited, so a range stored far off costs nothing. Empty without a job.
[[nodiscard]] VacationDays vacationDays(const WorkJob *job, const QList<WorkVacation> &vacations, QDate first,
                                        QDate last, const Calendar &calendar);

/// The first and last day of a vacation; none when a bound is no moment.
[[nodiscard]] std::optional<std::pair<QDate, QDate>> vacationSpan(const WorkVacation &vacation,
                                                                  const Calendar &calendar);

/// The entries as the calendar counts them: without the job's shift marks on the job's
/// vacation days (the marks stay in the store and count again once the vacation is gone).
/// Without a job every entry is kept, as the calendar then shows no vacation.
[[nodiscard]] std::vector<const ContextEntry *> countedEntries(std::span<const ContextEntry *const> entries,
                                                               const WorkJob *job,
                                                               const QList<WorkVacation> &vacations,
                                                               const Calendar &calendar);

/// The colour of each day from `first` to `last` with a worked shift of the job (any job's
/// without one), days off and vacation days left out; a later mark of a day replaces an
/// earlier one.
[[nodiscard]] QHash<QDate, QColor> markedDays(const WorkJob *job, const QList<WorkJob> &jobs,
                                              std::span<const ContextEntry *const> entries,
                                              const QSet<QDate> &vacationDays, QDate first, QDate last,
                                              const Calendar &calendar, bool dark);

/// The five legend rows: day (the job's colour), night, custom, cover, vacation.
[[nodiscard]] std::vector<std::pair<QColor, QString>> legend(const WorkJob *job, bool dark);

/// The hint under the calendar.
[[nodiscard]] QString hint();

/// Marks every planned work day of the job in the month that holds `month` as a day shift with
/// the job's default times, leaving days in a vacation of the job and days that hold any mark
/// of the job; then mirrors the pay when something was written. `entries` are read as they are
/// at the start. Returns how many days were marked.
int autoFillMonth(const WorkJob *job, const QDateTime &month, const QList<WorkVacation> &vacations,
                  std::span<const ContextEntry *const> entries, const LedgerScope &scope);

/// After the job's schedule changed from `before` to `after` (the same job): removes the marks
/// the fill planned and nobody changed on the days `before` planned as work and `after` does
/// not, so from the new version's start on the month follows the new plan once it is filled
/// again. Marks the user set or edited stay, and so do the days before the change, where both
/// plans agree. Returns how many marks were removed.
int replanMarks(const WorkJob &before, const WorkJob &after, std::span<const ContextEntry *const> entries,
                const LedgerScope &scope);

} // namespace WorkCalendar

} // namespace tarvelo
