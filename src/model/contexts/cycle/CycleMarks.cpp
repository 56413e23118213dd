/*
 * Stores the marks of a cycle day as context entries and reads them back. A mark belongs to a day
 * when its instant falls within that local day's bounds. `marksOn` and `latestCycleStart` work on
 * a list the caller supplies, while the writes scan or change the store in the given scope. Start
 * marks and the anchor in the settings move together: `markCycleStart` sets both, and
 * `clearCycleStart` deletes first and then recomputes the anchor from what remains. `setMark`,
 * `addNote` and `deleteNote` change the store directly and request the push themselves, only after
 * a change.
 */
#include "model/contexts/cycle/CycleMarks.h"

#include "model/ContextEntry.h"
#include "model/contexts/ContextEntries.h"
#include "model/settings/CycleSettings.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

namespace tarvelo::CycleMarks {

namespace {

const QString &cycleRaw()
{
    static const QString raw = rawValue(AppContextID::cycle);
    return raw;
}

/// The UTC milliseconds of a local day, [start, end).
struct DayBounds {
    qint64 startMs = 0;
    qint64 endMs = 0;
    [[nodiscard]] bool contains(const QDateTime &instant) const
    {
        if (!instant.isValid())
            return false;
        const qint64 ms = instant.toMSecsSinceEpoch();
        // The end is exclusive, so an instant at midnight belongs to the new day only.
        return ms >= startMs && ms < endMs;
    }
};

std::optional<DayBounds> boundsOf(const QDateTime &day, const Calendar &calendar)
{
    if (!day.isValid())
        return std::nullopt;
    const QDateTime start = calendar.startOfDay(day);
    // The end is the start of the next calendar day, not 24 hours later, so days lengthened or
    // shortened by a clock change are covered whole.
    const QDateTime end = calendar.startOfDay(calendar.dateOf(day).addDays(1));
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    return DayBounds { start.toMSecsSinceEpoch(), end.toMSecsSinceEpoch() };
}

/// Every live cycle entry of the store.
template <class Visit> void forEachCycleEntry(const ModelContext &store, Visit &&visit)
{
    // Visitors that delete collect the records first and remove them after this loop, so the store
    // is not changed while it is being walked.
    for (Record *record : store.records(RecordKind::ContextEntry)) {
        auto *entry = static_cast<ContextEntry *>(record);
        if (!entry->isDeleted() && entry->contextRaw() == cycleRaw())
            visit(entry);
    }
}

bool isStartMark(const ContextEntry &entry)
{
    // Stricter than `marksOn`, which reports a period start for a "period" entry of any value;
    // only the "start" value can move the anchor.
    return entry.kind() == kind::period && entry.value() == startValue;
}

void setDayFlag(QLatin1StringView markKind, const QDateTime &day, bool on, const LedgerScope &scope)
{
    if (on)
        ContextEntries::upsertContextEntry(AppContextID::cycle, day, markKind, QStringLiteral("yes"), QString(),
                                           std::nullopt, scope);
    else
        ContextEntries::deleteContextEntries(AppContextID::cycle, day, markKind, std::nullopt, scope);
}

void refreshAnchor(CycleSettings &settings, const LedgerScope &scope)
{
    // Reads the store afresh, so it must run after the deletion it accounts for. With no start
    // mark left, the empty optional clears the anchor.
    std::vector<const ContextEntry *> entries;
    forEachCycleEntry(scope.context, [&](const ContextEntry *entry) { entries.push_back(entry); });
    settings.setCyclePeriodStart(latestCycleStart(entries, scope.calendar));
}

} // namespace

DayMarks marksOn(const QDateTime &day, std::span<const ContextEntry *const> entries, const Calendar &calendar)
{
    DayMarks marks;
    const std::optional<DayBounds> bounds = boundsOf(day, calendar);
    if (!bounds)
        return marks;
    for (const ContextEntry *entry : entries) {
        // Deletion is not tested here, so a deleted entry in the list would count; the caller
        // chooses what to pass.
        if (entry->contextRaw() != cycleRaw() || !bounds->contains(entry->date()))
            continue;
        const QString &k = entry->kind();
        // The flags accumulate: one entry without a job tag is enough, and a tagged one later in
        // the list does not reset it. For symptoms, discharge and contraception the sets merge
        // repeated values.
        if (k == kind::bleeding)
            marks.bleeding = marks.bleeding || entry->jobIDView().isEmpty();
        else if (k == kind::period)
            marks.periodStart = marks.periodStart || entry->jobIDView().isEmpty();
        else if (k == kind::ovulation)
            marks.ovulation = marks.ovulation || entry->jobIDView().isEmpty();
        else if (k == kind::symptom)
            marks.symptoms.insert(entry->value());
        else if (k == kind::discharge)
            marks.discharge.insert(entry->value());
        else if (k == kind::contraceptive)
            marks.contraceptives.insert(entry->value());
        else if (k == kind::note)
            marks.notes.push_back(entry);
    }
    // Ordered by creation, not by the date the note is filed under; notes created at the same
    // moment keep their input order. The pointers refer to the caller's entries, so the result
    // must not outlive them.
    std::stable_sort(marks.notes.begin(), marks.notes.end(), [](const ContextEntry *a, const ContextEntry *b) {
        return a->createdAt() < b->createdAt();
    });
    return marks;
}

std::optional<QDateTime> latestCycleStart(std::span<const ContextEntry *const> entries, const Calendar &calendar)
{
    std::optional<QDateTime> latest;
    for (const ContextEntry *entry : entries) {
        if (entry->contextRaw() != cycleRaw() || !isStartMark(*entry) || !entry->date().isValid())
            continue;
        // Reducing to the first instant makes marks at different hours of one day equal, and gives
        // the same instant `markCycleStart` stores.
        const QDateTime day = calendar.startOfDay(entry->date());
        if (!latest || day > *latest)
            latest = day;
    }
    return latest;
}

void setBleeding(const QDateTime &day, bool on, const LedgerScope &scope)
{
    setDayFlag(kind::bleeding, day, on, scope);
}

void setOvulation(const QDateTime &day, bool on, const LedgerScope &scope)
{
    setDayFlag(kind::ovulation, day, on, scope);
}

void markCycleStart(const QDateTime &day, StartBleeding bleeding, CycleSettings &settings, const LedgerScope &scope)
{
    const std::optional<DayBounds> bounds = boundsOf(day, scope.calendar);
    if (!bounds)
        return; // no day to start on: nothing changes
    // The start mark, the bleeding mark and the anchor all receive this one instant, whatever hour
    // `day` carried.
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(bounds->startMs, Qt::UTC);
    std::vector<Record *> others;
    forEachCycleEntry(scope.context, [&](ContextEntry *entry) {
        // A start mark already on this day is left for the upsert below. One with an invalid date
        // lies in no day, so it is removed with the others.
        if (isStartMark(*entry) && !bounds->contains(entry->date()))
            others.push_back(entry);
    });
    scope.context.remove(others);
    ContextEntries::upsertContextEntry(AppContextID::cycle, start, kind::period, startValue, QString(), std::nullopt,
                                       scope);
    if (bleeding == StartBleeding::write)
        setBleeding(start, true, scope);
    // No search for the latest mark is needed, since the others are gone. Marking the 3rd when the
    // 10th was the start therefore moves the anchor back to the 3rd.
    settings.setCyclePeriodStart(start);
}

void clearCycleStart(const QDateTime &day, CycleSettings &settings, const LedgerScope &scope)
{
    ContextEntries::deleteContextEntries(AppContextID::cycle, day, kind::period, std::nullopt, scope);
    refreshAnchor(settings, scope);
}

void setMark(QLatin1StringView markKind, const QString &value, bool on, const QDateTime &date,
             const LedgerScope &scope)
{
    // Switching on does not look for an existing equal mark, so two calls store two entries;
    // `marksOn` shows them as one value, and switching off removes both.
    if (on) {
        if (!date.isValid())
            return;
        scope.context.insert(ContextEntry::create(
            { .contextRaw = cycleRaw(), .date = date, .kind = markKind, .value = value, .note = QString() }, scope.now));
        scope.requestPush();
        return;
    }
    // Removal matches the whole local day, so a mark set at 9:00 is found from any other hour of
    // that day.
    const std::optional<DayBounds> bounds = boundsOf(date, scope.calendar);
    if (!bounds)
        return;
    std::vector<Record *> doomed;
    forEachCycleEntry(scope.context, [&](ContextEntry *entry) {
        if (entry->kind() == markKind && entry->value() == value && bounds->contains(entry->date()))
            doomed.push_back(entry);
    });
    // With nothing to delete, no push is requested.
    if (doomed.empty())
        return;
    scope.context.remove(doomed);
    scope.requestPush();
}

void addNote(const QDateTime &date, const QString &text, const LedgerScope &scope)
{
    if (!date.isValid())
        return;
    // The text goes into the note field unaltered, even when empty; the value is a constant.
    scope.context.insert(ContextEntry::create(
        { .contextRaw = cycleRaw(), .date = date, .kind = kind::note, .value = QStringLiteral("note"), .note = text },
        scope.now));
    scope.requestPush();
}

bool deleteNote(const QString &identity, const LedgerScope &scope)
{
    ContextEntry *entry = scope.context.find<ContextEntry>(identity);
    // An entry already flagged as deleted counts as missing, so a repeated call neither removes it
    // again nor requests another push.
    if (!entry || entry->isDeleted())
        return false;
    scope.context.remove(entry);
    scope.requestPush();
    return true;
}

} // namespace tarvelo::CycleMarks
