/*
 * Checks the host of the plan sections: the chips in their stored order, the section shown, the
 * QML file it loads and whether it has a plus. The chips follow the setting as soon as it changes,
 * while the shown section stays until select() or restoreFirstSection() moves it. Chips and
 * select() name a section by its raw string key, so the tests convert with rawValue() and
 * planSectionFromRaw().
 */
#include "finance/plan/host/PlanSectionsModel.h"
#include "finance/plan/host/PlanViewModel.h"

#include "finance/home/HomeFixture.h"
#include "model/settings/FinanceSettings.h"

#include <QAbstractItemModelTester>

namespace tarvelo::test {
namespace {

using S = PlanSectionID;

struct ChipCase {
    const char *name;
    QList<PlanSectionID> stored;
    QStringList labels;
    PlanSectionID first;
};
void PrintTo(const ChipCase &c, std::ostream *os) { *os << c.name; }

// Sections left out of the stored order are not added back, so two stored sections give two chips.
// A repeated section keeps its first place: expenses, incomes, expenses gives expenses, incomes.
const ChipCase chipCases[] = {
    { "default", { S::incomes, S::expenses, S::reserves, S::installments, S::budgets, S::shopping },
      { "Доходы", "Расходы", "Накопл.", "Рассроч.", "Бюджеты", "Покупки" }, S::incomes },
    { "reordered", { S::budgets, S::shopping, S::incomes, S::expenses, S::reserves, S::installments },
      { "Бюджеты", "Покупки", "Доходы", "Расходы", "Накопл.", "Рассроч." }, S::budgets },
    { "partial", { S::shopping, S::reserves }, { "Покупки", "Накопл." }, S::shopping },
    { "duplicated", { S::expenses, S::incomes, S::expenses }, { "Расходы", "Доходы" }, S::expenses },
};

class PlanViewModelTest : public HomeFixture {};

TEST_P(PlanViewModelTest, ChipsFollowTheStoredOrderAndTheFirstIsShown)
{
    for (const ChipCase &c : chipCases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        // Stored before the view model is built, because the first section is expected to be shown
        // right after construction.
        settings.finance().setPlanSectionOrder(c.stored);
        PlanViewModel vm(env());
        // In Warning mode a broken model rule is logged and does not fail the test.
        QAbstractItemModelTester tester(vm.chips(), QAbstractItemModelTester::FailureReportingMode::Warning);
        QStringList labels;
        for (const PlanSectionRow &row : vm.chips()->rows()) {
            labels.append(row.label);
            // Compared both ways: the first section's chip must be selected and the others must
            // not.
            EXPECT_EQ(row.selected, planSectionFromRaw(row.key) == c.first) << row.key.toStdString();
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(vm.section(), c.first);
        EXPECT_EQ(vm.labels().title, "План");
    }
}

TEST_P(PlanViewModelTest, EachSectionLoadsItsOwnFileAndOnlyReservesHaveNoPlus)
{
    struct SectionCase {
        PlanSectionID section;
        const char *file;
        bool plus;
    };
    const SectionCase cases[] = {
        { S::incomes, "IncomesView.qml", true },     { S::expenses, "ExpensesView.qml", true },
        { S::reserves, "ReservesView.qml", false },  { S::installments, "InstallmentsView.qml", true },
        { S::budgets, "BudgetsView.qml", true },     { S::shopping, "ShoppingView.qml", true },
    };
    PlanViewModel vm(env());
    for (const SectionCase &c : cases) {
        SCOPED_TRACE(rawValue(c.section).toStdString());
        vm.select(rawValue(c.section));
        EXPECT_EQ(vm.section(), c.section);
        EXPECT_EQ(vm.sectionSource(), c.file);
        EXPECT_EQ(vm.showsPlus(), c.plus);
        const PlanSectionRow *chip = vm.chips()->find(rawValue(c.section));
        ASSERT_NE(chip, nullptr);
        EXPECT_TRUE(chip->selected);
    }
    vm.select(QStringLiteral("savings")); // names no section
    // Shopping is the last case of the loop and an unknown key leaves it shown, so reordering the
    // table changes what to expect here.
    EXPECT_EQ(vm.section(), S::shopping);
}

TEST_P(PlanViewModelTest, ShowingTheTabAgainReturnsToTheFirstSection)
{
    settings.finance().setPlanSectionOrder({ S::budgets, S::shopping, S::incomes });
    PlanViewModel vm(env());
    vm.select(QStringLiteral("shopping"));
    EXPECT_EQ(vm.section(), S::shopping);
    vm.restoreFirstSection();
    EXPECT_EQ(vm.section(), S::budgets);

    // A changed order gives new chips at once; the section shown stays until the tab is shown again.
    settings.finance().setPlanSectionOrder({ S::expenses, S::reserves });
    ASSERT_EQ(vm.chips()->count(), 2);
    EXPECT_EQ(vm.chips()->row(0).key, "expenses");
    // Neither chip stands for budgets now: the shown section can be one without a chip until
    // restoreFirstSection() is called.
    EXPECT_EQ(vm.section(), S::budgets);
    vm.restoreFirstSection();
    EXPECT_EQ(vm.section(), S::expenses);
    EXPECT_TRUE(vm.chips()->row(0).selected);
}

INSTANTIATE_TEST_SUITE_P(Zones, PlanViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
