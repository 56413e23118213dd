/*
 * Writes, deletes and looks up context entries by context, calendar day, kind and job. A date is
 * first turned into the bounds of its day, and one shared match test then decides which entries
 * belong to it, so updating, deleting and reading agree on what the same entry is. The job is kept
 * inside the note, so the notes composed here must stay in the form from which an entry reads its
 * job id. Plain inserts skip the match and may repeat an identity. Writes that change the store
 * end by requesting a push.
 */
#include "model/contexts/ContextEntries.h"

#include "model/ContextEntry.h"
#include "platform/store/ModelContext.h"

namespace tarvelo::ContextEntries {

namespace {

const QString &jobPrefix()
{
    // Built on first use, so it is ready even if called while other globals are still being
    // initialised.
    static const QString prefix = QStringLiteral("job:");
    return prefix;
}

/// The first day's bounds of `date` and the tests an entry of one identity passes, in the
/// order context, day, kind, job; the job id is parsed only when the other three hold.
struct Identity {
    QString contextRaw;
    qint64 dayStartMs = 0;
    qint64 dayEndMs = 0;
    QString kind;
    // Empty stands for no job.
    QString jobID;

    [[nodiscard]] bool matches(const ContextEntry &entry) const
    {
        if (entry.contextRaw() != contextRaw)
            return false;
        const QDateTime &date = entry.date();
        if (!date.isValid())
            return false;
        const qint64 ms = date.toMSecsSinceEpoch();
        // The end is exclusive: an entry at exactly the next midnight belongs to the next day.
        if (ms < dayStartMs || ms >= dayEndMs)
            return false;
        return entry.kind() == kind && entry.jobIDView() == jobID;
    }
};

std::optional<Identity> identity(AppContextID context, const QDateTime &date, const QString &kind,
                                 const std::optional<QString> &jobID, const Calendar &calendar)
{
    const QDateTime start = calendar.startOfDay(date);
    // Asks the calendar for the next day's start instead of adding 24 hours, because a day on
    // which the clocks change can last 23 or 25.
    const QDateTime end = calendar.startOfDay(calendar.dateOf(date).addDays(1));
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    return Identity { rawValue(context), start.toMSecsSinceEpoch(), end.toMSecsSinceEpoch(), kind,
                      jobID.value_or(QString()) };
}

} // namespace

QString composeJobNote(const QString &jobID, const QString &userNote)
{
    // A blank note leaves no trailing line feed: job "7" with "  " gives "job:7", and with " late
    // " gives "job:7", a line feed and "late".
    const QString trimmed = userNote.trimmed();
    if (trimmed.isEmpty())
        return jobPrefix() + jobID;
    return jobPrefix() + jobID + QLatin1Char('\n') + trimmed;
}

QString storedNote(const std::optional<QString> &jobID, const QString &note)
{
    // Only the job form trims the user's text; a note without a job keeps its spaces.
    return jobID && !jobID->isEmpty() ? composeJobNote(*jobID, note) : note;
}

void upsertContextEntry(AppContextID context, const QDateTime &date, const QString &kind, const QString &value,
                        const QString &note, const std::optional<QString> &jobID, const LedgerScope &scope)
{
    const std::optional<Identity> id = identity(context, date, kind, jobID, scope.calendar);
    if (!id)
        return; // an instant the calendar cannot place on a day: nothing to write
    // The day's start lies within the bounds, so the next call for the same day finds this entry
    // again.
    const QDateTime day = QDateTime::fromMSecsSinceEpoch(id->dayStartMs, Qt::UTC);
    const QString composed = storedNote(jobID, note);
    ContextEntry *match = nullptr;
    for (Record *record : scope.context.records(RecordKind::ContextEntry)) {
        auto *entry = static_cast<ContextEntry *>(record);
        if (id->matches(*entry)) {
            match = entry;
            // Stops at the first match; if the store holds duplicates, the others keep their old
            // values.
            break;
        }
    }
    if (match) {
        match->setValue(value);
        match->setNote(composed);
        // An entry that carried a time of day is moved to the day's start.
        match->setDate(day);
    } else {
        scope.context.insert(ContextEntry::create(
            { .contextRaw = id->contextRaw, .date = day, .kind = kind, .value = value, .note = composed }, scope.now));
    }
    scope.requestPush();
}

int deleteContextEntries(AppContextID context, const QDateTime &date, const QString &kind,
                         const std::optional<QString> &jobID, const LedgerScope &scope)
{
    const std::optional<Identity> id = identity(context, date, kind, jobID, scope.calendar);
    if (!id)
        return 0;
    // Matches are collected first and removed afterwards, so the store is not changed while its
    // records are being walked.
    std::vector<Record *> doomed;
    for (Record *record : scope.context.records(RecordKind::ContextEntry))
        if (id->matches(*static_cast<const ContextEntry *>(record)))
            doomed.push_back(record);
    for (Record *record : doomed)
        scope.context.remove(record);
    if (!doomed.empty())
        scope.requestPush();
    return static_cast<int>(doomed.size());
}

ContextEntry *insertContextEntry(AppContextID context, const QDateTime &date, const QString &kind,
                                 const QString &value, const QString &note, const std::optional<QString> &jobID,
                                 const LedgerScope &scope)
{
    // Only validity is checked; no existing entry is looked for, so two equal calls make two
    // entries.
    if (!date.isValid())
        return nullptr;
    ContextEntry *entry = scope.context.insert(ContextEntry::create(
        { .contextRaw = rawValue(context), .date = date, .kind = kind, .value = value, .note = storedNote(jobID, note) },
        scope.now));
    scope.requestPush();
    return entry;
}

bool deleteContextEntry(const QString &identity, const LedgerScope &scope)
{
    ContextEntry *entry = scope.context.find<ContextEntry>(identity);
    // An entry found but already deleted counts as missing, so deleting twice asks for one push.
    if (!entry || entry->isDeleted())
        return false;
    scope.context.remove(entry);
    scope.requestPush();
    return true;
}

std::optional<MonthBounds> monthBounds(const QDateTime &month, const Calendar &calendar)
{
    if (!month.isValid())
        return std::nullopt;
    const QDate local = calendar.dateOf(month);
    // Starting from the 1st keeps addMonths from shortening the day, as it would from 31 January,
    // and December runs on into January of the next year. The year and month are read in the
    // calendar, so an instant near midnight falls in the month seen there.
    const QDate first(local.year(), local.month(), 1);
    const QDateTime start = calendar.startOfDay(first);
    const QDateTime end = calendar.startOfDay(first.addMonths(1));
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    return MonthBounds { start.toMSecsSinceEpoch(), end.toMSecsSinceEpoch() };
}

std::optional<QString> dayEntryValue(const std::vector<ContextEntry *> &entries, AppContextID context,
                                     const QString &kind, const QDateTime &day, const Calendar &calendar)
{
    const std::optional<Identity> id = identity(context, day, kind, std::nullopt, calendar);
    if (!id)
        return std::nullopt;
    // Searches the list it is given, not the store, so an entry written after the list was taken
    // is not seen.
    for (const ContextEntry *entry : entries)
        if (id->matches(*entry))
            return entry->value();
    return std::nullopt;
}

void upsertDayEntry(AppContextID context, const QString &kind, const QString &value, const QDateTime &day,
                    const LedgerScope &scope)
{
    // The empty note is written as well, so a note already on the matching entry is cleared.
    upsertContextEntry(context, day, kind, value, QString(), std::nullopt, scope);
}

int removeDayEntries(AppContextID context, const QString &kind, const QDateTime &day, const LedgerScope &scope)
{
    return deleteContextEntries(context, day, kind, std::nullopt, scope);
}

} // namespace tarvelo::ContextEntries
