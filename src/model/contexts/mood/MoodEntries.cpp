/*
 * Selects mood entries by kind and day, and writes new ones through ContextEntries. The day
 * queries first turn a day into a millisecond range with dayBounds, then test each entry against
 * it with within. The result of a whole day is written under two kinds, and dailyEntryOfDay
 * settles which of them is read. The lists hold the caller's own entry pointers, so nothing is
 * copied and the entries must outlive the list.
 */
#include "model/contexts/mood/MoodEntries.h"

#include "model/ContextEntry.h"
#include "model/contexts/ContextEntries.h"
#include "model/contexts/RecordSorts.h"

namespace tarvelo::MoodEntries {

namespace {

const QString &moodRaw()
{
    static const QString raw = rawValue(AppContextID::mood);
    return raw;
}

/// The UTC milliseconds [start, end) of the local day of `day`; none when it has no day.
std::optional<std::pair<qint64, qint64>> dayBounds(const QDateTime &day, const Calendar &calendar)
{
    if (!day.isValid())
        return std::nullopt;
    const QDate date = calendar.dateOf(day);
    const QDateTime start = calendar.startOfDay(date);
    // The end is the start of the next date rather than 24 hours later, so a day of 23 or 25 hours
    // at a clock change is still covered exactly.
    const QDateTime end = calendar.startOfDay(date.addDays(1));
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    return std::pair { start.toMSecsSinceEpoch(), end.toMSecsSinceEpoch() };
}

bool within(const ContextEntry &entry, const std::pair<qint64, qint64> &bounds)
{
    if (!entry.date().isValid())
        return false;
    const qint64 ms = entry.date().toMSecsSinceEpoch();
    // The end is excluded, so an entry at exactly midnight belongs to the day that begins then and
    // not to both.
    return ms >= bounds.first && ms < bounds.second;
}

std::vector<ContextEntry *> filtered(const std::vector<ContextEntry *> &entries, bool (*keep)(const ContextEntry &))
{
    std::vector<ContextEntry *> out;
    for (ContextEntry *entry : entries)
        if (keep(*entry))
            out.push_back(entry);
    return out;
}

} // namespace

bool isDaily(const ContextEntry &entry)
{
    return entry.kind() == dailyKind || entry.kind() == legacyDailyKind;
}

bool isMoment(const ContextEntry &entry)
{
    return entry.kind() == momentKind;
}

std::vector<ContextEntry *> dailyList(const std::vector<ContextEntry *> &entries)
{
    return filtered(entries, &isDaily);
}

std::vector<ContextEntry *> momentList(const std::vector<ContextEntry *> &entries)
{
    return filtered(entries, &isMoment);
}

std::vector<ContextEntry *> momentsOfDay(const std::vector<ContextEntry *> &entries, const QDateTime &day,
                                         const Calendar &calendar)
{
    std::vector<ContextEntry *> out;
    const auto bounds = dayBounds(day, calendar);
    if (!bounds)
        return out;
    // The context is tested here, unlike in momentList, so an entry of another context with the
    // same kind is left out.
    for (ContextEntry *entry : entries)
        if (entry->kind() == momentKind && entry->contextRaw() == moodRaw() && within(*entry, *bounds))
            out.push_back(entry);
    RecordSorts::sortContextEntriesByCreatedAt(out);
    return out;
}

ContextEntry *dailyEntryOfDay(const std::vector<ContextEntry *> &entries, const QDateTime &day,
                              const Calendar &calendar)
{
    const auto bounds = dayBounds(day, calendar);
    if (!bounds)
        return nullptr;
    ContextEntry *legacy = nullptr;
    for (ContextEntry *entry : entries) {
        // An entry tied to a job is passed over even when its kind, context and day all match.
        if (!isDaily(*entry) || entry->contextRaw() != moodRaw() || !within(*entry, *bounds)
            || !entry->jobIDView().isEmpty())
            continue;
        // The current kind wins at once, wherever it stands. An older-kind entry is just
        // remembered, since a current one may still follow it in the list.
        if (entry->kind() == dailyKind)
            return entry;
        if (!legacy)
            legacy = entry;
    }
    return legacy;
}

ContextEntry *addMoodMoment(const QString &value, const QString &note, const QDateTime &date,
                            const LedgerScope &scope)
{
    return ContextEntries::insertContextEntry(AppContextID::mood, date, momentKind, value, note, std::nullopt, scope);
}

void saveDailyMood(const QString &value, const QDateTime &date, const LedgerScope &scope)
{
    // Both kinds get the same value and an empty note, so a reader of either kind finds the same
    // mood.
    ContextEntries::upsertContextEntry(AppContextID::mood, date, dailyKind, value, QString(), std::nullopt, scope);
    ContextEntries::upsertContextEntry(AppContextID::mood, date, legacyDailyKind, value, QString(), std::nullopt,
                                       scope);
}

} // namespace tarvelo::MoodEntries
