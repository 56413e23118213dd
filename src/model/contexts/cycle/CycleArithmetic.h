#pragma once

#include "platform/Calendar.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvelo {

/// What the prediction expects of one day of a cycle.
enum class CyclePrediction {
    period,    ///< an expected period day
    ovulation, ///< the ovulation day
    fertile,   ///< a day of the fertile window around it
};

/// The title and the description of a cycle phase.
struct CyclePhaseInfo {
    QString title;
    QString description;
    bool operator==(const CyclePhaseInfo &) const = default;
};

/// The 1-based day of the cycle that `date` falls on, counting from the day of `periodStart`
/// with a cycle of max(`cycleLength`, 1) days; none without an anchor or before its day.
[[nodiscard]] std::optional<int> cycleDay(const std::optional<QDateTime> &periodStart, int cycleLength,
                                          const QDateTime &date, const Calendar &calendar);

/// Whole days from `date` to the first day of the next cycle: 0 on a first day. None without an
/// anchor or before its day.
[[nodiscard]] std::optional<int> daysUntilNextCycle(const std::optional<QDateTime> &periodStart, int cycleLength,
                                                    const QDateTime &date, const Calendar &calendar);

/// The first day of a cycle on or after the day of `date`, counting from the anchor in steps of
/// max(`cycleLength`, 1) days; before the anchor's day that is the anchor's day itself. None
/// without an anchor.
[[nodiscard]] std::optional<QDate> nextCycleStart(const std::optional<QDateTime> &periodStart, int cycleLength,
                                                  const QDateTime &date, const Calendar &calendar);

/// "Менструальная", "Фолликулярная", "Овуляция" or "Лютеиновая" for a cycle day.
[[nodiscard]] QString cyclePhaseName(int day, int cycleLength);

/// "День 3 из 28".
[[nodiscard]] QString cycleDayCaption(int day, int cycleLength);

/// The texts of a phase by its name; any name but the first three gives the luteal ones.
[[nodiscard]] CyclePhaseInfo cyclePhaseInfo(const QString &phaseName);

/// The four phase names in cycle order.
[[nodiscard]] const QStringList &cyclePhaseNames();

/// The expected period, ovulation and fertile days of the calendar month that holds `month`,
/// by local day, from the anchor's day on. The cycle is at least 21 days long, the period 1 to 14.
[[nodiscard]] QHash<QDate, CyclePrediction> cycleMonthPrediction(const std::optional<QDateTime> &anchor,
                                                                int cycleLength, int periodLength,
                                                                const QDateTime &month, const Calendar &calendar);

} // namespace tarvelo
