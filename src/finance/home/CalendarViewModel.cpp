/*
 * Builds one month of the finance calendar: a grid of day cells with income and expense markers,
 * plus the month's totals. Its central state is a single date-time lying in the shown month, set
 * from the clock at the start and moved by shiftMonth(). recompute() turns that month and the
 * store's records into rows for the child model and texts for the properties, then emits
 * changed(). Picking a day opens a separate sheet, which reads its day from the store by itself.
 */
#include "finance/home/CalendarViewModel.h"

#include "ui/calendar/ContextCalendarLayout.h"
#include "engine/AnalyticsEngine.h"
#include "finance/home/CalendarDaysModel.h"
#include "finance/home/DayDetailViewModel.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "platform/store/ModelContext.h"
#include "ui/money/MoneyFormatting.h"

namespace tarvelo {

CalendarViewModel::CalendarViewModel(QObject *parent) : CalendarViewModel(ScreenEnvironment {}, parent) {}

CalendarViewModel::CalendarViewModel(const ScreenEnvironment &env, QObject *parent)
    : StoreViewModel(env,
                     { RecordKind::Income, RecordKind::FixedExpense, RecordKind::OneTimeTransaction,
                       RecordKind::SpendingRecord },
                     parent),
      m_days(new CalendarDaysModel(this)), m_displayedMonth(env.now())
{
    // The week start moves every cell of the grid without any record changing, so it needs its own
    // trigger next to the record kinds named above.
    connect(&m_env.settingsStore().look(), &LookSettings::weekStartsOnMondayChanged, this,
            &CalendarViewModel::recompute);
    // Comes last, once the day model and the month that recompute() reads are in place.
    attach();
}

CalendarViewModel::~CalendarViewModel() = default;

// Answers only for days inside the shown month, both ends included: with March shown, 1 and 31
// March pass while 1 April gives nullopt. Both ends of the range handed on are the same day start,
// so the range covers that one day.
std::optional<DaySummary> CalendarViewModel::summaryOf(QDate day) const
{
    const Calendar &calendar = m_env.calendar;
    const std::optional<CalendarMonth::Interval> month = CalendarMonth::interval(m_displayedMonth, calendar);
    if (!m_env.store || !month || !day.isValid() || day < calendar.dateOf(month->first)
        || day > calendar.dateOf(month->last))
        return std::nullopt;
    const QDateTime start = calendar.startOfDay(day);
    std::vector<DaySummary> summaries = AnalyticsEngine::daySummaries(
        CalendarMonth::events(*m_env.store, { start, start }, calendar), start, start, calendar);
    if (summaries.empty())
        return std::nullopt;
    return std::move(summaries.front());
}

// Without a store the grid and headings are still built, only without markers. When the month has
// no valid interval, the rows stay empty and replace the former ones.
void CalendarViewModel::recompute()
{
    const Calendar &calendar = m_env.calendar;
    const bool mondayFirst = m_env.settingsStore().look().weekStartsOnMonday();
    const bool round = m_env.roundMoney();
    const auto money = [round](const Decimal &amount) { return formatMoney(amount, round); };

    m_monthTitle = ContextCalendarLayout::monthTitle(calendar.dateOf(m_displayedMonth));
    m_weekdaySymbols = ContextCalendarLayout::weekdaySymbols(mondayFirst);

    CalendarMonth::MonthSums sums;
    std::vector<CalendarDayRow> rows;
    if (const std::optional<CalendarMonth::Interval> month = CalendarMonth::interval(m_displayedMonth, calendar)) {
        if (m_env.store)
            sums = CalendarMonth::sums(*m_env.store, *month, calendar, m_spending);
        const QDate today = calendar.dateOf(m_env.now());
        const QDate first = calendar.dateOf(month->first);
        // Counts blank and day slots alike, so blanks before and after the days get different
        // keys: six leading blanks take blank-0 to blank-5, and after 31 days the next one is
        // blank-37.
        int position = 0;
        for (const std::optional<QDate> &slot : ContextCalendarLayout::monthCells(first, mondayFirst)) {
            CalendarDayRow row;
            if (!slot) {
                row.key = QStringLiteral("blank-") + QString::number(position++);
                rows.push_back(std::move(row));
                continue;
            }
            ++position;
            row.key = slot->toString(Qt::ISODate);
            row.isDay = true;
            row.dayNumber = QString::number(slot->day());
            row.isToday = *slot == today;
            // The day's offset from the 1st, which is index 0; the 15th reads index 14. The bounds
            // check leaves the markers empty when no sums were read.
            const auto index = std::size_t(first.daysTo(*slot));
            if (index < sums.days.size()) {
                const CalendarMonth::DaySums &day = sums.days[index];
                // A zero sum gets no marker. Both tests are independent, so one day can show an
                // income and an expense.
                if (day.income > Decimal())
                    row.incomeMarker = QStringLiteral("+") + CalendarMonth::compactAmount(day.income);
                if (day.expense > Decimal())
                    row.expenseMarker = QStringLiteral("-") + CalendarMonth::compactAmount(day.expense);
            }
            rows.push_back(std::move(row));
        }
    }
    // The days property is constant and has no notification, so new cells reach the view through
    // the model and not through changed().
    m_days->setRows(std::move(rows));

    m_incomeText = money(sums.totals.income);
    m_expenseText = money(sums.totals.expense);
    m_balanceText = money(sums.totals.balance);
    m_balanceNegative = sums.totals.balance.isNegative();
    emit changed();
}

// Steps from the shown month, not from today. An invalid result leaves the month as it was;
// otherwise recompute() is called directly, since no record changed that could cause it.
void CalendarViewModel::shiftMonth(int months)
{
    const QDateTime moved = m_env.calendar.addingMonths(months, m_displayedMonth);
    if (!moved.isValid())
        return;
    m_displayedMonth = moved;
    recompute();
}

// Blank cells carry keys such as "blank-3", which don't parse as a date, so picking one does
// nothing.
void CalendarViewModel::selectDay(const QString &dayKey)
{
    const QDate day = QDate::fromString(dayKey, Qt::ISODate);
    if (!day.isValid() || !m_env.store)
        return;
    m_daySheet.open(m_env, day);
}

// Also runs from leaveStore(), so the sheet doesn't stay open on a store being left.
void CalendarViewModel::closeDaySheet()
{
    m_daySheet.close();
}

} // namespace tarvelo
