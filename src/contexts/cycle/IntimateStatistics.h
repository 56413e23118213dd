#pragma once

#include "platform/Calendar.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <span>
#include <vector>

namespace tarvelo {

class ContextEntry;

/// The figures of the intimate screen, computed anew from the entries, the current moment
/// and the device's calendar. Days are local calendar days; the weekly figures always use
/// weeks that begin on Monday, whatever the user's week setting says.
namespace IntimateStatistics {

/// The context and kind of an intimate entry ("intimate" both).
inline const QString intimateKind = QStringLiteral("intimate");
/// A weekly streak counts a week with entries on at least this many days.
inline constexpr int weeklyStreakMinimumDays = 3;
/// The rolling seven-day windows the weekly bars count.
inline constexpr int weeklyWindows = 6;

/// Whether an entry is an intimate one: context and kind both "intimate".
[[nodiscard]] bool isIntimateEntry(const ContextEntry &entry);

/// The Monday that begins the week holding `day`.
[[nodiscard]] QDate mondayWeekStart(QDate day);
/// The start of the Monday-first week holding the entry's local day; invalid for an entry
/// without a valid date.
[[nodiscard]] QDate entryWeekStart(const ContextEntry &entry, const Calendar &calendar);

/// Consecutive days with entries ending today, or yesterday while today has none yet; 0
/// when neither has one. `days` ascending and distinct.
[[nodiscard]] int currentDailyStreak(const std::vector<QDate> &days, QDate today);
/// The longest run of consecutive days with entries.
[[nodiscard]] int bestDailyStreak(const std::vector<QDate> &days);

/// The Mondays of the weeks whose entries fall on at least `minimumDays` distinct days,
/// ascending. `days` ascending and distinct.
[[nodiscard]] std::vector<QDate> qualifyingWeeks(const std::vector<QDate> &days, int minimumDays);
/// Consecutive qualifying weeks ending this week, or last week while this one does not
/// qualify yet; 0 when neither does, however long an older run was.
[[nodiscard]] int currentWeeklyStreak(const std::vector<QDate> &weeks, QDate today);
/// The longest run of consecutive qualifying weeks.
[[nodiscard]] int bestWeeklyStreak(const std::vector<QDate> &weeks);

/// The most entries on one local day, over all time; 0 without entries.
[[nodiscard]] int mostEntriesOnOneDay(std::span<const ContextEntry *const> entries, const Calendar &calendar);

/// Entries in six rolling seven-day windows, oldest first: the last one begins at the start of
/// today and runs seven days forward, each earlier one seven days before the next.
[[nodiscard]] std::array<double, weeklyWindows> weeklyEntryCounts(std::span<const ContextEntry *const> entries,
                                                      const QDateTime &now, const Calendar &calendar);

/// The entries placed on their local days, each entry once: the distinct days ascending and
/// the most entries on one of them.
struct PlacedDays {
    std::vector<QDate> days;
    int mostOnOneDay = 0;
};
[[nodiscard]] PlacedDays placeEntries(std::span<const ContextEntry *const> entries, const Calendar &calendar);

/// Every figure the screen shows, from one reading of the entries.
struct Summary {
    int mostPerDay = 0;
    int currentDaily = 0;
    int bestDaily = 0;
    int currentWeekly = 0;
    int bestWeekly = 0;
    std::array<double, weeklyWindows> weeklyCounts {};
    bool operator==(const Summary &) const = default;
};
/// The figures of `entries` (intimate ones only, in any order) at `now`.
[[nodiscard]] Summary summarize(std::span<const ContextEntry *const> entries, const QDateTime &now,
                                const Calendar &calendar);
/// The same with the entries already placed by `placeEntries`; `entries` are read for the
/// weekly counts only, so those of the six weeks will do.
[[nodiscard]] Summary summarize(const PlacedDays &placed, std::span<const ContextEntry *const> entries,
                                const QDateTime &now, const Calendar &calendar);

} // namespace IntimateStatistics

} // namespace tarvelo
