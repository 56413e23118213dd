/*
 * Works out what a job's calendar shows and counts, and plans or withdraws its shift marks.
 * `vacationSpan` turns a vacation into an inclusive pair of calendar days, and `vacationDays` and
 * `countedEntries` both build on it, so filling and counting agree on where a vacation begins and
 * ends. `markedDays` receives the vacation days as a ready set and leaves them uncoloured.
 * `autoFillMonth` and `replanMarks` change the store through the ledger scope; the other functions
 * compute from their arguments alone.
 */
#include "contexts/work/WorkCalendarRules.h"

#include "contexts/work/WorkScreenRules.h"
#include "contexts/work/WorkShiftMarks.h"
#include "model/ContextEntry.h"
#include "model/contexts/ContextEntries.h"
#include "model/contexts/RecordSorts.h"
#include "model/contexts/work/WorkJson.h"
#include "ui/screen/TextStart.h"
#include "ui/theme/SystemPalette.h"

#include <algorithm>

namespace tarvelo::WorkCalendar {

// Gives nothing when either end cannot be read or placed in the calendar. The order of the two
// days is not checked here, so callers have to expect a first day later than the last.
std::optional<std::pair<QDate, QDate>> vacationSpan(const WorkVacation &vacation, const Calendar &calendar)
{
    const auto start = workjson::instantFromSeconds(vacation.startMillis);
    const auto end = workjson::instantFromSeconds(vacation.endMillis);
    if (!start || !end)
        return std::nullopt;
    const QDate first = calendar.dateOf(*start);
    const QDate last = calendar.dateOf(*end);
    if (!first.isValid() || !last.isValid())
        return std::nullopt;
    return std::pair { first, last };
}

// Both limits are inclusive and each vacation is cut to them: one from 28 June to 5 July, asked
// for 1 to 31 July, gives 1 to 5 July. A vacation wholly outside ends up with `from` after `to`
// and adds nothing. Where two vacations of the job overlap, the later one in the list gives the
// day its emoji.
VacationDays vacationDays(const WorkJob *job, const QList<WorkVacation> &vacations, QDate first, QDate last,
                          const Calendar &calendar)
{
    VacationDays out;
    if (!job || !first.isValid() || !last.isValid())
        return out;
    for (const WorkVacation &vacation : vacations) {
        if (vacation.jobId != job->id)
            continue;
        const auto span = vacationSpan(vacation, calendar);
        if (!span || span->first > span->second)
            continue;
        const QDate from = std::max(span->first, first);
        const QDate to = std::min(span->second, last);
        const QString emoji = textStart(vacation.emoji);
        for (QDate day = from; day <= to; day = day.addDays(1)) {
            out.days.insert(day);
            out.emojis.insert(day, emoji);
        }
    }
    return out;
}

// Leaves out the job's own marks that fall on its vacations and passes everything else through in
// input order, including other jobs' marks and entries without a valid date. Without a job there
// are no spans, so nothing is left out. The result borrows the pointers of `entries` and must not
// outlive them.
std::vector<const ContextEntry *> countedEntries(std::span<const ContextEntry *const> entries, const WorkJob *job,
                                                 const QList<WorkVacation> &vacations, const Calendar &calendar)
{
    std::vector<std::pair<QDate, QDate>> spans;
    if (job) {
        for (const WorkVacation &vacation : vacations) {
            if (vacation.jobId != job->id)
                continue;
            if (const auto span = vacationSpan(vacation, calendar); span && span->first <= span->second)
                spans.push_back(*span);
        }
    }
    std::vector<const ContextEntry *> out;
    out.reserve(entries.size());
    DayKeyer days(calendar);
    for (const ContextEntry *entry : entries) {
        // The day first: of years of marks, the vacations' few are the job's to leave out.
        if (!spans.empty() && entry->date().isValid()) {
            const QDate day = days.dayOf(entry->date());
            // Both ends count as vacation: with a span of 1 to 5 July a mark on the 5th is dropped
            // and one on the 6th is kept.
            if (std::any_of(spans.begin(), spans.end(),
                            [day](const auto &span) { return span.first <= day && day <= span.second; })
                && WorkShiftMarks::isMarkOf(*entry, job->id))
                continue;
        }
        out.push_back(entry);
    }
    return out;
}

QHash<QDate, QColor> markedDays(const WorkJob *job, const QList<WorkJob> &jobs,
                                std::span<const ContextEntry *const> entries, const QSet<QDate> &vacationDays,
                                QDate first, QDate last, const Calendar &calendar, bool dark)
{
    static const QString work = rawValue(AppContextID::work);
    QHash<QDate, QColor> out;
    // The starts of the shown days and the end of the last: an entry's day is found among them.
    const std::vector<qint64> starts = calendar.dayStartsMs(first, last.addDays(1));
    // One day needs two boundaries, its start and the next one's. The check also makes `front` and
    // `back` below valid to call.
    if (starts.size() < 2)
        return out;
    // The colour of each kind of shift of each job, made once: a job's colour is read from its
    // hex text, and a long history holds hundreds of shifts of each.
    struct Colour {
        // A view into the text of an entry, not a copy, so the cache may live no longer than
        // `entries`; it ends with this call.
        QStringView jobId;
        WorkShiftKind kind;
        QColor colour;
    };
    std::vector<Colour> colours;
    const auto colourOf = [&](QStringView jobId, WorkShiftKind kind) {
        for (const Colour &c : colours)
            if (c.kind == kind && c.jobId == jobId)
                return c.colour;
        const QColor colour = WorkScreen::shiftKindColor(
            kind, WorkScreen::jobColor(WorkScreen::jobWithId(jobs, jobId.toString()), dark), dark);
        colours.push_back({ jobId, kind, colour });
        return colour;
    };
    for (const ContextEntry *entry : entries) {
        if (entry->contextRaw() != work || entry->kind() != WorkShiftMarks::kind || !entry->date().isValid())
            continue;
        const qint64 ms = entry->date().toMSecsSinceEpoch();
        // Besides skipping days that are not shown, this keeps the search below within bounds:
        // some start is at or before `ms` and some start is after it.
        if (ms < starts.front() || ms >= starts.back())
            continue;
        // Finds the first start after the moment and steps back one. With 1 July first, a shift on
        // 3 July at 08:00 finds the start of 4 July at position 3, so the index is 2 and the day 3
        // July. A shift exactly at midnight belongs to the day it begins.
        const auto index = std::upper_bound(starts.begin(), starts.end(), ms) - starts.begin() - 1;
        const QDate day = first.addDays(index);
        if (vacationDays.contains(day))
            continue;
        const QStringView jobId = entry->jobIDView();
        // A null `job` means all jobs, each shift then in its own job's colour.
        if (job && jobId != job->id)
            continue;
        const std::optional<WorkShiftKind> kind = workShiftKindFromRaw(entry->value());
        if (!kind || !isCountedShift(entry->value()))
            continue;
        // `insert` replaces, so the last counted shift of a day in input order decides its colour.
        // Unknown and uncounted values were skipped above and cannot displace an earlier one.
        out.insert(day, colourOf(jobId, *kind));
    }
    return out;
}

// The shift rows use the same `shiftKindColor` as `markedDays`, so a changed shade reaches both.
// The vacation colour is made here, since `markedDays` gives vacation days none.
std::vector<std::pair<QColor, QString>> legend(const WorkJob *job, bool dark)
{
    const QColor jobColor = WorkScreen::jobColor(job, dark);
    QColor vacation = systemColor(SystemColor::cyan, dark);
    vacation.setAlphaF(0.75f);
    return {
        { WorkScreen::shiftKindColor(WorkShiftKind::day, jobColor, dark), QStringLiteral("Дневная") },
        { WorkScreen::shiftKindColor(WorkShiftKind::night, jobColor, dark), QStringLiteral("Ночная") },
        { WorkScreen::shiftKindColor(WorkShiftKind::custom, jobColor, dark), QStringLiteral("Своё время") },
        { WorkScreen::shiftKindColor(WorkShiftKind::cover, jobColor, dark), QStringLiteral("Замена") },
        { vacation, QStringLiteral("Отпуск") },
    };
}

QString hint()
{
    return QStringLiteral("Цвет — тип смены. Отпуск — градиент и смайлик снизу.");
}

// Writes a planned mark on each working day of the month that is neither vacation nor already
// marked, and returns how many it wrote. `entries` has to hold the month's existing marks, because
// a day missing from it counts as empty and is filled again. No job, or a month without bounds,
// gives 0.
int autoFillMonth(const WorkJob *job, const QDateTime &month, const QList<WorkVacation> &vacations,
                  std::span<const ContextEntry *const> entries, const LedgerScope &scope)
{
    if (!job)
        return 0;
    const Calendar &calendar = scope.calendar;
    const std::optional<ContextEntries::MonthBounds> bounds = ContextEntries::monthBounds(month, calendar);
    if (!bounds)
        return 0;
    const QDate first = calendar.dateOf(QDateTime::fromMSecsSinceEpoch(bounds->startMs, Qt::UTC));
    // The end bound is the start of the next month, so one millisecond less lands on the last day:
    // for July, 31 July at 23:59:59.999.
    const QDate last = calendar.dateOf(QDateTime::fromMSecsSinceEpoch(bounds->endMs - 1, Qt::UTC));

    // The days that already hold a mark of the job, from the entries as they were at the start:
    // one pass, and a day written below is never visited again.
    QSet<QDate> marked;
    for (const ContextEntry *entry : entries)
        if (WorkShiftMarks::isMarkOf(*entry, job->id) && entry->date().isValid())
            marked.insert(calendar.dateOf(entry->date()));
    const QSet<QDate> onVacation = vacationDays(job, vacations, first, last, calendar).days;

    int written = 0;
    // The `isValid` test is needed to end the walk: an invalid `QDate` sorts before every valid
    // one and `addDays` leaves it invalid.
    for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1)) {
        if (onVacation.contains(day) || marked.contains(day))
            continue;
        const QDateTime start = calendar.startOfDay(day);
        // `isWorkDay` may also give no answer; comparing with a filled optional treats that like a
        // day off, so just a definite yes is filled.
        if (!start.isValid() || job->isWorkDay(start, calendar) != std::optional<bool>(true))
            continue;
        WorkShiftMarks::writePlannedMark(*job, start, scope);
        ++written;
    }
    // One sync after the walk leaves the income as a sync after every mark would.
    if (written > 0)
        WorkScreen::syncPay(job, month, vacations, scope);
    return written;
}

