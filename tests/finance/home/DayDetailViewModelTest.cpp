/*
 * Checks the sheet that lists one calendar day's money in separate groups: spending, one-time
 * entries, and planned income and expenses. A test puts records into the fixture's store, builds
 * the sheet with sheetFor(), then compares row texts or acts through the view model and looks at
 * the store again. Creation moments matter as much as dates, because they order the spending rows
 * and help decide whether a budget took a record. Changes made directly to records are checked
 * after endTurn(), while saving in an editor is expected to refresh the sheet at once. The tests
 * run once per zone, since "the day" is a local notion.
 */
#include "finance/home/DayDetailViewModel.h"

#include "finance/home/AddOneTimeTransactionViewModel.h"
#include "finance/home/DayEntriesModel.h"
#include "finance/home/SpendTodayViewModel.h"
#include "finance/home/HomeFixture.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingLedger.h"
#include "model/SpendingMirrors.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace tarvelo::test {
namespace {

class DayDetailViewModelTest : public HomeFixture {
protected:
    /// The sheet of the day `offset` days from today.
    std::unique_ptr<DayDetailViewModel> sheetFor(int offset = 0)
    {
        // The records a test wants listed go in before this call: most checks read the rows
        // straight after it, with no endTurn() between.
        auto vm = std::make_unique<DayDetailViewModel>(env(), cal.dateOf(day(offset)));
        // Fatal mode aborts the run as soon as a model breaks the item model contract, for example
        // by changing rows without announcing it, so row updates are checked even where a test
        // looks only at titles.
        for (QAbstractItemModel *model : { vm->spending(), vm->oneTime(), vm->planned() })
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        return vm;
    }
    // Inserts the entry alone. A test that needs the matching spending record calls
    // SpendingMirrors::syncOneTimeTransaction() itself afterwards.
    OneTimeTransaction *oneTime(const QString &title, Decimal amount, bool isIncome, const QString &category,
                                const QString &note = {}, int dayOffset = 0)
    {
        return store->insert(OneTimeTransaction::create({ .title = title, .amount = amount, .date = day(dayOffset),
                                                          .isIncome = isIncome, .category = category, .note = note },
                                                        created()));
    }
    // Takes the creation moment from the caller and leaves the shared counter alone, so records
    // can be made in one order and dated as created in another. A planned record also names "Еда"
    // as its budget category; an unplanned one names none. The amount is 100 throughout.
    SpendingRecord *spendingCreated(const QString &title, const QDateTime &date, const QDateTime &createdAt,
                                    bool planned = true)
    {
        return store->insert(SpendingRecord::create(
            { .title = title, .amount = 100, .date = date, .category = "Еда",
              .budgetCategory = planned ? std::optional<QString>("Еда") : std::nullopt, .isPlanned = planned },
            createdAt));
    }
    // Keeps the row order, so comparing the result checks both which rows are listed and how they
    // are sorted.
    static QStringList titles(const DayEntriesModel *model)
    {
        QStringList out;
        for (const DayEntryRow &row : model->rows())
            out << row.title;
        return out;
    }

