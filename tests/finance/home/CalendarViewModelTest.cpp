/*
 * Checks a month calendar of incomes and expenses: its grid of day cells, its totals and the sheet
 * behind a day. A typical test sets the clock, puts records in the store, builds the view model
 * and compares its rows, texts or day summaries with figures worked out by hand. The clock comes
 * first, because the month shown follows it. Where records change while a view model is alive,
 * endTurn() runs before the next read. The fixture-based tests repeat for the zones from
 * testZones(), since the edges of days and months depend on local time.
 */
#include "finance/home/CalendarViewModel.h"

#include "finance/home/CalendarDaysModel.h"
#include "finance/home/DayDetailViewModel.h"
#include "finance/home/HomeFixture.h"
#include "model/OneTimeTransaction.h"
#include "model/settings/LookSettings.h"

#include <QAbstractItemModelTester>

namespace tarvelo::test {
namespace {

/// One month of the grid and what it must hold.
struct GridCase {
    const char *name;
    int year;
    int month;
    bool mondayFirst;
    // Blank cells before the 1st. 1 February 2026 is a Sunday, so a Monday week needs 6 blanks and
    // a Sunday week needs none.
    int lead;
    // Blanks plus days, rounded up to whole weeks: 6 + 28 = 34 gives 35 for February from Monday,
    // and 6 + 31 = 37 gives 42 for March.
    int cellCount;
};

// Adds record builders and row lookup to the home fixture. The builders return the inserted
// record, so a test can later change it, remove it or quote its identity in a note.
class CalendarViewModelTest : public HomeFixture {
protected:
    /// Moves the clock to `hour`:00 of a day of 2026.
    void standOn(int month, int dayOfMonth, int hour = 12) { clock.set(cal.date(2026, month, dayOfMonth, hour)); }
    // Builds the view model over the fixture's environment and puts a model tester on its day
    // list. The caller owns the result, while the tester stays with the fixture.
    std::unique_ptr<CalendarViewModel> calendarView()
    {
        auto vm = std::make_unique<CalendarViewModel>(env());
        // In Fatal mode a broken model signal or index aborts the run instead of only logging a
        // warning, so even tests that look at totals alone also check the model's behaviour.
        tester = std::make_unique<QAbstractItemModelTester>(vm->days(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        return vm;
    }
    OneTimeTransaction *oneTime(const QString &title, Decimal amount, const QDateTime &date, bool isIncome,
                                const QString &note = {})
    {
        return store->insert(OneTimeTransaction::create(
            { .title = title, .amount = amount, .date = date, .isIncome = isIncome, .category = "Другое", .note = note },
            created()));
    }
    // Category and note are open to the caller because they help decide whether the calendar
    // counts a spending record or leaves it out.
    SpendingRecord *spendingAt(const QString &title, Decimal amount, const QDateTime &date, const QString &category,
                               const QString &note = {})
    {
        return store->insert(SpendingRecord::create(
            { .title = title, .amount = amount, .date = date, .category = category, .isPlanned = false, .note = note },
            created()));
    }
    // Finds a cell by its ISO date key, such as "2026-03-04". The result is null for a day outside
    // the shown month, so a test may dereference it only for days it knows are on the grid.
    static const CalendarDayRow *dayRow(const CalendarViewModel &vm, QDate day)
    {
        return vm.days()->find(day.toString(Qt::ISODate));
    }

    // Kept as a member so that it watches the model after calendarView() returns. A further call
    // replaces it with a tester for the new model.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_P(CalendarViewModelTest, GridFillsWholeWeeksFromTheChosenWeekStart)
{
    const GridCase cases[] = {
        { "February 2026 from Monday", 2026, 2, true, 6, 35 },
        { "February 2026 from Sunday", 2026, 2, false, 0, 28 },
        { "March 2026 from Monday", 2026, 3, true, 6, 42 },
        { "March 2026 from Sunday", 2026, 3, false, 0, 35 },
    };
    for (const GridCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the view model is built, so this covers the week start read at construction;
        // the next test covers a change under a live view.
        settings.look().setWeekStartsOnMonday(c.mondayFirst);
        clock.set(cal.date(c.year, c.month, 10, 12));
        auto vm = calendarView();
        ASSERT_EQ(vm->days()->count(), c.cellCount);
        for (int i = 0; i < c.lead; ++i)
            EXPECT_FALSE(vm->days()->row(i).isDay) << i;
        EXPECT_TRUE(vm->days()->row(c.lead).isDay);
        EXPECT_EQ(vm->days()->row(c.lead).dayNumber, "1");
        EXPECT_EQ(vm->days()->row(c.lead).key, QDate(c.year, c.month, 1).toString(Qt::ISODate));
        EXPECT_EQ(vm->weekdaySymbols().front(), c.mondayFirst ? "Пн" : "Вс");
    }
}

TEST_P(CalendarViewModelTest, WeekStartSettingRedrawsTheGrid)
{
    standOn(2, 10);
    auto vm = calendarView();
    EXPECT_EQ(vm->days()->count(), 35);
    EXPECT_EQ(vm->weekdaySymbols(), QStringList({ "Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс" }));
    // No endTurn() follows: a changed setting must redraw the grid at once. The 6 blanks vanish
    // and 28 days fill exactly four weeks.
    settings.look().setWeekStartsOnMonday(false);
    EXPECT_EQ(vm->days()->count(), 28);
    EXPECT_EQ(vm->weekdaySymbols(), QStringList({ "Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб" }));
}

TEST_P(CalendarViewModelTest, MonthTitleAndTodayCell)
{
    standOn(1, 20);
    auto vm = calendarView();
    EXPECT_EQ(vm->monthTitle(), "Январь 2026");
    EXPECT_TRUE(dayRow(*vm, QDate(2026, 1, 20))->isToday);
    EXPECT_FALSE(dayRow(*vm, QDate(2026, 1, 21))->isToday);
    // Going back from January must also change the year. The cell for 20 January then has to be
    // gone, not merely hidden.
    vm->shiftMonth(-1);
    EXPECT_EQ(vm->monthTitle(), "Декабрь 2025");
    EXPECT_EQ(dayRow(*vm, QDate(2026, 1, 20)), nullptr);
}

TEST_P(CalendarViewModelTest, ThirtyFirstOfJanuaryPlusOneMonthIsFebruaryInFull)
{
    // The 31st has no counterpart in February, so a step that kept the day number could spill into
    // March. Late evening also puts the clock close to the month's end.
    standOn(1, 31, 23);
    auto vm = calendarView();
    vm->shiftMonth(1);
    EXPECT_EQ(vm->monthTitle(), "Февраль 2026");
    EXPECT_EQ(vm->days()->count(), 35);
    EXPECT_NE(dayRow(*vm, QDate(2026, 2, 28)), nullptr);
    vm->shiftMonth(1);
    EXPECT_EQ(vm->monthTitle(), "Март 2026");
}

TEST_P(CalendarViewModelTest, MonthRunsFromTheFirstDayToTheLastDaysEnd)
{
    // Two records sit just inside January and two just outside. Only 100 + 1 = 101 may count; the
    // 7 and the 9 belong to the neighbouring months.
    standOn(1, 15);
    spendingAt("В последний день", 100, cal.date(2026, 1, 31, 23, 59, 59), "Еда");
    spendingAt("Следующий месяц", 7, cal.date(2026, 2, 1), "Еда");
    spendingAt("Прошлый месяц", 9, cal.date(2025, 12, 31, 23, 59, 59), "Еда");
    spendingAt("В первый день", 1, cal.date(2026, 1, 1), "Еда");
    auto vm = calendarView();
    EXPECT_EQ(vm->expenseText(), "101\u00A0₽");
    EXPECT_EQ(dayRow(*vm, QDate(2026, 1, 31))->expenseMarker, "-100");
    EXPECT_EQ(dayRow(*vm, QDate(2026, 1, 1))->expenseMarker, "-1");

    const std::optional<CalendarMonth::Interval> month = CalendarMonth::interval(now(), cal);
    ASSERT_TRUE(month);
    EXPECT_EQ(month->first, cal.date(2026, 1, 1));
    // The interval ends with the last day itself, not its last second, yet the record at 23:59:59
    // on that day was counted above. Code that uses the interval must therefore take in the whole
    // of the last day.
    EXPECT_EQ(month->last, cal.date(2026, 1, 31));
}

TEST_P(CalendarViewModelTest, MirrorsAndReserveContributionsAreLeftOut)
{
    standOn(3, 10);
    OneTimeTransaction *gadget = oneTime("Ноутбук", 500, cal.date(2026, 3, 5), false);
    // This spending mirrors the one-time laptop purchase through its note, so counting both would
    // double the 500. The text after the identity must not stop the match.
    spendingAt("Ноутбук", 500, cal.date(2026, 3, 5), "Другое", "onetime-" + gadget->identity() + ";budget:Еда");
    spendingAt("Отпуск", 3000, cal.date(2026, 3, 5), "Накопление", "reserve-x-2026-3");
    // Resembles a reserve contribution but has a lowercase category and no note, so it still
    // counts. So does the instalment below, which gives 500 + 40 + 60 = 600.
    spendingAt("Копилка", 40, cal.date(2026, 3, 5), "накопление");
    spendingAt("Рассрочка", 60, cal.date(2026, 3, 5), "Рассрочка", "installment-x-2026-3");
    auto vm = calendarView();
    EXPECT_EQ(vm->expenseText(), "600\u00A0₽");
    const std::optional<DaySummary> summary = vm->summaryOf(QDate(2026, 3, 5));
    ASSERT_TRUE(summary.has_value());
    ASSERT_EQ(summary->events.size(), 3u);
    EXPECT_EQ(summary->events[0].source, "oneTime");
    EXPECT_EQ(summary->events[1].title, "Копилка");
    EXPECT_EQ(summary->events[1].source, "spending");
    EXPECT_EQ(summary->events[2].title, "Рассрочка");
}

TEST_P(CalendarViewModelTest, DayOrderIsIncomesFixedExpensesOneTimeThenSpendingByTime)
{
    // Records go in roughly opposite to the expected order, so insertion order cannot pass the
    // test. The bonus is an income but comes third, because one-time records follow the fixed
    // expenses whatever their sign.
    standOn(3, 1);
    spendingAt("Вечер", 3, cal.date(2026, 3, 10, 20), "Еда");
    spendingAt("Утро", 2, cal.date(2026, 3, 10, 8), "Еда");
    oneTime("Премия", 1000, cal.date(2026, 3, 10), true);
    expense("Аренда", 30000, 10);
    income("Зарплата", 90000, 10);
    auto vm = calendarView();
    const std::optional<DaySummary> summary = vm->summaryOf(QDate(2026, 3, 10));
    ASSERT_TRUE(summary.has_value());
    QStringList titles;
    for (const CalendarEvent &event : summary->events)
        titles << event.title;
    EXPECT_EQ(titles, QStringList({ "Зарплата", "Аренда", "Премия", "Утро", "Вечер" }));
    // The event id is the record's identity behind a "spend-" prefix. value_or returns a copy, so
    // prepend leaves the event itself untouched.
    EXPECT_EQ(summary->events[3].id, summary->events[3].entityID.value_or("").prepend("spend-"));
    // The record was made at 8:00, but its event carries only the day.
    EXPECT_EQ(summary->events[3].date, cal.date(2026, 3, 10));
}

TEST_P(CalendarViewModelTest, MarkersAreCompactAndTruncated)
{
    standOn(3, 1);
    oneTime("Премия", dec("12345"), cal.date(2026, 3, 4), true);
    spendingAt("Жвачка", dec("0.4"), cal.date(2026, 3, 4, 9), "Еда");
    auto vm = calendarView();
    const CalendarDayRow *row = dayRow(*vm, QDate(2026, 3, 4));
    EXPECT_EQ(row->incomeMarker, "+12к");
    // A small amount still leaves a marker, cut to "-0", whereas a day without records has an
    // empty one.
    EXPECT_EQ(row->expenseMarker, "-0");
    EXPECT_EQ(dayRow(*vm, QDate(2026, 3, 5))->incomeMarker, "");
    EXPECT_EQ(dayRow(*vm, QDate(2026, 3, 5))->expenseMarker, "");
}

TEST(CompactAmountTest, ThousandsAreCutNotRounded)
{
    // From 1000 up the amount is divided by a thousand and the remainder dropped, so 1999.99 gives
    // 1к; below that only the fraction goes. The 24-digit case leaves a quotient too large for a
    // 64-bit integer.
    const std::pair<const char *, const char *> cases[] = {
        { "1000", "1к" },     { "1999.99", "1к" }, { "25000", "25к" }, { "12345", "12к" },
        { "999.99", "999" }, { "0.5", "0" },      { "0.4", "0" },     { "123456789012345678901234", "123456789012345678901к" },
    };
    for (const auto &[amount, text] : cases)
        EXPECT_EQ(CalendarMonth::compactAmount(*Decimal::parse(std::string_view(amount))), text) << amount;
}

TEST_P(CalendarViewModelTest, BalanceZeroIsGreenAndBelowZeroIsRed)
{
    standOn(3, 1);
    oneTime("Премия", 100, cal.date(2026, 3, 4), true);
    spendingAt("Покупка", 100, cal.date(2026, 3, 4), "Еда");
    auto vm = calendarView();
    EXPECT_EQ(vm->balanceText(), "0\u00A0₽");
    EXPECT_FALSE(vm->balanceNegative());
    // One hundredth tips the balance from exactly zero to -0.01, which shows that the sign is
    // taken from the exact amount and not from a rounded one.
    spendingAt("Ещё копейка", dec("0.01"), cal.date(2026, 3, 4), "Еда");
    endTurn();
    EXPECT_EQ(vm->balanceText(), "-0,01\u00A0₽");
    EXPECT_TRUE(vm->balanceNegative());
    EXPECT_EQ(vm->incomeText(), "100\u00A0₽");
    EXPECT_EQ(vm->expenseText(), "100,01\u00A0₽");
}

TEST_P(CalendarViewModelTest, EmptyMonthShowsZeros)
{
    standOn(3, 1);
    auto vm = calendarView();
    EXPECT_EQ(vm->incomeText(), "0\u00A0₽");
    EXPECT_EQ(vm->expenseText(), "0\u00A0₽");
    EXPECT_EQ(vm->balanceText(), "0\u00A0₽");
    EXPECT_FALSE(vm->balanceNegative());
}

TEST_P(CalendarViewModelTest, InactiveRecurringRecordsContributeNothing)
{
    standOn(3, 1);
    income("Зарплата", 90000, 10)->setIsActive(false);
    expense("Аренда", 30000, 12);
    auto vm = calendarView();
    EXPECT_EQ(vm->incomeText(), "0\u00A0₽");
    EXPECT_EQ(vm->expenseText(), "30\u00A0000\u00A0₽");
    EXPECT_EQ(dayRow(*vm, QDate(2026, 3, 12))->expenseMarker, "-30к");
}

TEST_P(CalendarViewModelTest, TappingADayOpensItsSheetEveryTime)
{
    standOn(3, 1);
    auto vm = calendarView();
    vm->selectDay("2026-03-04");
    DayDetailViewModel *first = vm->daySheet();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->day(), QDate(2026, 3, 4));
    vm->selectDay("2026-03-04");
    ASSERT_NE(vm->daySheet(), nullptr);
    // A second tap on the same day must give a new sheet object. The old pointer is only compared
    // here, not followed.
    EXPECT_NE(vm->daySheet(), first);
    vm->daySheet()->close();
    EXPECT_EQ(vm->daySheet(), nullptr);
    // A key that is not a date, such as that of a blank cell, opens nothing.
    vm->selectDay("blank-3");
    EXPECT_EQ(vm->daySheet(), nullptr);
}

TEST_P(CalendarViewModelTest, NewRecordsShowWithoutReopening)
{
    standOn(3, 1);
    auto vm = calendarView();
    spendingAt("Кофе", 250, cal.date(2026, 3, 1, 9), "Еда");
    endTurn();
    EXPECT_EQ(dayRow(*vm, QDate(2026, 3, 1))->expenseMarker, "-250");
}

TEST_P(CalendarViewModelTest, MovedAndDeletedSpendingLeavesItsOldDay)
{
    standOn(3, 1);
    SpendingRecord *coffee = spendingAt("Кофе", 250, cal.date(2026, 3, 2, 9), "Еда");
    SpendingRecord *tea = spendingAt("Чай", 40, cal.date(2026, 3, 2, 10), "Еда");
    auto vm = calendarView();
    EXPECT_EQ(dayRow(*vm, QDate(2026, 3, 2))->expenseMarker, "-290");
    // Moving the 250 must change two cells: the old day drops from 290 to 40 and the new one gains
    // 250. Removing the tea then empties the old day's marker, not just lowers it.
    coffee->setDate(cal.date(2026, 3, 3, 23, 59));
    endTurn();
    EXPECT_EQ(dayRow(*vm, QDate(2026, 3, 2))->expenseMarker, "-40");
    EXPECT_EQ(dayRow(*vm, QDate(2026, 3, 3))->expenseMarker, "-250");
    store->remove(tea);
    endTurn();
    EXPECT_EQ(dayRow(*vm, QDate(2026, 3, 2))->expenseMarker, "");
    EXPECT_EQ(vm->expenseText(), "250\u00A0₽");
}

// The grid sums the month without forming an event per record; a day's summary forms them.
// Both must give the same figures on every day, at the month's edges and around the records
// the calendar leaves out.
TEST_P(CalendarViewModelTest, GridSumsAgreeWithTheDaySummaries)
{
    standOn(3, 15);
    income("Зарплата", 90000, 10);
    expense("Аренда", 30000, 31);
    oneTime("Премия", 1000, cal.date(2026, 3, 1), true);
    OneTimeTransaction *gadget = oneTime("Ноутбук", 500, cal.date(2026, 3, 31, 23, 59), false);
    spendingAt("Ноутбук", 500, cal.date(2026, 3, 31, 23, 59), "Другое", "onetime-" + gadget->identity());
    spendingAt("Отпуск", 3000, cal.date(2026, 3, 20), "Накопление", "reserve-x-2026-3");
    spendingAt("До месяца", 7, cal.startOfDay(QDate(2026, 3, 1)).addMSecs(-1), "Еда");
    spendingAt("После месяца", 9, cal.startOfDay(QDate(2026, 4, 1)), "Еда");
    // Odd days get a record at their first instant and another one second before the next day
    // starts. On the 31st the second falls one second before that day instead, so its 31 lands on
    // the 30th. Taking the edges from startOfDay keeps them right where clocks change in March.
    for (int d = 1; d <= 31; d += 2) {
        spendingAt("Утро", dec("10.5") * Decimal(d), cal.startOfDay(QDate(2026, 3, d)), "Еда");
        spendingAt("Вечер", Decimal(d), cal.startOfDay(QDate(2026, 3, d + 1 <= 31 ? d + 1 : d)).addSecs(-1), "Еда");
    }
    auto vm = calendarView();
    std::vector<const SpendingRecord *> buffer;
    const std::optional<CalendarMonth::Interval> month = CalendarMonth::interval(now(), cal);
    ASSERT_TRUE(month);
    const CalendarMonth::MonthSums sums = CalendarMonth::sums(*store, *month, cal, buffer);
    ASSERT_EQ(sums.days.size(), 31u);
    // These locals hide the fixture's income() and expense() helpers from here on, so records must
    // be added above this line.
    Decimal income, expense;
    for (int d = 1; d <= 31; ++d) {
        SCOPED_TRACE(d);
        const std::optional<DaySummary> summary = vm->summaryOf(QDate(2026, 3, d));
        // A day without a summary counts as zero, so the grid's sum for it must be zero too.
        const Decimal dayIncome = summary ? summary->income : Decimal();
        const Decimal dayExpense = summary ? summary->expense : Decimal();
        EXPECT_EQ(sums.days[std::size_t(d - 1)].income, dayIncome);
        EXPECT_EQ(sums.days[std::size_t(d - 1)].expense, dayExpense);
        income += dayIncome;
        expense += dayExpense;
    }
    EXPECT_EQ(sums.totals.income, income);
    EXPECT_EQ(sums.totals.expense, expense);
    EXPECT_EQ(sums.totals.balance, income - expense);
    // Index 30 is the 31st: rent 30000, the morning record 10.5 × 31 = 325.5, and the laptop's 500
    // once, without its mirror.
    EXPECT_EQ(sums.days[30].expense, dec("30000") + dec("325.5") + dec("500")) << "rent, spending and the laptop";
    EXPECT_FALSE(vm->summaryOf(QDate(2026, 4, 1)).has_value()) << "outside the shown month";
}

// Runs the parameterised tests once per zone. CompactAmountTest is a plain TEST and runs once, as
// it involves no dates.
INSTANTIATE_TEST_SUITE_P(Zones, CalendarViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
