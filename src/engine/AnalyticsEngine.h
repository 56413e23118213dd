#pragma once

#include "engine/CalendarEvent.h"
#include "engine/CategoryTotal.h"
#include "engine/DaySummary.h"
#include "engine/PeriodSummary.h"
#include "engine/SavingsPlan.h"
#include "engine/WeekPulse.h"
#include "model/Recurrence.h"
#include "platform/Calendar.h"

#include <QDate>
#include <QDateTime>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace tarvelo {

class DayGrid;
class FixedExpense;
class FlexibleBudget;
class Income;
class OneTimeTransaction;
class SpendingRecord;

/// The planning engine: pure computations over records, a moment and a calendar.
///
/// Nothing here reads the clock, the system time zone or the store; callers pass all of it.
namespace AnalyticsEngine {

/// The due days of a repeating item whose day lies within the days of `rangeStart` and
/// `rangeEnd` (both included), ascending, each the start of its day.
std::vector<QDateTime> occurrences(Recurrence recurrence, int dayOfMonth,
                                   const QDateTime &anchorDate,
                                   const QDateTime &rangeStart,
                                   const QDateTime &rangeEnd, const Calendar &calendar);
/// The monthly case of `occurrences`: one day per month, clamped to the month's length.
std::vector<QDateTime> monthlyOccurrences(int dayOfMonth, const QDateTime &rangeStart,
                                          const QDateTime &rangeEnd,
                                          const Calendar &calendar);
/// The number of days of a month; 28 when the month cannot be formed.
int daysInMonth(int year, int month, const Calendar &calendar);

/// `occurrences` on local dates: the due dates of the item between `lower` and `upper`.
std::vector<QDate> occurrenceDates(Recurrence recurrence, int dayOfMonth, QDate anchor,
                                   QDate lower, QDate upper);

/// The events of the active incomes and fixed expenses and of every one-time transaction
/// whose day lies within the days of `rangeStart` and `rangeEnd`, by date; events of one
/// day come as incomes, expenses, one-time transactions, each in its array's order.
std::vector<CalendarEvent> events(std::span<const Income *const> incomes,
                                  std::span<const FixedExpense *const> expenses,
                                  std::span<const OneTimeTransaction *const> oneTimes,
                                  const QDateTime &rangeStart, const QDateTime &rangeEnd,
                                  const Calendar &calendar);
/// `events` over the days of a grid, for callers that already hold one.
std::vector<CalendarEvent> events(std::span<const Income *const> incomes,
                                  std::span<const FixedExpense *const> expenses,
                                  std::span<const OneTimeTransaction *const> oneTimes,
                                  const DayGrid &days);
/// One summary per day of the range that has events, ascending; other events are dropped.
/// The events move into their summaries: pass them as an rvalue when done with them.
std::vector<DaySummary> daySummaries(std::vector<CalendarEvent> events,
                                     const QDateTime &rangeStart,
                                     const QDateTime &rangeEnd, const Calendar &calendar);
/// The events' amounts summed per category (exact text), all labelled `isIncome`,
/// largest first; equal amounts keep the order in which their categories first appear.
std::vector<CategoryTotal> categoryTotals(const std::vector<CalendarEvent> &events,
                                          bool isIncome);
/// The records' amounts summed per category, as expenses, largest first.
std::vector<CategoryTotal>
spendingCategoryTotals(std::span<const SpendingRecord *const> records);

/// The monthly amount and month count that reach a goal, by the planned monthly amount
/// when it is above 0, else by the target date; none when nothing is missing or neither
/// is given. Months count from the day of `now`.
std::optional<SavingsPlan> savingsPlan(const Decimal &targetAmount,
                                       const Decimal &savedAmount,
                                       const std::optional<QDateTime> &targetDate,
                                       const std::optional<Decimal> &plannedMonthly,
                                       const QDateTime &now, const Calendar &calendar);
/// The part of a budget that falls on seven of its days: total x 7 / its days, both ends
/// counted (1 day when it ends before it starts).
Decimal weeklyShare(const FlexibleBudget &budget, const Calendar &calendar);

/// The period an overview summary covers.
enum class Period { month, year };
inline constexpr std::array<Period, 2> allPeriods { Period::month, Period::year };
/// "month" or "year".
QString rawValue(Period period);

/// The month or the year of `reference`: incomes and fixed payments split at today,
/// actual spending, the overlapping budgets and the category breakdowns.
///
/// Every rouble counts once: a reserve contribution counts as spent on the day it is booked,
/// and a fixed payment only with what the contributions booked for it left to pay (those of
/// its expense's month keys booked after the payment before it, up to its own day). So
/// `spending` must hold the contributions from before the period too.
PeriodSummary summary(std::span<const Income *const> incomes,
                      std::span<const FixedExpense *const> expenses,
                      std::span<const OneTimeTransaction *const> oneTimes,
                      std::span<const SpendingRecord *const> spending,
                      std::span<const FlexibleBudget *const> budgets, Period period,
                      const QDateTime &reference, const Calendar &calendar);

/// The earliest instant (UTC ms) `summary` of `period` and `weekPulse` read spending from
/// for the day of `reference`, reserve contributions aside: a caller may hand them only the
/// records dated from there on, and the summary the older contributions besides.
qint64 overviewSpendingStartMs(Period period, const QDateTime &reference, const Calendar &calendar);

/// The earliest instant (UTC ms) a reserve contribution that `summary` of `period` counts
/// against a payment can be dated: the last due day before the period's first payment of each
/// expense, or the lowest instant when that payment is the first of an expense that ever put
/// anything aside.
qint64 reserveCoverStartMs(std::span<const FixedExpense *const> expenses, Period period,
                           const QDateTime &reference, const Calendar &calendar);

/// Spending since the start of the week (Monday, or six days back for a rolling week),
/// reserve contributions left out, against the weekly shares of the budgets active today.
WeekPulse weekPulse(std::span<const SpendingRecord *const> spending,
                    std::span<const FlexibleBudget *const> budgets,
                    bool includeInstallments, bool weekStartsOnMonday,
                    const QDateTime &now, const Calendar &calendar);

} // namespace AnalyticsEngine

} // namespace tarvelo