    // Held by the fixture because sheetFor() gives the view model away: a tester that died at the
    // end of sheetFor() would watch none of the later changes.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

// Builds one day holding every kind of row together with entries that must stay out: tomorrow's
// spending, a reserve contribution, a mirror and an inactive income.
TEST_P(DayDetailViewModelTest, ThreeGroupsWithTheirCaptionsAndOrder)
{
    const QDateTime today = day(0);
    budget("Продукты", "Еда", 5000, 100, -5, 5);
    // Dates and creation moments run in opposite directions: this record is dated 01:00 and
    // created at 10:00, the next is dated 02:00 and created at 09:00. The expected order has the
    // next one first, so rows go by creation, oldest first, and not by date.
    spendingCreated("Позже создана", today.addSecs(3600), cal.date(2025, 3, 10, 10));
    spendingCreated("Раньше создана", today.addSecs(7200), cal.date(2025, 3, 10, 9), false);
    spendingCreated("Завтрашняя", day(1), cal.date(2025, 3, 10, 8));
    spending("Отпуск", 3000, "Накопление", true, "reserve-x-2025-3");
    OneTimeTransaction *gadget = oneTime("Наушники", 500, false, "Еда");
    // Makes the spending record that mirrors the one-time expense. Without it the check that the
    // mirror is not listed twice would prove nothing.
    SpendingMirrors::syncOneTimeTransaction(*gadget, env().ledgerScope());
    oneTime("Премия", 2000, true, "Подарки");
    // The expense goes in before the income, yet the income is expected first, so the planned
    // group is not simply in insertion order.
    expense("Аренда", 30000, 10);
    income("Зарплата", 90000, 10);
    income("Пособие", 500, 10)->setIsActive(false);

    auto vm = sheetFor();
    EXPECT_EQ(vm->titleText(), "10 марта 2025 г.");
    EXPECT_FALSE(vm->isEmpty());

    // Neither the reserve contribution nor the one-time expense's mirror (listed as the expense).
    EXPECT_EQ(titles(vm->spending()), QStringList({ "Раньше создана", "Позже создана" }));
    EXPECT_EQ(vm->spending()->row(0).caption, "вне плана · Еда");
    EXPECT_EQ(vm->spending()->row(1).caption, "из бюджета · Еда");
    EXPECT_EQ(vm->spending()->row(1).amountText, "-100\u00A0₽");

    EXPECT_EQ(titles(vm->oneTime()), QStringList({ "Наушники", "Премия" }));
    EXPECT_EQ(vm->oneTime()->row(0).key, gadget->identity());
    EXPECT_EQ(vm->oneTime()->row(0).amountText, "-500\u00A0₽");
    EXPECT_FALSE(vm->oneTime()->row(0).isIncome);
    EXPECT_EQ(vm->oneTime()->row(1).amountText, "+2\u00A0000\u00A0₽");
    EXPECT_EQ(vm->oneTime()->row(1).caption, "Подарки");

    EXPECT_EQ(titles(vm->planned()), QStringList({ "Зарплата", "Аренда" }));
    EXPECT_TRUE(vm->planned()->row(0).isIncome);
    EXPECT_EQ(vm->planned()->row(0).amountText, "+90\u00A0000\u00A0₽");
    EXPECT_EQ(vm->planned()->row(1).amountText, "-30\u00A0000\u00A0₽");
    // expense() sets no category, so the caption falls back to this word.
    EXPECT_EQ(vm->planned()->row(1).caption, "Другое");
}

// A record stored planned is "из бюджета" only when a budget took it: one running on its day,
// made no later than the record. One saved planned while no budget ran reads as outside the plan,
// as on the home screen, also once a budget of its category is made over its day.
TEST_P(DayDetailViewModelTest, APlannedRecordNoBudgetTookIsOutsideThePlan)
{
    struct Case {
        const char *name;
        int budgetFirstDay; ///< the budget's first day from today; none when past the last
        bool budgetMadeFirst;
        const char *caption;
    };
    for (const Case &c : { Case { "budget made before", -3, true, "из бюджета · Еда" },
                           Case { "budget made after", -3, false, "вне плана · Еда" },
                           Case { "budget not running that day", 1, true, "вне плана · Еда" } }) {
        SCOPED_TRACE(c.name);
        // A new store drops the budget and the record of the previous case. The previous sheet is
        // already gone, as it lives inside the loop body.
        store = memoryStore();
        // budget() and spending() draw creation moments from the same counter, so the order of the
        // calls is what is tested. In the first case the budget gets 08:01 and the record 08:02,
        // and the budget takes it; in the second the record gets 08:03 and the budget 08:04, too
        // late to take it.
        if (c.budgetMadeFirst)
            budget("Еда", "Еда", 5000, 0, c.budgetFirstDay, 5);
        spending("Обед", 500, "Еда", true, "budget:Еда", QString("Еда"));
        if (!c.budgetMadeFirst)
            budget("Еда", "Еда", 5000, 0, c.budgetFirstDay, 5);
        const auto vm = sheetFor();
        EXPECT_EQ(vm->spending()->row(0).caption, c.caption);
    }
}

// Money put aside is not spent: every record of the category "Накопление" (a reserve
// contribution, reached from the reserves) is left out, so a day holding only one is empty. An
// installment payment is listed, drawn from no budget, as its editor says.
TEST_P(DayDetailViewModelTest, AReserveContributionIsLeftOutAndAnInstallmentPaymentIsNotFromABudget)
{
    spending("Отпуск", 3000, "Накопление", true, "reserve-FixedExpense/x-2025-3");
    // A record of the next day must not keep today's sheet from being empty.
    spendingCreated("Следующий день", day(1), now());
    auto onlyContribution = sheetFor();
    EXPECT_TRUE(onlyContribution->isEmpty());
    EXPECT_EQ(onlyContribution->emptyTitle(), "Пустой день");
    EXPECT_EQ(onlyContribution->emptyDescription(), "Добавь разовую операцию кнопкой +");

    // Left out by its category alone, tagged or not; the name is compared exactly.
    spending("Копилка", 200, "Накопление", false);
    // The same word with a small first letter is an ordinary category, so this record is listed.
    spending("Конверт", 300, "накопление", false);
    spending("Ноутбук", 5000, "Рассрочка", true, "installment-InstallmentPlan/y-2025-3");
    auto vm = sheetFor();
    ASSERT_EQ(titles(vm->spending()), QStringList({ "Конверт", "Ноутбук" }));
    EXPECT_EQ(vm->spending()->row(0).caption, "вне плана · накопление");
    // Although stored as planned, an installment payment gets wording of its own, neither "из
    // бюджета" nor "вне плана".
    EXPECT_EQ(vm->spending()->row(1).caption, "не из бюджета · Рассрочка");
    EXPECT_EQ(vm->spending()->row(1).amountText, "-5\u00A0000\u00A0₽");

    vm->editSpending(vm->spending()->row(1).key);
    ASSERT_NE(vm->spendEditor(), nullptr);
    EXPECT_TRUE(vm->spendEditor()->tieText().endsWith(u"— не из бюджета"));
}

// The budget starts at 0 spent and stands at 500 once the mirror exists. Deleting the one-time
// entry has to undo both effects: the mirror leaves the store and the budget returns to 0.
TEST_P(DayDetailViewModelTest, SwipingAOneTimeExpenseRemovesItsMirrorAndRelievesItsBudget)
{
    FlexibleBudget *food = budget("Еда", "Еда", 2000, 0, -1, 5);
    OneTimeTransaction *gadget = oneTime("Наушники", 500, false, "Еда");
    SpendingMirrors::syncOneTimeTransaction(*gadget, env().ledgerScope());
    ASSERT_EQ(food->spentAmount(), Decimal(500));
    auto vm = sheetFor();
    EXPECT_TRUE(titles(vm->spending()).isEmpty()); // the mirror is listed as the one-time row only
    // Zeroed here so that the check below counts only the requests caused by the deletion, not
    // those of the setup.
    push.requests = 0;
    vm->deleteOneTime(gadget->identity());
    endTurn();
    EXPECT_TRUE(store->fetch<OneTimeTransaction>().empty());
    EXPECT_TRUE(store->fetch<SpendingRecord>().empty());
    EXPECT_EQ(food->spentAmount(), Decimal(0));
    EXPECT_GE(push.requests, 1);
    EXPECT_TRUE(vm->isEmpty());
}

// The budget's 300 is typed in to match the two records, 100 + 200, because inserting a record
// charges nothing. Deleting the first gives back its 100 and leaves 200.
TEST_P(DayDetailViewModelTest, SwipingSpendingDeletesByIdentity)
{
    FlexibleBudget *food = budget("Еда", "Еда", 2000, 300, -1, 5);
    SpendingRecord *first = spending("Кофе", 100, "Еда", true, "budget:Еда", QStringLiteral("Еда"));
    spending("Хлеб", 200, "Еда", true, "budget:Еда", QStringLiteral("Еда"));
    auto vm = sheetFor();
    vm->deleteSpending(first->identity());
    endTurn();
    EXPECT_EQ(titles(vm->spending()), QStringList({ "Хлеб" }));
    EXPECT_EQ(food->spentAmount(), Decimal(200));
    // An identity that matches no record must leave the store as it is.
    vm->deleteSpending(QStringLiteral("SpendingRecord/00000000000000000000000000000000"));
    EXPECT_EQ(store->fetch<SpendingRecord>().size(), 1u);
}

// Rows change only after endTurn(), so for a moment a row can outlive its record. Opening must
// therefore look the record up again and not trust the row.
TEST_P(DayDetailViewModelTest, PlannedRowsFollowTheirRecordsAndOpenOnlyLiveOnes)
{
    Income *salary = income("Зарплата", 90000, 10);
    FixedExpense *rent = expense("Аренда", 30000, 10);
    auto vm = sheetFor();
    // The signal carries the kind of record first and its identity second.
    QSignalSpy opened(vm.get(), &DayDetailViewModel::plannedRecordOpened);
    vm->openPlanned(vm->planned()->row(0).key);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), "income");
    EXPECT_EQ(opened.at(0).at(1).toString(), salary->identity());

