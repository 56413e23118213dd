#pragma once

#include "platform/Calendar.h"

#include <QDateTime>

#include <optional>
#include <utility>
#include <vector>

namespace tarvelo {

/// Rolling seven-day windows counted from today, as the weekly bar charts of the contexts lay
/// them: the last begins at the start of today and runs seven days forward, each earlier one
/// seven days before the next. Not calendar weeks.
class RecentWeekWindows {
public:
    /// `count` windows at `now`; none when the calendar cannot place today.
    RecentWeekWindows(int count, const QDateTime &now, const Calendar &calendar);

    /// The window (0 = the oldest) holding the instant, or -1 when none does.
    [[nodiscard]] int windowOf(const QDateTime &instant) const;
    /// The first instant of the oldest window and the end of the last (UTC ms); none without
    /// windows.
    [[nodiscard]] std::optional<std::pair<qint64, qint64>> span() const;

private:
    std::vector<qint64> m_edges; ///< the start of each window, then the end of the last
};

} // namespace tarvelo
