#pragma once

#include "model/LedgerScope.h"
#include "model/settings/AppContextID.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tarvelo {

class ContextEntry;

/// The per-day entries of the life contexts: the job tag of their notes, the writes that keep
/// at most one entry per context, calendar day, kind and job, and the writes of kinds a day
/// may hold several entries of (work tasks, intimate entries, mood moments).
///
/// A note tagged with a job reads "job:" + the job's id, then, when the user wrote one, a line
/// feed and the user's note. No job and the empty job id are the same thing everywhere.
namespace ContextEntries {

/// "job:" + `jobID`, and a line feed and the note when the note is not blank once trimmed.
[[nodiscard]] QString composeJobNote(const QString &jobID, const QString &userNote);


/// The note an entry of `jobID` stores: the tagged note for a job, else the note unchanged.
[[nodiscard]] QString storedNote(const std::optional<QString> &jobID, const QString &note);

/// Sets value, note and date (the start of the day) of the first entry of the context, day,
/// kind and job, or inserts one created now; then asks for the household push.
void upsertContextEntry(AppContextID context, const QDateTime &date, const QString &kind, const QString &value,
                        const QString &note, const std::optional<QString> &jobID, const LedgerScope &scope);

/// Deletes every entry of the context, day, kind and job, in store order; asks for the
/// household push when one was deleted. Returns how many were deleted.
int deleteContextEntries(AppContextID context, const QDateTime &date, const QString &kind,
                         const std::optional<QString> &jobID, const LedgerScope &scope);

/// Inserts a new entry of a kind a day may hold several of, dated `date` as given (any time of
/// the day) and created now, its note tagged with the job as `upsertContextEntry` does; then
/// asks for the household push. Null, and nothing written, for an invalid date.
ContextEntry *insertContextEntry(AppContextID context, const QDateTime &date, const QString &kind,
                                 const QString &value, const QString &note, const std::optional<QString> &jobID,
                                 const LedgerScope &scope);

/// Deletes the entry `identity` and asks for the household push. False, and nothing written,
/// when no live entry has that identity.
bool deleteContextEntry(const QString &identity, const LedgerScope &scope);

/// The entries of the context (and kind, when given) dated in the month that holds `month`,
/// in input order. Empty when the calendar cannot form that month.
template <class Pointer>
[[nodiscard]] std::vector<Pointer> contextEntriesInMonth(AppContextID context, const std::optional<QString> &kind,
                                                         const QDateTime &month, const std::vector<Pointer> &entries,
                                                         const Calendar &calendar);

/// The month that holds an instant as UTC milliseconds [start, end); none when the calendar
/// cannot form it.
struct MonthBounds {
    qint64 startMs = 0;
    qint64 endMs = 0;
    [[nodiscard]] bool contains(qint64 ms) const { return ms >= startMs && ms < endMs; }
};
[[nodiscard]] std::optional<MonthBounds> monthBounds(const QDateTime &month, const Calendar &calendar);

/// The single entry of a context and kind that a day sheet shows for its day (an expected
/// mood, a lunar note): the value of the first such entry of `day`'s calendar day without a
/// job, in input order; none when there is none.
[[nodiscard]] std::optional<QString> dayEntryValue(const std::vector<ContextEntry *> &entries, AppContextID context,
                                                   const QString &kind, const QDateTime &day, const Calendar &calendar);

/// Sets the day's single entry of the context and kind (no job, empty note): `upsertContextEntry`.
void upsertDayEntry(AppContextID context, const QString &kind, const QString &value, const QDateTime &day,
                    const LedgerScope &scope);

/// Removes every entry of the context and kind on the day without a job, duplicates too;
/// returns how many went.
int removeDayEntries(AppContextID context, const QString &kind, const QDateTime &day, const LedgerScope &scope);

} // namespace ContextEntries

} // namespace tarvelo

#include "model/ContextEntry.h"

namespace tarvelo::ContextEntries {

template <class Pointer>
std::vector<Pointer> contextEntriesInMonth(AppContextID context, const std::optional<QString> &kind,
                                           const QDateTime &month, const std::vector<Pointer> &entries,
                                           const Calendar &calendar)
{
    std::vector<Pointer> out;
    const std::optional<MonthBounds> bounds = monthBounds(month, calendar);
    if (!bounds)
        return out;
    const QString raw = rawValue(context);
    for (Pointer entry : entries) {
        if (entry->contextRaw() != raw || (kind && entry->kind() != *kind))
            continue;
        if (entry->date().isValid() && bounds->contains(entry->date().toMSecsSinceEpoch()))
            out.push_back(entry);
    }
    return out;
}

} // namespace tarvelo::ContextEntries
