/*
 * Checks the home screen's figures and lists: the allowance for today, today's spending, running
 * budgets, upcoming payments, the payday card and the free balance. A test usually fills the
 * store, takes the view model from home(), and compares the finished texts, so formatting and
 * arithmetic are checked together. Records added before the first home() call are read when the
 * view model is made; later changes have to reach it through its own refresh, which is why
 * endTurn() follows them. The typed-in spent amount of a budget has to agree with the records
 * beside it, as the allowance is worked out from both.
 */
#include "finance/home/HomeViewModel.h"

#include "finance/home/ActiveBudgetsModel.h"
#include "finance/home/HomeFixture.h"
#include "finance/home/SpendTodayViewModel.h"
#include "finance/home/TodaySpendingModel.h"
#include "finance/home/UpcomingPaymentsModel.h"
#include "ui/screen/LiveRefresh.h"
#include "ui/screen/TextStart.h"
#include "model/settings/FinanceSettings.h"

#include <QAbstractItemModelTester>

#include <vector>

namespace tarvelo::test {
namespace {

class HomeViewModelTest : public HomeFixture {
protected:
    // Makes the view model on first use and returns the same one afterwards. Calling it early or
    // late in a test therefore decides whether the records are read at the start or arrive as live
    // changes.
    HomeViewModel &home()
    {
        if (!vm) {
            vm = std::make_unique<HomeViewModel>(env());
            // A tester on each list aborts the run if a refresh breaks the item model contract.
            for (QAbstractItemModel *model : std::initializer_list<QAbstractItemModel *> {
                     vm->todayRecords(), vm->budgets(), vm->upcoming() })
                testers.push_back(std::make_unique<QAbstractItemModelTester>(
                    model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        }
        return *vm;
    }

    // Belongs to the derived fixture, so it is destroyed before the inherited store it reads from.
    // The testers are declared after it and go earlier still, while their models exist.
    std::unique_ptr<HomeViewModel> vm;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

// With nothing stored each text still has a value. Without an income the payday card falls back to
// a general name and 30 days.
TEST_P(HomeViewModelTest, EmptyStoreShowsTheFallbacks)
{
    HomeViewModel &h = home();
    EXPECT_EQ(h.allowanceText(), "0\u00A0₽");
    EXPECT_EQ(h.allowanceFootnote(), "Добавь бюджет в Плане или запиши трату");
    EXPECT_EQ(h.paydayTitle(), "До зарплата");
    EXPECT_EQ(h.paydayDaysText(), "30 дн.");
    EXPECT_EQ(h.expectedAmountText(), "0\u00A0₽");
    EXPECT_EQ(h.todayRecords()->count(), 0);
    EXPECT_EQ(h.budgets()->count(), 0);
    EXPECT_EQ(h.upcoming()->count(), 0);
    EXPECT_EQ(h.freeBalanceText(), "0\u00A0₽");
    EXPECT_FALSE(h.freeBalanceIsNegative());
}

// Follows one purchase from the editor to the budget, the budget row and the allowance. Days 0 to
// 9 are ten days, so 1000 gives a limit of 100 for today.
TEST_P(HomeViewModelTest, PlannedSpendingLowersTheAllowanceToZeroNotBelow)
{
    FlexibleBudget *food = budget("Продукты", "Еда", 1000, 0, 0, 9);
    HomeViewModel &h = home();
    EXPECT_EQ(h.allowanceText(), "100\u00A0₽");
    EXPECT_EQ(h.allowanceFootnote(), "Продукты · 100\u00A0₽ на сегодня · потрачено сегодня 0\u00A0₽");
    // The screen cuts the title alone to fit: the figures come apart from it.
    EXPECT_EQ(h.allowanceFootnoteTitle(), "Продукты");
    EXPECT_EQ(h.allowanceFootnoteDetail(), " · 100\u00A0₽ на сегодня · потрачено сегодня 0\u00A0₽");

    h.newSpending();
    SpendTodayViewModel *editor = h.editor();
    ASSERT_NE(editor, nullptr);
    editor->setTitle("Рынок");
    editor->setAmountText("150");
    // save() closes the editor, so the local pointer must not be used after this line.
    ASSERT_TRUE(editor->save());
    endTurn();

    EXPECT_EQ(h.editor(), nullptr);
    EXPECT_EQ(food->spentAmount(), Decimal(150));
    // The row splits what is left from now on; the allowance keeps today's limit of 100.
    EXPECT_EQ(h.budgets()->row(0).remainingText, "Осталось 850\u00A0₽");
    EXPECT_EQ(h.budgets()->row(0).dailyLimitText, "Дальше 85\u00A0₽/день");
    EXPECT_EQ(h.budgets()->row(0).daysLeftText, "10 дн.");
    EXPECT_EQ(h.allowanceText(), "0\u00A0₽"); // max(100 - 150, 0)
    EXPECT_EQ(h.allowanceFootnote(), "Продукты · 100\u00A0₽ на сегодня · потрачено сегодня 150\u00A0₽");
    EXPECT_EQ(h.todayHeading(), "Сегодня потрачено · 150\u00A0₽");
}

// The limit of a budget is what was left before today's charges, divided by the days left
// including today. In the mid-period case 30 000 - 10 500 + 500 is 20 000; over ten days that is 2
// 000, and 500 spent today leaves 1 500. Several budgets are added up first and only the total is
// kept from going below zero: 20 + 300 - 50 is 270, so overspending one budget eats into the
// other.
TEST_P(HomeViewModelTest, AllowanceKeepsTheLimitSetAtTheStartOfTheDay)
{
    struct BudgetRow {
        const char *title;
        const char *category;
        int total;
        int spent; ///< today's charges included
        int firstDay;
        int lastDay;
    };
    struct RecordRow {
        int amount;
        const char *category;
        bool planned;
        const char *note;
        const char *budgetCategory; ///< null: none
    };
    // One world of budgets and records with the two texts it must give. The footnote names the
    // budget when one is running and only counts them when there are several.
    struct Case {
        const char *name;
        std::vector<BudgetRow> budgets;
        std::vector<RecordRow> records;
        const char *allowance;
        const char *footnote;
    };
    const char *several = "Сумма по 2 активным бюджетам";
    const Case cases[] = {
        { "first day: 30 000 over ten days, 500 spent today",
          { { "Еда", "Еда", 30000, 500, 0, 9 } },
          { { 500, "Еда", true, "budget:Еда", "Еда" } },
          "2\u00A0500\u00A0₽", "Еда · 3\u00A0000\u00A0₽ на сегодня · потрачено сегодня 500\u00A0₽" },
        { "mid-period, charged by category",
          { { "Еда", "Еда", 30000, 10500, -10, 9 } },
          { { 500, "Еда", true, "", "Еда" } },
          "1\u00A0500\u00A0₽", "Еда · 2\u00A0000\u00A0₽ на сегодня · потрачено сегодня 500\u00A0₽" },
        { "last day: 1 000 left at the start, 400 spent",
          { { "Еда", "Еда", 5000, 4400, -9, 0 } },
          { { 400, "Еда", true, "budget:Еда", "Еда" } },
          "600\u00A0₽", "Еда · 1\u00A0000\u00A0₽ на сегодня · потрачено сегодня 400\u00A0₽" },
        { "overspent today: 20 left at the start, 50 spent",
          { { "Еда", "Еда", 1000, 1030, -4, 0 } },
          { { 50, "Еда", true, "budget:Еда", "Еда" } },
          "0\u00A0₽", "Еда · 20\u00A0₽ на сегодня · потрачено сегодня 50\u00A0₽" },
        { "overspent beside another budget",
          { { "Еда", "Еда", 1000, 1030, -4, 0 }, { "Кино", "Развлечения", 3000, 0, 0, 9 } },
          { { 50, "Еда", true, "budget:Еда", "Еда" } },
          "270\u00A0₽", several },
        { "two budgets, each charged today",
          { { "Еда", "Еда", 3000, 100, 0, 9 }, { "Кино", "Развлечения", 2000, 1200, -5, 4 } },
          { { 100, "Еда", true, "budget:Еда", "Еда" }, { 200, "Развлечения", true, "budget:Кино", "Развлечения" } },
          "200\u00A0₽", several },
        { "spending of a budget that is not running today",
          { { "Еда", "Еда", 3000, 0, 0, 9 }, { "Отпуск", "Отдых", 5000, 100, -10, -1 } },
          { { 100, "Отдых", true, "budget:Отпуск", "Отдых" } },
          "300\u00A0₽", "Еда · 300\u00A0₽ на сегодня · потрачено сегодня 0\u00A0₽" },
        { "planned records no budget is charged with",
          { { "Еда", "Еда", 3000, 0, 0, 9 } },
          { { 5000, "Рассрочка", true, "installment-InstallmentPlan/00000000000000000000000000000001-2025-3", nullptr },
            { 200, "Быт", true, "shopping-ShoppingItem/00000000000000000000000000000002", "Быт" },
            { 3000, "Накопление", true, "reserve-FixedExpense/00000000000000000000000000000003-2025-3", nullptr } },
          "300\u00A0₽", "Еда · 300\u00A0₽ на сегодня · потрачено сегодня 0\u00A0₽" },
        { "an unplanned record beside a charged one",
          { { "Еда", "Еда", 3000, 100, 0, 9 } },
          { { 100, "Еда", true, "budget:Еда", "Еда" }, { 250, "Еда", false, "", nullptr } },
          "200\u00A0₽", "Еда · 300\u00A0₽ на сегодня · потрачено сегодня 100\u00A0₽" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so the budgets and records of the previous case go first;
        // otherwise they would be counted in the next one.
        for (RecordKind kind : { RecordKind::FlexibleBudget, RecordKind::SpendingRecord }) {
            const std::vector<Record *> old = store->records(kind);
            store->remove(old);
        }
        // Budgets go in before the records so that they are older; a budget made after a record
        // would not take it.
        for (const BudgetRow &b : c.budgets)
            budget(QString::fromUtf8(b.title), QString::fromUtf8(b.category), b.total, b.spent, b.firstDay, b.lastDay);
        for (const RecordRow &r : c.records)
            spending(QStringLiteral("Трата"), r.amount, QString::fromUtf8(r.category), r.planned, QString::fromUtf8(r.note),
                     r.budgetCategory ? std::optional<QString>(QString::fromUtf8(r.budgetCategory)) : std::nullopt);
        // A local view model for each case, since home() would return the same one every time. It
        // is gone before the next case clears the store.
        HomeViewModel h(env());
        EXPECT_EQ(h.allowanceText(), QString::fromUtf8(c.allowance));
        EXPECT_EQ(h.allowanceFootnote(), QString::fromUtf8(c.footnote));
    }
}

// The first budget has been running for three days, but only the ten days left count: 1000 / 10 is
// 100. The second gives 700 / 7, also 100. The third starts in two days and adds nothing to the
// sum, the count or the list.
TEST_P(HomeViewModelTest, FootnoteCountsSeveralBudgets)
{
    budget("Продукты", "Еда", 1000, 0, -3, 9);
    budget("Кино", "Развлечения", 700, 0, 0, 6);
    budget("Будущий", "Быт", 500, 0, 2, 9); // not yet running
    HomeViewModel &h = home();
    EXPECT_EQ(h.allowanceFootnote(), "Сумма по 2 активным бюджетам");
    EXPECT_EQ(h.allowanceText(), "200\u00A0₽");
    EXPECT_EQ(h.budgets()->count(), 2);
}

// Each limit is 333.333…, shown as 333,33. Adding the shown values would give 666,66; the expected
// 666,67 comes out only if rounding happens once, after the sum.
TEST_P(HomeViewModelTest, AllowanceSumsUnroundedDailyLimits)
{
    budget("A", "Еда", 1000, 0, 0, 2);
    budget("B", "Быт", 1000, 0, 0, 2);
    HomeViewModel &h = home();
    EXPECT_EQ(h.budgets()->row(0).dailyLimitText, "Дальше 333,33\u00A0₽/день");
    EXPECT_EQ(h.allowanceText(), "666,67\u00A0₽");
}

// Money put aside appears among today's records but stays out of the heading's total, which counts
// the coffee's 150 alone.
TEST_P(HomeViewModelTest, ReserveContributionIsListedButNotCounted)
{
    budget("Продукты", "Еда", 1000, 0, 0, 9);
    spending("Квартплата", 3000, "Накопление", true, "reserve-FixedExpense/00000000000000000000000000000001-2025-3");
    spending("Кофе", 150, "Еда", false);
    HomeViewModel &h = home();
    ASSERT_EQ(h.todayRecords()->count(), 2);
    EXPECT_EQ(h.todayRecords()->row(0).title, "Кофе"); // newest first
    EXPECT_EQ(h.todayRecords()->row(0).sourceText, "вне плана");
    EXPECT_EQ(h.todayRecords()->row(0).amountText, "-150\u00A0₽");
    EXPECT_EQ(h.todayRecords()->row(1).sourceText, "накопление");
    EXPECT_EQ(h.todayRecords()->row(1).categoryText, "· Накопление");
    EXPECT_EQ(h.todayHeading(), "Сегодня потрачено · 150\u00A0₽");
    EXPECT_EQ(h.allowanceText(), "100\u00A0₽"); // neither the reserve nor the unplanned coffee lowers it
}

// Income of 50 000 less the unplanned 450,50 gives 49 549,50. The spending is added after the view
// model exists, so this also checks the live update.
TEST_P(HomeViewModelTest, UnplannedSpendingLowersTheFreeBalance)
{
    income("Зарплата", 50000, cal.dateOf(now()).addDays(5).day());
    HomeViewModel &h = home();
    EXPECT_EQ(h.freeBalanceText(), "50\u00A0000\u00A0₽");
    EXPECT_EQ(h.paydayTitle(), "До зарплата");
    EXPECT_EQ(h.paydayDaysText(), "5 дн.");
    EXPECT_EQ(h.expectedAmountText(), "50\u00A0000\u00A0₽");
    spending("Такси", dec("450.5"), "Транспорт", false);
    endTurn();
    EXPECT_EQ(h.freeBalanceText(), "49\u00A0549,50\u00A0₽");
}

// With no income, the budget's whole 12 500,25 counts against the free balance and takes it below
// zero.
TEST_P(HomeViewModelTest, NegativeFreeBalanceIsFlagged)
{
    budget("Продукты", "Еда", dec("12500.25"), 0, 0, 9);
    HomeViewModel &h = home();
    EXPECT_EQ(h.freeBalanceText(), "-12\u00A0500,25\u00A0₽");
    EXPECT_TRUE(h.freeBalanceIsNegative());
}

// The record's own category and the budget category it names differ on purpose; the caption must
// show the latter.
TEST_P(HomeViewModelTest, CaptionPrefersTheBudgetCategory)
{
    budget("Еда на неделю", "Еда", 7000, 300, 0, 6);
    spending("Сыр", 300, "Продукты", true, "budget:Еда на неделю", QStringLiteral("Еда"));
    HomeViewModel &h = home();
    EXPECT_EQ(h.todayRecords()->row(0).sourceText, "из бюджета");
    EXPECT_EQ(h.todayRecords()->row(0).categoryText, "· Еда");
}

// One record on each side of today, so both edges of the day are checked.
TEST_P(HomeViewModelTest, YesterdaysRecordsAreNotListed)
{
    spending("Вчера", 100, "Еда", false, {}, {}, -1);
    spending("Завтра", 100, "Еда", false, {}, {}, 1);
    EXPECT_EQ(home().todayRecords()->count(), 0);
}

// The offsets fall on 10, 11, 22, 23, 24, 25 and 26 March. Five rows are kept, so the payments of
// the 25th and 26th drop out and "Подписка" is last.
TEST_P(HomeViewModelTest, ShowsTheFirstFiveOfSevenPayments)
{
    income("Зарплата", 90000, cal.dateOf(now()).addDays(20).day());
    const char *titles[] = { "Связь", "Интернет", "Кредит", "Страховка", "Подписка", "Спорт", "Аренда" };
    const int offsets[] = { 0, 1, 12, 13, 14, 15, 16 };
    for (int i = 0; i < 7; ++i)
        expense(QString::fromUtf8(titles[i]), 100 * (i + 1), cal.dateOf(now()).addDays(offsets[i]).day());
    HomeViewModel &h = home();
    ASSERT_EQ(h.upcoming()->count(), 5);
    EXPECT_EQ(h.upcoming()->row(0).title, "Связь");
    EXPECT_EQ(h.upcoming()->row(0).dueCaption, "Сегодня");
    EXPECT_EQ(h.upcoming()->row(0).amountText, "100\u00A0₽");
    EXPECT_EQ(h.upcoming()->row(1).dueCaption, "Завтра");
    EXPECT_EQ(h.upcoming()->row(2).dueCaption, "Через 12 дн.");
    EXPECT_EQ(h.upcoming()->row(4).title, "Подписка");
}

// The mark starts strictly above 85%: 85 of 100 is not high, 86 is. The third budget is overspent
// at 120 of 100, where the progress stops at 1.0 and the daily limit at 0 and not at -4.
TEST_P(HomeViewModelTest, BudgetTintTurnsRedAboveEightyFivePercent)
{
    budget("Ровно", "Еда", 100, 85, 0, 4);
    budget("Больше", "Быт", 100, 86, 0, 4);
    budget("Пусто", "Кино", 100, 120, 0, 4);
    HomeViewModel &h = home();
    const ActiveBudgetsModel *rows = h.budgets();
    EXPECT_FALSE(rows->row(0).progressIsHigh);
    EXPECT_TRUE(rows->row(1).progressIsHigh);
    EXPECT_FALSE(rows->row(0).dailyLimitIsZero);
    EXPECT_TRUE(rows->row(2).dailyLimitIsZero);
    EXPECT_EQ(rows->row(2).dailyLimitText, "Дальше 0\u00A0₽/день");
    EXPECT_DOUBLE_EQ(rows->row(2).progress, 1.0);
}

// The last day is yesterday, so the budget is no longer running although all of its 2000 is
// unspent, and the footnote falls back to the text for no budgets.
TEST_P(HomeViewModelTest, EndedBudgetLeavesTheList)
{
    income("Зарплата", 10000, cal.dateOf(now()).addDays(10).day());
    budget("Прошлый", "Еда", 2000, 0, -10, -1);
    HomeViewModel &h = home();
    EXPECT_EQ(h.budgets()->count(), 0);
    EXPECT_EQ(h.allowanceFootnote(), "Добавь бюджет в Плане или запиши трату");
}

// The beginning of the note decides: with "shopping-" first and "budget:" second the word is
// "покупка", and the other way round it is "из бюджета". Letter case counts, so "Shopping-" is not
// recognised. "из бюджета" also needs a budget that took the record; the note's word alone is not
// enough.
TEST_P(HomeViewModelTest, SourceWords)
{
    struct Case {
        const char *note;
        const char *category;
        bool planned;
        bool taken; ///< a budget took it
        const char *word;
    };
    const Case cases[] = {
        { "shopping-ShoppingItem/1", "Еда", false, false, "покупка" },
        { "shopping-ShoppingItem/1;budget:Еда", "Еда", true, true, "покупка" },
        { "onetime-OneTimeTransaction/1", "Еда", true, false, "календарь" },
        { "installment-InstallmentPlan/1-2025-3", "Рассрочка", true, false, "рассрочка" },
        { "reserve-FixedExpense/1-2025-3", "Накопление", true, false, "накопление" },
        { "budget:Еда", "Еда", true, true, "из бюджета" },
        // Saved planned while no budget ran, or before the budget it names was made.
        { "budget:Еда", "Еда", true, false, "вне плана" },
        { "", "Еда", true, false, "вне плана" },
        { "budget:Еда;shopping-ShoppingItem/1", "Еда", true, true, "из бюджета" },
        { "unplanned;shopping-ShoppingItem/1", "Еда", false, false, "вне плана" },
        { "Shopping-ShoppingItem/1", "Еда", false, false, "вне плана" },
        { "", "Еда", false, false, "вне плана" },
    };
    FlexibleBudget *food = budget("Еда", "Еда", 1000, 0, 0, 9);
    for (const Case &c : cases) {
        SpendingRecord *record = spending("x", 1, QString::fromUtf8(c.category), c.planned, QString::fromUtf8(c.note));
        // The budget is handed in directly, so no matching by date or category takes place and the
        // `taken` column alone decides. The note is printed on failure to tell the cases apart.
        EXPECT_EQ(HomeViewModel::sourceLabel(*record, c.taken ? food : nullptr), QString::fromUtf8(c.word)) << c.note;
    }
}

// Today and tomorrow have words of their own; counting starts at two days.
TEST_P(HomeViewModelTest, DueCaptions)
{
    EXPECT_EQ(HomeViewModel::dueCaption(0), "Сегодня");
    EXPECT_EQ(HomeViewModel::dueCaption(1), "Завтра");
    EXPECT_EQ(HomeViewModel::dueCaption(2), "Через 2 дн.");
    EXPECT_EQ(HomeViewModel::dueCaption(12), "Через 12 дн.");
}

// The budget's 300 stands for this one record. Deleting it brings the budget back to 0 and the
// allowance to the full 1000 / 10.
TEST_P(HomeViewModelTest, DeleteGivesTheAmountBackToItsBudget)
{
    FlexibleBudget *food = budget("Продукты", "Еда", 1000, 300, 0, 9);
    SpendingRecord *record = spending("Сыр", 300, "Еда", true, "budget:Продукты", QStringLiteral("Еда"));
    HomeViewModel &h = home();
    h.deleteRecord(record->identity());
    endTurn();
    EXPECT_EQ(food->spentAmount(), Decimal(0));
    EXPECT_EQ(h.todayRecords()->count(), 0);
    EXPECT_EQ(h.allowanceText(), "100\u00A0₽");
    // One deletion makes one request, and deleting an unknown identity makes none, so the count
    // stays at 1.
    EXPECT_EQ(push.requests, 1);
    h.deleteRecord(QStringLiteral("SpendingRecord/00000000000000000000000000000000")); // gone: nothing happens
    EXPECT_EQ(push.requests, 1);
}

// Covers two triggers that are not record changes: a setting and the turn of the day. Three days
// give 1000 / 3 = 333,33; the unplanned coffee does not lower it.
TEST_P(HomeViewModelTest, RecomputesOnSettingsAndAtMidnight)
{
    budget("Продукты", "Еда", 1000, 0, 0, 2);
    spending("Кофе", 150, "Еда", false);
    HomeViewModel &h = home();
    EXPECT_EQ(h.allowanceText(), "333,33\u00A0₽");
    settings.finance().setRoundMoney(true);
    // The new format is expected right after the setter, with no endTurn() between.
    EXPECT_EQ(h.allowanceText(), "333\u00A0₽");

    // Kept in a variable because day() follows the clock: once the clock moves, day(1) means 12
    // March and no longer 11 March.
    const QDateTime midnight = day(1);
    EXPECT_EQ(h.liveRefresh()->msecsToNextDay(), now().msecsTo(midnight));
    // The timer may fire late but not before midnight, when the date would still be the old one.
    EXPECT_GE(h.liveRefresh()->rolloverInterval(), now().msecsTo(midnight));
    clock.set(midnight.addSecs(1));
    // Called by hand in place of waiting for the timer. The coffee is now yesterday's and leaves
    // the list, and 1000 over the two remaining days is 500.
    h.liveRefresh()->dayTurned();
    EXPECT_EQ(h.todayRecords()->count(), 0);
    EXPECT_EQ(h.allowanceText(), "500\u00A0₽"); // two days left
    EXPECT_EQ(h.liveRefresh()->msecsToNextDay(), clock.now().msecsTo(day(1)));
}

// A title or a category may run to megabytes (a household snapshot brings any length): the
// rows and captions take only its start, and the record keeps it whole.
TEST_P(HomeViewModelTest, LongTextsShowOnlyTheirStart)
{
    QString huge;
    // The phrase has 17 characters, so the loop stops at 5 000 006.
    while (huge.size() < 5 * 1000 * 1000)
        huge += QStringLiteral("Длинное название ");
    const QString start = textStart(huge);
    // Makes sure the text is really cut; if it came back whole, the comparisons below would prove
    // nothing.
    ASSERT_LT(start.size(), huge.size());
    budget(huge, huge, 1000, 0, 0, 9);
    // The same text serves as title, category and budget category, so the cut is checked on each
    // path to the screen.
    SpendingRecord *record = spending(huge, 100, huge, true, {}, huge);
    income(huge, 90000, 12);
    expense(huge, 3000, 11);

    HomeViewModel &h = home();
    ASSERT_EQ(h.todayRecords()->count(), 1);
    EXPECT_EQ(h.todayRecords()->row(0).title, start);
    EXPECT_EQ(h.todayRecords()->row(0).categoryText, QStringLiteral("· ") + start);
    ASSERT_EQ(h.budgets()->count(), 1);
    EXPECT_EQ(h.budgets()->row(0).title, start);
    ASSERT_EQ(h.upcoming()->count(), 1);
    EXPECT_EQ(h.upcoming()->row(0).title, start);
    // The payday title puts the income's name in lower case, so the expected start is lowered as
    // well.
    EXPECT_EQ(h.paydayTitle(), QStringLiteral("До ") + start.toLower());
    EXPECT_TRUE(h.allowanceFootnote().startsWith(start + QStringLiteral(" · ")))
        << h.allowanceFootnote().left(300).toStdString();
    // Bounds the whole caption, figures included, and not just the title in it.
    EXPECT_LT(h.allowanceFootnote().size(), 300);
    // Cutting is for display only: the stored record must still hold the full text.
    EXPECT_EQ(record->title(), huge);
    EXPECT_EQ(record->category(), huge);
}

// Runs the tests once in each listed zone, because today, midnight and the days left depend on
// local time.
INSTANTIATE_TEST_SUITE_P(Zones, HomeViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
