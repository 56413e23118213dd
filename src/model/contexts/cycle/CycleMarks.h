#pragma once

#include "model/LedgerScope.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace tarvelo {

class CycleSettings;
class ContextEntry;

/// The day marks of the cycle context, kept as per-day entries of "cycle": which kind and value
/// each mark is stored as, what one day holds, and the writes that change a day's marks and
/// keep the cycle anchor (`cyclePeriodStart`) in step with the start marks. Every write asks for
/// the household push.
namespace CycleMarks {

/// The kinds the cycle context writes.
namespace kind {
inline constexpr QLatin1StringView bleeding { "period_day" };        ///< value "yes", at most one a day
inline constexpr QLatin1StringView period { "period" };              ///< "start": the first day of a cycle
inline constexpr QLatin1StringView ovulation { "ovulation" };        ///< value "yes", at most one a day
inline constexpr QLatin1StringView symptom { "cycle_symptom" };      ///< value: the symptom's name
inline constexpr QLatin1StringView discharge { "cycle_discharge" };  ///< value: the discharge kind
inline constexpr QLatin1StringView note { "cycle_note" };            ///< value "note", the text in the note
inline constexpr QLatin1StringView contraceptive { "cycle_contraceptive" }; ///< "pill", "patch_on", ...
} // namespace kind

/// The value of a start mark.
inline constexpr QLatin1StringView startValue { "start" };

/// Everything the cycle context holds for one local day.
struct DayMarks {
    bool bleeding = false;    ///< a "period_day" entry without a job tag
    bool periodStart = false; ///< a "period" entry of any value without a job tag
    bool ovulation = false;   ///< an "ovulation" entry without a job tag
    QSet<QString> symptoms;   ///< the values of the day's symptom entries
    QSet<QString> discharge;  ///< the values of the day's discharge entries
    QSet<QString> contraceptives; ///< the values of the day's contraception entries
    std::vector<const ContextEntry *> notes; ///< the day's note entries, oldest first
};

/// What the entries hold for the local day of `day`, read in one pass.
[[nodiscard]] DayMarks marksOn(const QDateTime &day, std::span<const ContextEntry *const> entries,
                               const Calendar &calendar);

/// The latest day holding a "period"/"start" entry, as its first instant; none without one.
[[nodiscard]] std::optional<QDateTime> latestCycleStart(std::span<const ContextEntry *const> entries,
                                                        const Calendar &calendar);

/// Bleeding on the day of `day`: on keeps one "period_day" entry, off deletes every one of the
/// day without a job tag.
void setBleeding(const QDateTime &day, bool on, const LedgerScope &scope);
/// The same for ovulation.
void setOvulation(const QDateTime &day, bool on, const LedgerScope &scope);

/// Whether a new cycle start also marks its day as a bleeding day.
enum class StartBleeding { write, leave };

/// Makes the day of `day` the first day of the current cycle: deletes the start marks of every
/// other day, keeps one start mark on this day (a "period" entry of another value becomes it),
/// writes the day's bleeding mark when asked, and sets the anchor to the day's first instant.
/// Earlier bleeding marks stay. Shared by the day sheet and the cycle settings.
void markCycleStart(const QDateTime &day, StartBleeding bleeding, CycleSettings &settings,
                    const LedgerScope &scope);

/// Deletes every "period" entry of the day of `day` (its bleeding mark stays) and moves the
/// anchor to the latest start mark left, or clears it when none is left.
void clearCycleStart(const QDateTime &day, CycleSettings &settings, const LedgerScope &scope);

/// One mark of a kind a day holds several of (symptom, discharge, contraception). On inserts a
/// new entry dated `date` as given; off deletes every entry of that kind and value on its day.
void setMark(QLatin1StringView markKind, const QString &value, bool on, const QDateTime &date,
             const LedgerScope &scope);

/// Inserts a note dated `date` as given, its text as passed.
void addNote(const QDateTime &date, const QString &text, const LedgerScope &scope);

/// Deletes the note entry `identity`; false when it is no longer there.
bool deleteNote(const QString &identity, const LedgerScope &scope);

} // namespace CycleMarks

} // namespace tarvelo
