#pragma once

#include "engine/CalendarEvent.h"
#include "engine/DaySummary.h"
#include "platform/Calendar.h"
#include "platform/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvelo {

class DayGrid;
class ModelContext;
class SpendingRecord;

/// The month the finance calendar shows, as pure computations over the store's records. Its
/// grid, weekday labels and title follow the month calendar's rules (ContextCalendarLayout).
namespace CalendarMonth {

/// The first and the last day of a month, each as the start of its day.
struct Interval {
    QDateTime first;
    QDateTime last;
};

/// Income, expense and balance of a month.
struct Totals {
    Decimal income;
    Decimal expense;
    Decimal balance;
};

/// A day's income and expense.
struct DaySums {
    Decimal income;
    Decimal expense;
};

/// What the grid shows of a month: the sums of each day (index 0: the first) and the month's.
struct MonthSums {
    std::vector<DaySums> days;
    Totals totals;
};

/// The month that holds `displayed`, or none when the calendar cannot form it.
[[nodiscard]] std::optional<Interval> interval(const QDateTime &displayed, const Calendar &calendar);
/// The month's events: the engine's (active incomes and fixed expenses, one-time transactions)
/// followed by the spending records that are neither one-time mirrors nor reserve
/// contributions, all by date; one day's events keep that order.
[[nodiscard]] std::vector<CalendarEvent> events(const ModelContext &store, const Interval &month,
                                                const Calendar &calendar);
/// The sums of the month's events, by day and in all, without forming an event per spending
/// record: the day summaries of `events` give the same figures. `buffer` holds the month's
/// spending records in between; one kept across calls spares the allocation.
[[nodiscard]] MonthSums sums(const ModelContext &store, const Interval &month, const Calendar &calendar,
                             std::vector<const SpendingRecord *> &buffer);
/// The spending records the calendar and its day sheet show on the days of `days`: neither
/// one-time mirrors (shown as their one-time transactions) nor reserve contributions (money put
/// aside, not spent), in store order, into `out` (cleared first).
void shownSpending(const ModelContext &store, const DayGrid &days, std::vector<const SpendingRecord *> &out);
/// The spending event of one record, dated at the start of its day.
[[nodiscard]] CalendarEvent spendingEvent(const QString &identity, const QDateTime &dayStart, const QString &title,
                                          const Decimal &amount, const QString &category);
/// A day cell's short amount: whole thousands followed by "к", else the whole amount.
[[nodiscard]] QString compactAmount(const Decimal &amount);

} // namespace CalendarMonth

} // namespace tarvelo
