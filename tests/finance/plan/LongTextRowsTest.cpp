/*
 * Checks that the plan lists cut a stored text of millions of characters down to its start. The
 * fixture builds one huge text and the start expected from it; the test stores records carrying
 * that text, then builds the view model of each list in turn and compares its single row. The
 * shopping confirmation, which quotes an item's name, is held to the same limit.
 */
#include "finance/plan/MonthPlanFixture.h"
#include "finance/plan/budgets/BudgetsModel.h"
#include "finance/plan/budgets/BudgetsViewModel.h"
#include "finance/plan/incomes-and-expenses/ExpensesViewModel.h"
#include "finance/plan/incomes-and-expenses/IncomesViewModel.h"
#include "finance/plan/incomes-and-expenses/RecurringRowsModel.h"
#include "finance/plan/installments/InstallmentsViewModel.h"
#include "finance/plan/month-bookings/MonthToggleModel.h"
#include "finance/plan/reserves/ReservesViewModel.h"
#include "finance/plan/savings/SavingsGoalsModel.h"
#include "finance/plan/savings/SavingsViewModel.h"
#include "finance/plan/shopping/ShoppingItemsModel.h"
#include "finance/plan/shopping/ShoppingViewModel.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/SavingsGoal.h"
#include "model/ShoppingItem.h"
#include "model/settings/FinanceSettings.h"
#include "ui/screen/TextStart.h"

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// Every plan list over records whose titles, names and categories run to megabytes.
class LongTextRows : public MonthPlanFixture {
protected:
    // The phrase is 17 characters long, so the loop stops after 294 118 rounds at 5 000 006
    // characters, about 10 MB as UTF-16. gtest makes a new fixture object for each test and zone,
    // so the text is built again every time.
    LongTextRows()
    {
        while (huge.size() < 5 * 1000 * 1000)
            huge += QStringLiteral("Длинное название ");
        start = textStart(huge);
    }

    QString huge;
    QString start;
};

// Each row takes only the start of a stored text; the records keep theirs whole.
TEST_P(LongTextRows, EveryPlanListShowsOnlyTheStart)
{
    Income *salary = store->insert(Income::create({ .title = huge, .amount = 90000, .category = huge }, created()));
    // One record serves two lists: a yearly expense with its monthly reserve enabled is expected
    // under both expenses and reserves.
    FixedExpense *rent = reserve(huge, 12000, Recurrence::yearly, at(2026, 9, 1));
    rent->setCategory(huge);
    plan(huge, 5000, 60000, 10000, at(2027, 3, 15));
    budget(huge, huge, 1000, 0, 0, 9);
    store->insert(SavingsGoal::create({ .title = huge, .targetAmount = 1000 }, created()));
    ShoppingItem *bread = store->insert(
        ShoppingItem::create({ .name = huge, .totalPrice = Decimal(120), .budgetCategory = huge }, created()));

    IncomesViewModel incomes(env());
    ASSERT_EQ(incomes.rows()->count(), 1);
    EXPECT_EQ(incomes.rows()->row(0).title, start);
    EXPECT_EQ(incomes.rows()->row(0).category, start);
    ExpensesViewModel expenses(env());
    ASSERT_EQ(expenses.rows()->count(), 1);
    EXPECT_EQ(expenses.rows()->row(0).title, start);
    EXPECT_EQ(expenses.rows()->row(0).category, start);
    ReservesViewModel reserves(env());
    ASSERT_EQ(reserves.reserves()->count(), 1);
    EXPECT_EQ(reserves.reserves()->row(0).title, start);
    InstallmentsViewModel installments(env());
    ASSERT_EQ(installments.plans()->count(), 1);
    EXPECT_EQ(installments.plans()->row(0).title, start);
    BudgetsViewModel budgets(env());
    ASSERT_EQ(budgets.budgets()->count(), 1);
    EXPECT_EQ(budgets.budgets()->row(0).title, start);
    EXPECT_EQ(budgets.budgets()->row(0).category, start);
    SavingsViewModel savings(env());
    ASSERT_EQ(savings.goals()->count(), 1);
    EXPECT_EQ(savings.goals()->row(0).title, start);

    // Makes requestToggle() ask first, which is what gives a message to check.
    settings.finance().setConfirmShoppingCheck(true);
    ShoppingViewModel shopping(env());
    ASSERT_EQ(shopping.toBuy()->count(), 1);
    EXPECT_EQ(shopping.toBuy()->row(0).name, start);
    EXPECT_EQ(shopping.toBuy()->row(0).categoryText, start);
    shopping.requestToggle(bread->identity());
    EXPECT_TRUE(shopping.confirmationMessage().startsWith(start + QStringLiteral(" — ")));
    // A bound in plain numbers. The message begins with start, so start has to be short too;
    // without this, a textStart() that returned the whole text would pass the comparisons above.
    EXPECT_LT(shopping.confirmationMessage().size(), 300);

    // Read last, after the view models have used the records, so a text shortened in place would
    // show up here.
    EXPECT_EQ(salary->title(), huge);
    EXPECT_EQ(rent->category(), huge);
    EXPECT_EQ(bread->name(), huge);
}

INSTANTIATE_TEST_SUITE_P(Zones, LongTextRows, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
