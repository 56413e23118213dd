#pragma once

#include "platform/Calendar.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <optional>
#include <span>
#include <utility>

namespace tarvelo {

class ContextEntry;

/// The colour a day of the cycle calendar takes.
enum class CycleDayTone {
    expectedPeriod, ///< a predicted period day
    ovulation,      ///< the predicted ovulation day, or an ovulation mark
    fertile,        ///< a predicted day of the fertile window
    bleeding,       ///< a bleeding mark
    noted,          ///< only a note, symptom or discharge mark
};

/// The days the cycle calendar colours around the month of `calendarMonth`: from the first of
/// three months before it to the last of six months after it. None for an invalid month.
[[nodiscard]] std::optional<std::pair<QDate, QDate>> cycleCalendarWindow(const QDateTime &calendarMonth,
                                                                        const Calendar &calendar);

/// What the cycle calendar draws around the month of `calendarMonth`: the predictions of the
/// window's months, overlaid with the marks of the window's days. A bleeding or ovulation mark
/// replaces a predicted colour (the later entry wins where a day holds both); a note, symptom
/// or discharge colours only a day that has no colour yet. Without a month, every mark.
[[nodiscard]] QHash<QDate, CycleDayTone> cycleCalendarMarks(const std::optional<QDateTime> &anchor, int cycleLength,
                                                            int periodLength, const QDateTime &calendarMonth,
                                                            std::span<const ContextEntry *const> entries,
                                                            const Calendar &calendar);

} // namespace tarvelo