// Withdraws the planned marks that a changed schedule no longer supports and returns their number.
// It only deletes: days that become working days get no mark here.
int replanMarks(const WorkJob &before, const WorkJob &after, std::span<const ContextEntry *const> entries,
                const LedgerScope &scope)
{
    const Calendar &calendar = scope.calendar;
    std::vector<QString> doomed;
    for (const ContextEntry *entry : entries) {
        // The fill's own marks as the job had them, so a change of default times in the same
        // edit still finds the marks planned with the old ones.
        if (!entry->date().isValid() || !WorkShiftMarks::isPlannedMark(*entry, before))
            continue;
        const QDateTime day = calendar.startOfDay(entry->date());
        // With a change from Monday to Friday into Monday to Thursday, a planned Friday mark goes
        // and a Monday one stays. A planned mark on a Saturday stays too, as the old schedule did
        // not call for it. No answer from the new schedule counts as not working.
        if (before.isWorkDay(day, calendar) == std::optional<bool>(true)
            && after.isWorkDay(day, calendar) != std::optional<bool>(true))
            doomed.push_back(entry->identity());
    }
    // Deleting waits until the walk is over and goes by copied identities, since removing an entry
    // could invalidate the pointers still being read.
    for (const QString &identity : doomed)
        ContextEntries::deleteContextEntry(identity, scope);
    return static_cast<int>(doomed.size());
}

} // namespace tarvelo::WorkCalendar
