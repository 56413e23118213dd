#include "engine/AnalyticsEngine.h"

#include "platform/DayGrid.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Amounts.h"
#include "model/Income.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingRecord.h"
#include "model/SpendingTags.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvelo {

namespace {

/// The significant digits of a remaining / monthly ratio that can hold a part of a month. A
/// deadline plan stores remaining / months, rounded at its last digit; dividing the remaining
/// by that share again lands a unit or so off the whole months in the last digits. Those are
/// rounding, not a month more.
constexpr int monthRatioDigits = Decimal::maxDigits - 8;

/// The whole months a saving of `ratio` monthly amounts takes: the ratio rounded up, at least
/// 1, exact over the whole 64-bit range (a double is not past 2^53) and saturating beyond it.
qint64 monthsToSave(const Decimal &ratio)
{
    static const Decimal largest(std::numeric_limits<qint64>::max());
    if (ratio <= Decimal(1))
        return 1;
    Decimal whole = ratio.rounded(0, Decimal::Rounding::Down);
    const int wholeDigits = int(whole.toStdString().size());
    if (whole < ratio.rounded(monthRatioDigits - wholeDigits, Decimal::Rounding::HalfUp))
        whole += Decimal(1);
    if (whole >= largest)
        return std::numeric_limits<qint64>::max();
    return std::max<qint64>(1, whole.toString().toLongLong());
}

std::vector<QDate> monthlyDates(int dayOfMonth, QDate lower, QDate upper)
{
    std::vector<QDate> out;
    if (!lower.isValid() || !upper.isValid() || lower > upper)
        return out;
    // Days below 1 are not offered by the editors; treat them as the 1st.
    const int wanted = std::max(dayOfMonth, 1);
    for (QDate m(lower.year(), lower.month(), 1); m.isValid() && m <= upper; m = m.addMonths(1)) {
        const QDate d(m.year(), m.month(), std::min(wanted, m.daysInMonth()));
        if (d >= lower && d <= upper)
            out.push_back(d);
    }
    return out;
}

int stepMonths(Recurrence recurrence)
{
    switch (recurrence) {
    case Recurrence::every6Months: return 6;
    case Recurrence::yearly: return 12;
    case Recurrence::every2Years: return 24;
    default: return 0;
    }
}

std::vector<QDateTime> startsOf(const std::vector<QDate> &dates, const Calendar &calendar)
{
    std::vector<QDateTime> out;
    out.reserve(dates.size());
    for (QDate d : dates)
        out.push_back(calendar.startOfDay(d));
    return out;
}

// Seconds since 1970 written as a floating-point number: "1735678800.0".
QString secondsText(qint64 ms)
{
    if (ms % 1000 == 0)
        return QString::number(ms / 1000) + QStringLiteral(".0");
    QString text = QString::number(static_cast<double>(ms) / 1000.0, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

/// The local day of a repeating item's anchor; none for a monthly item, which ignores it
/// (and so skips the zone conversion).
template <class Item> QDate anchorDay(const Item &item, const Calendar &calendar)
{
    return item.recurrence() == Recurrence::monthly || !item.anchorDate().isValid()
        ? QDate()
        : calendar.dateOf(item.anchorDate());
}

template <class Item>
void appendRecurring(std::vector<CalendarEvent> &out, std::span<const Item *const> items,
                     const DayGrid &days, bool isIncome)
{
    const QString prefix = isIncome ? QStringLiteral("income-") : QStringLiteral("expense-");
    const QString kind = isIncome ? QStringLiteral("income") : QStringLiteral("expense");
    const QString source = QStringLiteral("recurring");
    for (const Item *item : items) {
        if (!item->isActive())
            continue;
        const Recurrence rule = item->recurrence();
        const QDate anchor = anchorDay(*item, days.calendar());
        for (QDate day : AnalyticsEngine::occurrenceDates(rule, item->dayOfMonth(), anchor,
                                                          days.first(), days.last())) {
            const qint64 ms = days.startMsOf(day);
            out.push_back(CalendarEvent {
                prefix + item->identity() + QLatin1Char('-') + secondsText(ms),
                QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC),
                item->title(),
                item->amount(),
                isIncome,
                item->category(),
                source,
                kind,
                item->identity(),
            });
        }
    }
}

// Sums per category in order of first appearance, then largest first (stable for ties).
class CategorySums {
public:
    void add(const QString &category, const Decimal &amount)
    {
        if (const auto it = m_index.constFind(category); it != m_index.cend()) {
            m_totals[*it].amount += amount;
            return;
        }
        m_index.insert(category, m_totals.size());
        m_totals.push_back(CategoryTotal { category, amount, m_isIncome });
    }
    explicit CategorySums(bool isIncome) : m_isIncome(isIncome) {}
    /// The totals in the order their categories first appeared.
    [[nodiscard]] const std::vector<CategoryTotal> &inOrder() const { return m_totals; }
    [[nodiscard]] std::vector<CategoryTotal> sorted() const { return largestFirst(m_totals); }

    static std::vector<CategoryTotal> largestFirst(std::vector<CategoryTotal> totals)
    {
        std::stable_sort(totals.begin(), totals.end(),
                         [](const CategoryTotal &a, const CategoryTotal &b) { return a.amount > b.amount; });
        return totals;
    }

private:
    bool m_isIncome;
    QHash<QString, std::size_t> m_index;
    std::vector<CategoryTotal> m_totals;
};

/// The months within which the next due day of a rule always comes, from any day on its
/// anchor or after: monthly days lie under two months apart, the others one step apart.
int dueGapMonths(Recurrence rule)
{
    return std::max(stepMonths(rule), 2);
}

/// The first due day of the expense on or after `day`; none when it falls due no more.
QDate firstDueFrom(const FixedExpense &expense, QDate day, const Calendar &calendar)
{
    const Recurrence rule = expense.recurrence();
    const QDate anchor = anchorDay(expense, calendar);
    QDate upper = day.addMonths(dueGapMonths(rule));
    if (anchor.isValid() && anchor > upper)
        upper = anchor;
    const std::vector<QDate> due = AnalyticsEngine::occurrenceDates(rule, expense.dayOfMonth(), anchor, day, upper);
    return due.empty() ? QDate() : due.front();
}

/// The first and the last day of the month or the year of `today`.
std::pair<QDate, QDate> periodDays(AnalyticsEngine::Period period, QDate today)
{
    if (period == AnalyticsEngine::Period::month) {
        const QDate first(today.year(), today.month(), 1);
        return { first, first.addMonths(1).addDays(-1) };
    }
    return { QDate(today.year(), 1, 1), QDate(today.year(), 12, 31) };
}

/// Where the contributions to an expense's payments within `first` ... `last` begin: none
/// when no payment falls there; the due day before the first of them (whose own contributions
/// end that day); an invalid date when that first payment is the expense's first ever, which
/// takes every contribution before it.
std::optional<QDate> savingSince(const FixedExpense &expense, QDate first, QDate last, const Calendar &calendar)
{
    if (!expense.isActive())
        return std::nullopt;
    const Recurrence rule = expense.recurrence();
    const QDate anchor = anchorDay(expense, calendar);
    const std::vector<QDate> due = AnalyticsEngine::occurrenceDates(rule, expense.dayOfMonth(), anchor, first, last);
    if (due.empty())
        return std::nullopt;
    const std::vector<QDate> before = AnalyticsEngine::occurrenceDates(
        rule, expense.dayOfMonth(), anchor, due.front().addMonths(-dueGapMonths(rule)), due.front().addDays(-1));
    return before.empty() ? QDate() : before.back();
}

/// The start (UTC ms) of a day `savingSince` gave; the lowest instant for every day.
qint64 savingStartMs(QDate since, const Calendar &calendar)
{
    const QDateTime start = since.isValid() ? calendar.startOfDay(since) : QDateTime();
    return start.isValid() ? start.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

/// What the booked reserve contributions put aside for each payment of the expenses that
/// falls within the grid's days. A contribution saves for the expense its month key names,
/// for the first payment on or after the day it was booked: those booked after a payment
/// go to the next one. The expense's running `reservedAmount` is not read: a payment never
/// lowers it.
class ReserveCover {
public:
    ReserveCover(std::span<const FixedExpense *const> expenses, std::span<const SpendingRecord *const> spending,
                 const DayGrid &days)
    {
        if (days.isEmpty())
            return;
        // Keyed by views of the expenses' identities, so a note's is looked up without a copy.
        m_identities.reserve(expenses.size());
        QHash<QStringView, Saver> savers;
        for (const FixedExpense *expense : expenses)
            if (const std::optional<QDate> since = savingSince(*expense, days.first(), days.last(), days.calendar())) {
                m_identities.push_back(expense->identity());
                savers.insert(m_identities.back(), { expense, savingStartMs(*since, days.calendar()) });
            }
        if (savers.isEmpty())
            return;
        const QString &prefix = SpendingTags::reservePrefix;
        for (const SpendingRecord *record : spending) {
            const QString &note = record->note();
            if (!note.startsWith(prefix))
                continue;
            const qsizetype end = note.indexOf(u'-', prefix.size());
            const auto saver = end < 0 ? savers.cend()
                                       : savers.constFind(QStringView(note).sliced(prefix.size(), end - prefix.size()));
            if (saver == savers.cend() || !record->date().isValid())
                continue;
            const qint64 ms = record->date().toMSecsSinceEpoch();
            // Before the expense's window it went to an earlier payment, after the period to a later one.
            if (ms < saver->fromMs || ms >= days.endMs())
                continue;
            const std::optional<SpendingTags::MonthKey> key = SpendingTags::parseMonthKey(note);
            if (!key || key->kind != SpendingTags::MonthKey::Kind::reserve)
                continue;
            const QDate booked
                = days.contains(ms) ? days.first().addDays(days.indexOf(ms)) : days.calendar().dateOf(record->date());
            const QDate due = firstDueFrom(*saver->expense, booked, days.calendar());
            if (days.contains(due))
                m_saved[{ key->identity, days.startMsOf(due) }] += record->amount();
        }
    }

    /// Lowers a payment event of an expense to what its contributions left to pay, never below 0.
    void takeFrom(CalendarEvent &event) const
    {
        if (m_saved.isEmpty() || event.isIncome || !event.entityID)
            return;
        const auto it = m_saved.constFind({ *event.entityID, event.date.toMSecsSinceEpoch() });
        if (it != m_saved.cend())
            event.amount = positivePart(event.amount - *it);
    }

private:
    struct Saver {
        const FixedExpense *expense;
        qint64 fromMs; ///< contributions booked earlier went to earlier payments
    };
    std::vector<QString> m_identities; ///< what the keys of the savers view
    QHash<std::pair<QString, qint64>, Decimal> m_saved; ///< by expense identity and due day's start
};

} // namespace

std::vector<QDate> AnalyticsEngine::occurrenceDates(Recurrence recurrence, int dayOfMonth,
                                                    QDate anchor, QDate lower, QDate upper)
{
    std::vector<QDate> out;
    if (!lower.isValid() || !upper.isValid() || lower > upper)
        return out;
    switch (recurrence) {
    case Recurrence::once:
        if (anchor.isValid() && anchor >= lower && anchor <= upper)
            out.push_back(anchor);
        return out;
    case Recurrence::monthly:
        return monthlyDates(dayOfMonth, lower, upper);
    default:
        break;
    }
    if (!anchor.isValid())
        return out;
    const int step = stepMonths(recurrence);
    QDate t = anchor;
    if (t < lower) {
        // Walk forward in whole steps, each from the previous occurrence (a clamped day
        // stays clamped), then back while a step earlier still reaches the range.
        while (t.isValid() && t < lower) {
            const QDate next = t.addMonths(step);
            if (!next.isValid())
                break;
            t = next;
        }
        while (t > lower) {
            const QDate p = t.addMonths(-step);
            if (!p.isValid() || p < lower)
                break;
            t = p;
        }
    }
    while (t.isValid() && t <= upper) {
        if (t >= lower)
            out.push_back(t);
        t = t.addMonths(step);
    }
    return out;
}

std::vector<QDateTime> AnalyticsEngine::occurrences(Recurrence recurrence, int dayOfMonth,
                                                    const QDateTime &anchorDate,
                                                    const QDateTime &rangeStart,
                                                    const QDateTime &rangeEnd,
                                                    const Calendar &calendar)
{
    const QDate anchor = anchorDate.isValid() ? calendar.dateOf(anchorDate) : QDate();
    return startsOf(occurrenceDates(recurrence, dayOfMonth, anchor, calendar.dateOf(rangeStart),
                                    calendar.dateOf(rangeEnd)),
                    calendar);
}

std::vector<QDateTime> AnalyticsEngine::monthlyOccurrences(int dayOfMonth,
                                                           const QDateTime &rangeStart,
                                                           const QDateTime &rangeEnd,
                                                           const Calendar &calendar)
{
    return startsOf(
        monthlyDates(dayOfMonth, calendar.dateOf(rangeStart), calendar.dateOf(rangeEnd)),
        calendar);
}

int AnalyticsEngine::daysInMonth(int year, int month, const Calendar &calendar)
{
    // Formed leniently like every calendar date: month 13 is January of the next year.
    const QDate first = calendar.dateOf(calendar.date(year, month, 1));
    return first.isValid() ? first.daysInMonth() : 28;
}


std::vector<CalendarEvent> AnalyticsEngine::events(std::span<const Income *const> incomes,
                                                   std::span<const FixedExpense *const> expenses,
                                                   std::span<const OneTimeTransaction *const> oneTimes,
                                                   const QDateTime &rangeStart,
                                                   const QDateTime &rangeEnd, const Calendar &calendar)
{
    return events(incomes, expenses, oneTimes, DayGrid::between(calendar, rangeStart, rangeEnd));
}

std::vector<CalendarEvent> AnalyticsEngine::events(std::span<const Income *const> incomes,
                                                   std::span<const FixedExpense *const> expenses,
                                                   std::span<const OneTimeTransaction *const> oneTimes,
                                                   const DayGrid &days)
{
    std::vector<CalendarEvent> out;
    if (days.isEmpty())
        return out;
    appendRecurring(out, incomes, days, true);
    appendRecurring(out, expenses, days, false);
    const QString source = QStringLiteral("oneTime");
    const QString prefix = QStringLiteral("once-");
    for (const OneTimeTransaction *t : oneTimes) {
        if (!days.contains(t->date()))
            continue;
        out.push_back(CalendarEvent {
            prefix + t->identity(),
            QDateTime::fromMSecsSinceEpoch(days.startMsAt(days.indexOf(t->date().toMSecsSinceEpoch())), Qt::UTC),
            t->title(),
            t->amount(),
            t->isIncome(),
            t->category(),
            source,
            source,
            t->identity(),
        });
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const CalendarEvent &a, const CalendarEvent &b) { return a.date < b.date; });
    return out;
}

std::vector<DaySummary> AnalyticsEngine::daySummaries(std::vector<CalendarEvent> events,
                                                      const QDateTime &rangeStart,
                                                      const QDateTime &rangeEnd,
                                                      const Calendar &calendar)
{
    std::vector<DaySummary> out;
    const DayGrid days = DayGrid::between(calendar, rangeStart, rangeEnd);
    if (days.isEmpty())
        return out;
    // Day index -> position in `out`, filled in order of first event, sorted at the end.
    std::vector<int> slot(std::size_t(days.indexOf(days.last())) + 1, -1);
    for (CalendarEvent &event : events) {
        if (!days.contains(event.date))
            continue;
        const int index = days.indexOf(event.date.toMSecsSinceEpoch());
        int &at = slot[std::size_t(index)];
        if (at < 0) {
            at = int(out.size());
            out.push_back(DaySummary { QDateTime::fromMSecsSinceEpoch(days.startMsAt(index), Qt::UTC), {}, {}, {} });
        }
        DaySummary &summary = out[std::size_t(at)];
        (event.isIncome ? summary.income : summary.expense) += event.amount;
        summary.events.push_back(std::move(event));
    }
    std::sort(out.begin(), out.end(), [](const DaySummary &a, const DaySummary &b) { return a.date < b.date; });
    return out;
}

std::vector<CategoryTotal> AnalyticsEngine::categoryTotals(const std::vector<CalendarEvent> &events,
                                                           bool isIncome)
{
    CategorySums sums(isIncome);
    for (const CalendarEvent &event : events)
        sums.add(event.category, event.amount);
    return sums.sorted();
}

std::vector<CategoryTotal>
AnalyticsEngine::spendingCategoryTotals(std::span<const SpendingRecord *const> records)
{
    CategorySums sums(false);
    for (const SpendingRecord *record : records)
        sums.add(record->category(), record->amount());
    return sums.sorted();
}

std::optional<SavingsPlan> AnalyticsEngine::savingsPlan(const Decimal &targetAmount,
                                                        const Decimal &savedAmount,
                                                        const std::optional<QDateTime> &targetDate,
                                                        const std::optional<Decimal> &plannedMonthly,
                                                        const QDateTime &now, const Calendar &calendar)
{
    const Decimal remaining = positivePart(targetAmount - savedAmount);
    if (remaining.signum() <= 0)
        return std::nullopt;
    const QDateTime today = calendar.startOfDay(now);
    if (plannedMonthly && plannedMonthly->signum() > 0) {
        const qint64 months = monthsToSave(remaining / *plannedMonthly);
        QDateTime target;
        if (months <= std::numeric_limits<int>::max())
            target = calendar.addingMonths(int(months), today);
        if (!target.isValid())
            target = targetDate.value_or(today);
        return SavingsPlan { *plannedMonthly, months, target, remaining };
    }
    if (targetDate && targetDate->isValid()) {
        const int days = calendar.difference(Calendar::Component::Day, today, *targetDate);
        const qint64 months = std::max<qint64>(1, qint64(std::ceil(std::max(days, 1) / 30.0)));
        return SavingsPlan { remaining / Decimal(months), months, *targetDate, remaining };
    }
    return std::nullopt;
}

Decimal AnalyticsEngine::weeklyShare(const FlexibleBudget &budget, const Calendar &calendar)
{
    const qint64 d = calendar.dateOf(budget.startDate()).daysTo(calendar.dateOf(budget.endDate()));
    const qint64 days = std::max<qint64>(d, 0) + 1;
    return budget.totalAmount() * Decimal(7) / Decimal(days);
}

QString AnalyticsEngine::rawValue(Period period)
{
    return period == Period::year ? QStringLiteral("year") : QStringLiteral("month");
}

PeriodSummary AnalyticsEngine::summary(std::span<const Income *const> incomes,
                                       std::span<const FixedExpense *const> expenses,
                                       std::span<const OneTimeTransaction *const> oneTimes,
                                       std::span<const SpendingRecord *const> spending,
                                       std::span<const FlexibleBudget *const> budgets, Period period,
                                       const QDateTime &reference, const Calendar &calendar)
{
    const QDate today = calendar.dateOf(reference);
    const auto [first, last] = periodDays(period, today);
    const DayGrid days(calendar, first, last);
    const qint64 tomorrow = days.startMsOf(today.addDays(1));

    // One-time expenses of today or earlier are already in the spending records.
    std::vector<const OneTimeTransaction *> taken;
    for (const OneTimeTransaction *t : oneTimes)
        if (t->isIncome() || t->date().toMSecsSinceEpoch() >= tomorrow)
            taken.push_back(t);

    // A contribution counts as spent when it is booked, so the payment it saved for counts
    // only what the contributions left to pay.
    const ReserveCover cover(expenses, spending, days);

    PeriodSummary s;
    std::vector<CalendarEvent> incomeEvents;
    std::vector<CalendarEvent> expenseEvents;
    for (CalendarEvent &event : events(incomes, expenses, taken, days)) {
        const bool past = event.date.toMSecsSinceEpoch() < tomorrow;
        if (event.isIncome) {
            (past ? s.incomeReceived : s.incomeExpected) += event.amount;
            incomeEvents.push_back(std::move(event));
        } else {
            cover.takeFrom(event);
            (past ? s.expensePaidFixed : s.expenseUpcomingFixed) += event.amount;
            expenseEvents.push_back(std::move(event));
        }
    }
    s.incomeTotal = s.incomeReceived + s.incomeExpected;
    s.plannedExpenseTotal = s.expensePaidFixed + s.expenseUpcomingFixed;

    CategorySums spent(false);
    for (const SpendingRecord *record : spending) {
        if (!days.contains(record->date()))
            continue;
        const Decimal &amount = record->amount();
        s.actualSpendingTotal += amount;
        (record->isPlanned() ? s.plannedSpendingTotal : s.spontaneousSpendingTotal) += amount;
        if (record->category() == SpendingTags::installmentCategory)
            s.installmentPaidTotal += amount;
        spent.add(record->category(), amount);
    }
    for (const FlexibleBudget *budget : budgets) {
        if (!days.overlaps(budget->startDate(), budget->endDate()))
            continue;
        s.budgetSpentTotal += budget->spentAmount();
        s.budgetAllocatedTotal += budget->totalAmount();
    }
    s.expenseTotal = s.plannedExpenseTotal + s.actualSpendingTotal;
    s.incomeByCategory = categoryTotals(incomeEvents, true);
    s.actualByCategory = spent.sorted();
    // Each spending category's sum goes into the expense entry of the same text, or is
    // appended in the order the records first name it; then largest first, ties kept.
    std::vector<CategoryTotal> merged = categoryTotals(expenseEvents, false);
    QHash<QString, std::size_t> position;
    for (std::size_t i = 0; i < merged.size(); ++i)
        position.insert(merged[i].category, i);
    for (const CategoryTotal &total : spent.inOrder()) {
        if (const auto it = position.constFind(total.category); it != position.cend())
            merged[*it].amount += total.amount;
        else
            merged.push_back(total);
    }
    s.expenseByCategory = CategorySums::largestFirst(std::move(merged));
    return s;
}

qint64 AnalyticsEngine::overviewSpendingStartMs(Period period, const QDateTime &reference,
                                               const Calendar &calendar)
{
    const QDate today = calendar.dateOf(reference);
    const QDate periodFirst = periodDays(period, today).first;
    // A week starts at most six days back; one more day keeps the bound below both windows'
    // own starts however each computes a day's start.
    const QDate first = std::min(periodFirst, today.addDays(-6)).addDays(-1);
    const QDateTime start = first.isValid() ? calendar.startOfDay(first) : QDateTime();
    return start.isValid() ? start.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

qint64 AnalyticsEngine::reserveCoverStartMs(std::span<const FixedExpense *const> expenses, Period period,
                                           const QDateTime &reference, const Calendar &calendar)
{
    const auto [first, last] = periodDays(period, calendar.dateOf(reference));
    QDate lower = first;
    for (const FixedExpense *expense : expenses) {
        const std::optional<QDate> since = savingSince(*expense, first, last, calendar);
        // A first payment takes all its expense ever put aside; one that never put anything
        // aside (booking raises the running total, only removing a contribution lowers it)
        // needs no walk back through the whole history.
        const bool everSaved = expense->monthlyReserveEnabled() || expense->reservedAmount().signum() != 0;
        if (since && !since->isValid() && everSaved)
            return std::numeric_limits<qint64>::min();
        if (since && since->isValid())
            lower = std::min(lower, *since);
    }
    return savingStartMs(lower, calendar);
}

WeekPulse AnalyticsEngine::weekPulse(std::span<const SpendingRecord *const> spending,
                                     std::span<const FlexibleBudget *const> budgets,
                                     bool includeInstallments, bool weekStartsOnMonday,
                                     const QDateTime &now, const Calendar &calendar)
{
    const QDate today = calendar.dateOf(now);
    const int weekday = today.dayOfWeek() % 7 + 1; // 1 = Sunday ... 7 = Saturday
    const QDate weekStart = today.addDays(weekStartsOnMonday ? -((weekday + 5) % 7) : -6);
    const qint64 from = calendar.startOfDay(weekStart.isValid() ? weekStart : today).toMSecsSinceEpoch();

    WeekPulse pulse;
    for (const SpendingRecord *record : spending) {
        if (!record->date().isValid() || record->date().toMSecsSinceEpoch() < from)
            continue;
        const QString &category = record->category();
        if (category == SpendingTags::reserveCategory)
            continue;
        (category == SpendingTags::installmentCategory ? pulse.installmentSpent : pulse.householdSpent) += record->amount();
    }
    pulse.spent = includeInstallments ? pulse.householdSpent + pulse.installmentSpent : pulse.householdSpent;

    const DayGrid todayOnly(calendar, today, today);
    for (const FlexibleBudget *budget : budgets)
        if (todayOnly.overlaps(budget->startDate(), budget->endDate()))
            pulse.plan += weeklyShare(*budget, calendar);
    return pulse;
}

} // namespace tarvelo
