#pragma once

#include "model/LedgerScope.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace tarvelo {

class ContextEntry;

/// The mood context's entries: moments of a day, the result of the whole day (written under
/// its current and its older kind) and the mood expected for a future day, each valued with
/// one emoji of the mood scale.
namespace MoodEntries {

/// A mood felt at a moment; a day holds any number.
inline const QString momentKind = QStringLiteral("mood_moment");
/// The feeling of the whole day; one a day.
inline const QString dailyKind = QStringLiteral("mood_daily");
/// The older name of the daily result, still written beside it and read as its fallback.
inline const QString legacyDailyKind = QStringLiteral("mood");
/// The mood expected for a future day; one a day.
inline const QString expectedKind = QStringLiteral("mood_expected");

/// A daily result under either kind (the context is not tested: only mood writes these kinds).
[[nodiscard]] bool isDaily(const ContextEntry &entry);
/// Whether the entry is a moment (the context is not tested).
[[nodiscard]] bool isMoment(const ContextEntry &entry);

/// The daily results of `entries`, in input order.
[[nodiscard]] std::vector<ContextEntry *> dailyList(const std::vector<ContextEntry *> &entries);
/// The moments of `entries`, in input order.
[[nodiscard]] std::vector<ContextEntry *> momentList(const std::vector<ContextEntry *> &entries);

/// The mood moments dated on the day of `day`, by creation (equal creations in input order).
[[nodiscard]] std::vector<ContextEntry *> momentsOfDay(const std::vector<ContextEntry *> &entries,
                                                       const QDateTime &day, const Calendar &calendar);
/// The daily result of the day of `day`: the first "mood_daily" entry without a job, else the
/// first "mood" one; null when there is neither.
[[nodiscard]] ContextEntry *dailyEntryOfDay(const std::vector<ContextEntry *> &entries, const QDateTime &day,
                                            const Calendar &calendar);

/// Records a moment dated `date` as given; null for an invalid date. Asks for the push.
ContextEntry *addMoodMoment(const QString &value, const QString &note, const QDateTime &date,
                            const LedgerScope &scope);
/// Sets the day's result under both kinds, "mood_daily" first. Asks for the push.
void saveDailyMood(const QString &value, const QDateTime &date, const LedgerScope &scope);

} // namespace MoodEntries

} // namespace tarvelo
