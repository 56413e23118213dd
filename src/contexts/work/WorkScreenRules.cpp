/*
 * Supplies the work screen with its job, entries, colours and texts, and writes shifts. The
 * readers take entries from the store, and further filters narrow them by job, day or month. A
 * shift is written as a mark first, and then syncPay reads the month back from the store to mirror
 * the salary, so this order matters. Job lookups return pointers into the caller's list, and entry
 * readers return pointers to the store's own records; neither may be kept once its source changes.
 */
#include "contexts/work/WorkScreenRules.h"

#include "contexts/common/ContextRecords.h"
#include "contexts/work/WorkCalendarRules.h"
#include "contexts/work/WorkShiftMarks.h"
#include "model/ContextEntry.h"
#include "model/RussianWords.h"
#include "model/contexts/ContextEntries.h"
#include "model/contexts/work/WorkSorts.h"
#include "model/settings/AppContextID.h"
#include "platform/store/ModelContext.h"
#include "ui/colors/HexColor.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/screen/TextStart.h"
#include "ui/theme/SystemPalette.h"

#include <cmath>

namespace tarvelo::WorkScreen {

const WorkJob *jobWithId(const QList<WorkJob> &jobs, const QString &id)
{
    for (const WorkJob &job : jobs)
        if (job.id == id)
            return &job;
    return nullptr;
}

// Tries the picked id, then the active id, then the first job. An id that no longer belongs to a
// job matches nothing and drops to the next choice, so the result is null only for an empty list.
const WorkJob *currentJob(const QList<WorkJob> &jobs, const QString &selectedJobId,
                          const std::optional<QString> &activeWorkJobId)
{
    if (const WorkJob *picked = jobWithId(jobs, selectedJobId))
        return picked;
    if (activeWorkJobId)
        if (const WorkJob *active = jobWithId(jobs, *activeWorkJobId))
            return active;
    return jobs.isEmpty() ? nullptr : &jobs.front();
}

QString jobKey(const WorkJob *job)
{
    return job ? job->id : QString();
}

namespace {

const ContextEntry *firstMarkOn(std::span<const ContextEntry *const> entries, const QString &jobId, QDate date,
                                const Calendar &calendar)
{
    // The day's bounds once, so the walk compares instants instead of placing every entry.
    const std::vector<qint64> bounds = calendar.dayStartsMs(date, date.addDays(1));
    // A day needs its own start and that of the next day; without both there is nothing to compare
    // with, and the day counts as unmarked.
    if (bounds.size() != 2)
        return nullptr;
    for (const ContextEntry *entry : entries) {
        if (!entry->date().isValid())
            continue;
        const qint64 ms = entry->date().toMSecsSinceEpoch();
        // The end is exclusive, so a mark at the next midnight belongs to the next day. Where a
        // day holds several marks of the job, the first in the order of `entries` is returned.
        if (ms >= bounds[0] && ms < bounds[1] && WorkShiftMarks::isMarkOf(*entry, jobId))
            return entry;
    }
    return nullptr;
}

} // namespace

const ContextEntry *todayShiftEntry(std::span<const ContextEntry *const> entries, const WorkJob *job,
                                    const QDateTime &now, const Calendar &calendar)
{
    return firstMarkOn(entries, jobKey(job), calendar.dateOf(now), calendar);
}

std::vector<const ContextEntry *> currentJobShiftEntries(std::span<const ContextEntry *const> entries,
                                                         const WorkJob *job)
{
    const QString key = jobKey(job);
    std::vector<const ContextEntry *> out;
    for (const ContextEntry *entry : entries)
        if (WorkShiftMarks::isMarkOf(*entry, key))
            out.push_back(entry);
    return out;
}

// Without a job the list is empty; a vacation of another job is left out even when its days
// overlap.
QList<WorkVacation> currentJobVacations(const WorkJob *job, const QList<WorkVacation> &vacations)
{
    QList<WorkVacation> out;
    if (!job)
        return out;
    for (const WorkVacation &vacation : vacations)
        if (vacation.jobId == job->id)
            out.append(vacation);
    sortVacationsByStart(out);
    return out;
}

std::optional<WorkShiftDayMark> markOn(std::span<const ContextEntry *const> entries, const QString &jobId,
                                       const QDateTime &day, const Calendar &calendar)
{
    const ContextEntry *entry = firstMarkOn(entries, jobId, calendar.dateOf(day), calendar);
    if (!entry)
        return std::nullopt;
    return WorkShiftDayMark { entry->identity(), entry->value(), WorkShiftMarks::metaOf(*entry) };
}

// None means that the job is unknown or its schedule gives no answer, which a caller has to keep
// apart from false, a day known not to be a work day.
std::optional<bool> plannedOn(const QList<WorkJob> &jobs, const QString &jobId, const QDateTime &day,
                              const Calendar &calendar)
{
    const WorkJob *job = jobWithId(jobs, jobId);
    return job ? job->isWorkDay(day, calendar) : std::nullopt;
}

// Keeps entries of every context, unlike workEntries, which also filters by the work context.
std::vector<const ContextEntry *> liveEntries(ModelContext &store)
{
    std::vector<const ContextEntry *> out;
    for (const ContextEntry *entry : store.fetch<ContextEntry>())
        if (!entry->isDeleted())
            out.push_back(entry);
    return out;
}

std::vector<const ContextEntry *> workEntries(ModelContext &store)
{
    static const QString work = rawValue(AppContextID::work);
    std::vector<const ContextEntry *> out;
    const std::vector<Record *> &records = store.records(RecordKind::ContextEntry);
    // Counts each record the loop walks, including those it then drops, so the figure shows the
    // cost of the read and not the size of the result.
    ContextRecords::countRead(records.size());
    for (const Record *record : records) {
        // The cast is unchecked and relies on the store listing nothing but ContextEntry objects
        // under this kind.
        const auto *entry = static_cast<const ContextEntry *>(record);
        if (!entry->isDeleted() && entry->contextRaw() == work)
            out.push_back(entry);
    }
    return out;
}

std::vector<const ContextEntry *> workEntriesBetween(const ModelContext &store, qint64 fromMs, qint64 endMs)
{
    static const QString work = rawValue(AppContextID::work);
    std::vector<const ContextEntry *> out;
    store.recordsBetween(fromMs, endMs, out);
    // Has to come before the filter, so that deleted entries and those of other contexts are
    // counted as read, just as in workEntries.
    ContextRecords::countRead(out.size());
    std::erase_if(out, [](const ContextEntry *entry) { return entry->isDeleted() || entry->contextRaw() != work; });
    return out;
}

std::vector<const ContextEntry *> jobMarksBetween(const ModelContext &store, const WorkJob *job, qint64 fromMs,
                                                  qint64 endMs)
{
    return currentJobShiftEntries(workEntriesBetween(store, fromMs, endMs), job);
}

PaySyncResult syncPay(const WorkJob *job, const QDateTime &month, const QList<WorkVacation> &vacations,
                      const LedgerScope &scope)
{
    // Repeats those conditions of syncPayIncome that need no salary, so a job that does not sync
    // never costs a read of the month.
    if (!job || !job->syncPayToFinance || job->rate.signum() <= 0)
        return PaySyncResult::skipped;
    // The figure counts the month's marks alone, so the month is read.
    const std::optional<ContextEntries::MonthBounds> bounds = ContextEntries::monthBounds(month, scope.calendar);
    // A month without bounds leaves the list empty and does not end the sync here; syncPayIncome
    // decides by the salary that results.
    const std::vector<const ContextEntry *> monthEntries = bounds
        ? workEntriesBetween(scope.context, bounds->startMs, bounds->endMs)
        : std::vector<const ContextEntry *>();
    // Marks on the job's vacation days have to go before the statistics are made, or a shift under
    // a vacation would still add to the mirrored salary.
    const std::vector<const ContextEntry *> entries =
        WorkCalendar::countedEntries(monthEntries, job, vacations, scope.calendar);
    return syncPayIncome(job, monthStats(*job, month, entries, scope.calendar).salary, scope);
}

void writeShift(WorkShiftKind kind, const std::optional<QString> &jobId, const QDateTime &date, WorkShiftMeta meta,
                const QList<WorkJob> &jobs, const WorkJob *payJob, const QDateTime &month,
                const QList<WorkVacation> &vacations, const LedgerScope &scope)
{
    // A missing start decides for both times: the job's defaults then replace the end as well,
    // even if one was given. A given start keeps both as they are, and so does a job id that is
    // not in the list.
    if (!meta.startMinutes && jobId) {
        if (const WorkJob *job = jobWithId(jobs, *jobId)) {
            meta.startMinutes = job->defaultStartMinutes;
            meta.endMinutes = job->defaultEndMinutes;
        }
    }
    WorkShiftMarks::writeShiftMark(jobId.value_or(QString()), date, kind, meta, scope);
    // Runs after the write because it reads the month from the store, where the new mark must
    // already stand. `payJob` is passed separately and may differ from the job just marked.
    syncPay(payJob, month, vacations, scope);
}

QColor jobColor(const WorkJob *job, bool dark)
{
    // A colorHex that cannot be read as a colour ends at the same system blue as no job at all.
    if (job)
        if (const std::optional<QColor> color = colorFromHex(job->colorHex))
            return *color;
    return systemColor(SystemColor::blue, dark);
}

QColor shiftKindColor(WorkShiftKind kind, const QColor &jobColor, bool dark)
{
    QColor color;
    switch (kind) {
    case WorkShiftKind::day: return jobColor;
    case WorkShiftKind::night: return colorFromHex(QStringLiteral("6366F1")).value_or(systemColor(SystemColor::indigo, dark));
    case WorkShiftKind::custom: return systemColor(SystemColor::orange, dark);
    case WorkShiftKind::cover: return systemColor(SystemColor::teal, dark);
    // Days off and replaced shifts share one gray and differ only in opacity, 0.35 against 0.25,
    // so the first looks slightly stronger.
    case WorkShiftKind::off:
        color = systemColor(SystemColor::gray, dark);
        color.setAlphaF(0.35f);
        return color;
    case WorkShiftKind::replaced:
        color = systemColor(SystemColor::gray, dark);
        color.setAlphaF(0.25f);
        return color;
    }
    // Reached only by a value outside the enum, as each case above returns.
    return jobColor;
}

QString patternCaption(const WorkJob &job)
{
    // As long as a two-week rotation's runs ("5/2/5/2/4/3") and no longer.
    constexpr qsizetype longestSummary = 12;
    const QString summary = job.patternSummary();
    // "5/2/5/2/4/3" has 11 characters and is shown as it is; a summary of 13 or more gives way to
    // the pattern's length, such as "28 дн." for 28 entries.
    if (summary.size() <= longestSummary)
        return summary;
    return QString::number(job.currentPattern().size()) + QStringLiteral(" дн.");
}

TodayHeader todayHeader(const ContextEntry *todayEntry, const WorkJob *job, const QDateTime &now,
                        const Calendar &calendar)
{
    TodayHeader header;
    // A day without a mark gets the title of a day off. Otherwise the stored value goes to
    // shiftKindTitle as it is, without a conversion to WorkShiftKind here.
    header.title = shiftKindTitle(todayEntry ? todayEntry->value() : rawValue(WorkShiftKind::off));
    header.dateLine = QStringLiteral("Сегодня ") + dayAndMonth(calendar.dateOf(now));
    if (job)
        header.jobLine = textStart(job->name) + QStringLiteral(" · ") + patternCaption(*job);
    return header;
}

QString salaryDetail(const WorkJob &job, const WorkMonthStats &stats, bool roundMoney)
{
    const QString rate = formatMoney(job.rate, roundMoney);
    if (job.payMode == WorkPayMode::perShift)
        return QString::number(stats.shifts) + QStringLiteral(" смен · ") + rate + QStringLiteral("/смена");
    // Hours are cut, not rounded, the same way as in hoursText, so 167.75 reads "167" in both
    // places. Only the text loses the fraction; `stats` keeps it.
    return QString::number(static_cast<qint64>(std::trunc(stats.hours))) + QStringLiteral(" ч · ") + rate
        + QStringLiteral("/ч");
}

QString hoursText(double hours)
{
    return QString::number(static_cast<qint64>(std::trunc(hours))) + QStringLiteral(" ч");
}

QString payModeText(const WorkJob &job)
{
    return job.payMode == WorkPayMode::perShift ? QStringLiteral("За смену") : QStringLiteral("За час");
}

QString paydayRuleText(const WorkJob &job)
{
    switch (job.paydayRule) {
    case WorkPaydayRule::monthlyDay: return QStringLiteral("Раз в месяц (число)");
    case WorkPaydayRule::everyNShifts: return QStringLiteral("Через N смен");
    case WorkPaydayRule::everyNDays: return QStringLiteral("Каждые N дней");
    }
    return {};
}

QString dayAndMonth(QDate date)
{
    // An invalid date gives an empty text, so the month's name is never looked up for a month that
    // does not exist.
    return date.isValid() ? QString::number(date.day()) + QLatin1Char(' ') + RussianWords::monthGenitive(date.month())
                          : QString();
}

QString dayAndShortMonth(QDate date)
{
    return date.isValid()
        ? QString::number(date.day()) + QLatin1Char(' ') + RussianWords::monthAbbreviation(date.month())
        : QString();
}

} // namespace tarvelo::WorkScreen
