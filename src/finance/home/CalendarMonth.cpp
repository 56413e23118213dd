/*
 * Finds the bounds of a month and reads its planned events and spending from the store, either as
 * one dated event list or as sums per day. Both paths lay a DayGrid over the interval, take
 * planned events from AnalyticsEngine and pass spending through the same filter, which keeps their
 * figures in step. No state is held between calls; the caller supplies the interval and, for the
 * sums, a reusable buffer.
 */
#include "finance/home/CalendarMonth.h"

#include "engine/AnalyticsEngine.h"
#include "platform/DayGrid.h"
#include "model/RecordViews.h"
#include "model/FixedExpense.h"
#include "model/Income.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingLedger.h"
#include "model/SpendingRecord.h"
#include "model/SpendingTags.h"
#include "platform/store/ModelContext.h"

#include <algorithm>
#include <utility>

namespace tarvelo::CalendarMonth {

std::optional<Interval> interval(const QDateTime &displayed, const Calendar &calendar)
{
    if (!displayed.isValid())
        return std::nullopt;
    const QDate local = calendar.dateOf(displayed);
    const QDateTime first = calendar.date(local.year(), local.month(), 1);
    if (!first.isValid())
        return std::nullopt;
    // Stepping to the next month's first day and back one day copes with any month length: 1
    // February 2024 becomes 1 March, then 29 February.
    const QDateTime last = calendar.addingDays(-1, calendar.addingMonths(1, first));
    if (!last.isValid())
        return std::nullopt;
    return Interval { calendar.startOfDay(first), calendar.startOfDay(last) };
}

CalendarEvent spendingEvent(const QString &identity, const QDateTime &dayStart, const QString &title,
                            const Decimal &amount, const QString &category)
{
    static const QString spending = QStringLiteral("spending");
    // The first field carries a prefixed identity and the last the bare one, so record "42" gives
    // "spend-42" and "42".
    return CalendarEvent {
        QStringLiteral("spend-") + identity, dayStart, title, amount, false, category, spending, spending, identity,
    };
}

void shownSpending(const ModelContext &store, const DayGrid &days, std::vector<const SpendingRecord *> &out)
{
    static const QString mirrorPrefix = QStringLiteral("onetime-");
    SpendingLedger::recordsBetween(store, days.startMs(), days.endMs(), out);
    // A one-time transaction already arrives through the planned events, so keeping its mirror
    // here would count the same money twice. Erasing in place leaves the remaining records in
    // their order.
    std::erase_if(out, [](const SpendingRecord *record) {
        return record->note().startsWith(mirrorPrefix) || record->category() == SpendingTags::reserveCategory;
    });
}

std::vector<CalendarEvent> events(const ModelContext &store, const Interval &month, const Calendar &calendar)
{
    const DayGrid days(calendar, calendar.dateOf(month.first), calendar.dateOf(month.last));
    if (days.isEmpty())
        return {};
    const std::vector<const Income *> incomes = constView(store.fetch<Income>());
    const std::vector<const FixedExpense *> expenses = constView(store.fetch<FixedExpense>());
    std::vector<const OneTimeTransaction *> oneTimes;
    store.recordsBetween(days.startMs(), days.endMs(), oneTimes);
    std::vector<CalendarEvent> out = AnalyticsEngine::events(incomes, expenses, oneTimes, days);

    // Only the month's records are sorted, so a long history costs one pass.
    std::vector<const SpendingRecord *> shown;
    shownSpending(store, days, shown);
    // Each kept record with its instant, read once.
    std::vector<std::pair<qint64, const SpendingRecord *>> spending;
    spending.reserve(shown.size());
    for (const SpendingRecord *record : shown)
        spending.emplace_back(record->date().toMSecsSinceEpoch(), record);
    // Stability leaves records with the same instant in store order.
    std::stable_sort(spending.begin(), spending.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // Taken before the spending is appended, this count marks where the second sorted run begins,
    // which the merge below needs.
    const std::size_t eventCount = out.size();
    out.reserve(eventCount + spending.size());
    for (const auto &[ms, record] : spending) {
        // Maps the instant to its day's index and back to that day's start, so spending at 09:00
        // and at 18:00 on one day gets equal dates and the merge treats them as ties.
        const QDateTime dayStart = QDateTime::fromMSecsSinceEpoch(days.startMsAt(days.indexOf(ms)), Qt::UTC);
        out.push_back(spendingEvent(record->identity(), dayStart, record->title(), record->amount(),
                                    record->category()));
    }
    // Both runs are in date order already (a record's day start follows its date): a stable
    // merge keeps the planned events ahead of the spending of the same day.
    std::inplace_merge(out.begin(), out.begin() + std::ptrdiff_t(eventCount), out.end(),
                       [](const CalendarEvent &a, const CalendarEvent &b) { return a.date < b.date; });
    return out;
}

MonthSums sums(const ModelContext &store, const Interval &month, const Calendar &calendar,
               std::vector<const SpendingRecord *> &buffer)
{
    MonthSums out;
    const DayGrid days(calendar, calendar.dateOf(month.first), calendar.dateOf(month.last));
    if (days.isEmpty())
        return out;
    // Indexes start at 0, so a 30-day month has last index 29 and needs 30 entries. Days without
    // events keep their default sums.
    out.days.resize(std::size_t(days.indexOf(days.last())) + 1);
    // The planned events are few; the spending is summed straight from the records.
    const std::vector<const Income *> incomes = constView(store.fetch<Income>());
    const std::vector<const FixedExpense *> expenses = constView(store.fetch<FixedExpense>());
    std::vector<const OneTimeTransaction *> oneTimes;
    store.recordsBetween(days.startMs(), days.endMs(), oneTimes);
    for (const CalendarEvent &event : AnalyticsEngine::events(incomes, expenses, oneTimes, days)) {
        // The index is used unchecked, so each event's date must fall on a day of the grid.
        DaySums &day = out.days[std::size_t(days.indexOf(event.date.toMSecsSinceEpoch()))];
        (event.isIncome ? day.income : day.expense) += event.amount;
    }
    // Addition does not depend on order, so the sorting and merging done for the event list are
    // skipped here.
    shownSpending(store, days, buffer);
    for (const SpendingRecord *record : buffer)
        out.days[std::size_t(days.indexOf(record->date().toMSecsSinceEpoch()))].expense += record->amount();
    for (const DaySums &day : out.days) {
        out.totals.income += day.income;
        out.totals.expense += day.expense;
    }
    // Negative when the month's expenses exceed its income.
    out.totals.balance = out.totals.income - out.totals.expense;
    return out;
}

QString compactAmount(const Decimal &amount)
{
    static const Decimal thousand(1000);
    // The bound is inclusive: 1000 gives "1к", while 999.9 falls through to the last line and
    // gives "999". Negative amounts also take that path, whatever their size.
    if (amount >= thousand) {
        // Cut to whole thousands: the plain text then ends in "000", which the "к" stands for.
        QString text = amount.rounded(-3, Decimal::Rounding::Down).toString();
        // For 12999 the text is "12000" at this point; dropping three characters leaves "12",
        // shown as "12к".
        text.chop(3);
        return text + QStringLiteral("к");
    }
    return amount.rounded(0, Decimal::Rounding::Down).toString();
}

} // namespace tarvelo::CalendarMonth