    salary->setAmount(95000);
    endTurn();
    EXPECT_EQ(vm->planned()->row(0).amountText, "+95\u00A0000\u00A0₽");

    const QString rentKey = vm->planned()->row(1).key;
    // The expense is removed but the turn has not ended. Its saved key now leads nowhere, so the
    // signal count must stay at 1; after endTurn() the row goes too.
    store->remove(rent);
    vm->openPlanned(rentKey);
    EXPECT_EQ(opened.count(), 1);
    endTurn();
    EXPECT_EQ(titles(vm->planned()), QStringList({ "Зарплата" }));
}

// Goes through the sheet's editors in turn: change a spending record, add a one-time entry, then
// reopen that entry.
TEST_P(DayDetailViewModelTest, EditorsOpenOnTheirRecordsAndCloseBackToAFreshSheet)
{
    SpendingRecord *coffee = spending("Кофе", 100, "Еда", false);
    auto vm = sheetFor();
    vm->editSpending(coffee->identity());
    ASSERT_NE(vm->spendEditor(), nullptr);
    EXPECT_TRUE(vm->spendEditor()->isEditing());
    vm->spendEditor()->setAmountText("150");
    vm->spendEditor()->save();
    // Saving closes the editor, so the accessor returns null from here on, and the row must show
    // the new amount without an endTurn().
    EXPECT_EQ(vm->spendEditor(), nullptr);
    EXPECT_EQ(vm->spending()->row(0).amountText, "-150\u00A0₽");

    vm->addOneTime();
    ASSERT_NE(vm->oneTimeEditor(), nullptr);
    EXPECT_FALSE(vm->oneTimeEditor()->isEditing());
    // A new entry starts on the sheet's own day, which is today here.
    EXPECT_EQ(vm->oneTimeEditor()->date(), cal.dateOf(now()));
    vm->oneTimeEditor()->setTitle("Премия");
    vm->oneTimeEditor()->setIsIncome(true);
    vm->oneTimeEditor()->setAmountText("5000");
    ASSERT_TRUE(vm->oneTimeEditor()->save());
    EXPECT_EQ(vm->oneTimeEditor(), nullptr);
    EXPECT_EQ(titles(vm->oneTime()), QStringList({ "Премия" }));

    vm->editOneTime(vm->oneTime()->row(0).key);
    ASSERT_NE(vm->oneTimeEditor(), nullptr);
    EXPECT_TRUE(vm->oneTimeEditor()->isEditing());
    vm->editOneTime(QStringLiteral("OneTimeTransaction/00000000000000000000000000000000"));
    EXPECT_NE(vm->oneTimeEditor(), nullptr); // an unknown row leaves the open editor alone
}

// A day runs from its midnight up to, but not including, the next one. The first record sits
// exactly on tomorrow's midnight and belongs to tomorrow; the second is one millisecond earlier
// and still belongs to today.
TEST_P(DayDetailViewModelTest, SheetOfAnotherDayListsOnlyThatDay)
{
    spendingCreated("Полночь", day(1), now());
    spendingCreated("Сегодня", day(1).addMSecs(-1), now());
    auto vm = sheetFor(1);
    EXPECT_EQ(titles(vm->spending()), QStringList({ "Полночь" }));
}

// Repeats each test above for every zone testZones() lists, with ZoneName() naming the runs.
INSTANTIATE_TEST_SUITE_P(Zones, DayDetailViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
