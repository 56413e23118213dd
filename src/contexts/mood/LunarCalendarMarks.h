#pragma once

#include "contexts/common/ContextCalendarMarks.h"
#include "platform/Calendar.h"

#include <QDateTime>

#include <vector>

namespace tarvelo {

/// The lunar calendar's colours: every day of the month of `month` in the colour of the phase
/// at its local midnight, today in yellow whatever the phase.
[[nodiscard]] QHash<QDate, QColor> lunarMarkedDays(const QDateTime &month, const QDateTime &now,
                                                   const Calendar &calendar, bool dark);

/// The eight phases with their colours, new moon first.
[[nodiscard]] std::vector<ContextCalendarLegendItem> lunarLegend(bool dark);

} // namespace tarvelo
