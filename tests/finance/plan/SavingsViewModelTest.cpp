/*
 * Checks savings goals in two layers. The amount functions run first on plain decimals, with no
 * fixture. The rest put goals into the fixture's store, build a view model from env(), act on it,
 * call endTurn() so that the rows catch up with the store, and then compare the rows, the stored
 * goal and the count of push requests. The editor tests go the other way, from typed text to a
 * preview and then to a stored goal, and the last test joins both ends through a file on disk.
 */
#include "finance/plan/savings/AddSavingsGoalViewModel.h"
#include "finance/plan/savings/SavingsAmounts.h"
#include "finance/plan/savings/SavingsGoalsModel.h"
#include "finance/plan/savings/SavingsViewModel.h"

#include "finance/home/HomeFixture.h"
#include "model/SavingsGoal.h"
#include "support/StoredContent.h"

namespace tarvelo::test {
namespace {

// Amounts are kept as text so that they reach Decimal::parse exactly; a double literal would
// already have lost digits.
struct PercentCase {
    const char *saved;
    const char *target;
    int percent;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of PercentCase. Without it PrintToString would dump the struct's bytes in the trace.
void PrintTo(const PercentCase &c, std::ostream *os) { *os << c.saved << " of " << c.target; }

TEST(SavingsAmounts, PercentIsTruncatedInDecimals)
{
    // 700 of 1234 is 56.7 and gives 56, and 99.99 of 100 gives 99, so 100 does not appear before
    // the target is reached. A zero or negative target gives 0 instead of a division, a negative
    // saved amount gives 0, and 150 of 100 stops at 100.
    const PercentCase cases[] = {
        { "29000", "100000", 29 }, // through a double this reads 28
        { "1000", "1234", 81 },   { "700", "1234", 56 }, { "0", "0", 0 },   { "5", "-10", 0 },
        { "-5", "10", 0 },         { "150", "100", 100 }, { "99.99", "100", 99 },
    };
    for (const PercentCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        // The parse results are dereferenced unchecked, so a row added to the table must hold text
        // that Decimal::parse accepts.
        EXPECT_EQ(savings::percentSaved(*Decimal::parse(std::string_view(c.saved)),
                                        *Decimal::parse(std::string_view(c.target))),
                  c.percent);
    }
}

// The last three fields are expectations: the distance between round choices, the number of
// choices, and the index at which the saved amount stands.
struct ChoicesCase {
    const char *target;
    const char *saved;
    const char *step;
    qint64 count;
    int selected;
};
void PrintTo(const ChoicesCase &c, std::ostream *os) { *os << c.saved << " of " << c.target; }

TEST(SavingsAmounts, SavedChoicesInRoundStepsAlwaysShowTheSavedAmount)
{
    // The count is the zero, the steps up to the target, and one more if the saved amount falls
    // between steps. For 9999999.99 in steps of 50000 that is 199 + 1 = 200. Saving 1234567.89
    // adds an entry after the 25 values 0 to 1200000, hence 201 choices and index 25. A negative
    // saved amount goes in front of the zero: -300, 0, 500, 1000.
    const ChoicesCase cases[] = {
        { "1234", "700", "500", 4, 2 }, // 0, 500, 700, 1 000: the saved amount in its place
        { "1234", "1000", "500", 3, 2 },
        { "1234", "1000.75", "500", 3, 2 }, // the whole part is shown
        { "400", "0", "500", 1, 0 },        // below 500: only 0
        { "400", "300", "500", 2, 1 },
        { "1000", "2600", "500", 7, 6 },    // the saved amount above the target widens the range
        { "100000", "0", "500", 201, 0 },   // exactly 200 steps
        { "100500", "0", "1000", 101, 0 },  // one step more: the next round step
        { "9999999.99", "0", "50000", 200, 0 },
        { "9999999.99", "1234567.89", "50000", 201, 25 },
        { "1000000000000000000000000", "500000", "5000000000000000000000", 202, 1 },
        { "-100", "0", "500", 1, 0 },
        { "1000", "-300", "500", 4, 0 },
    };
    for (const ChoicesCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        const auto choices = savings::savedChoices(*Decimal::parse(std::string_view(c.target)),
                                                   *Decimal::parse(std::string_view(c.saved)));
        EXPECT_EQ(choices.step, *Decimal::parse(std::string_view(c.step)));
        EXPECT_EQ(choices.count, c.count);
        // Fatal on a mismatch, because the index is passed to value() right after.
        ASSERT_EQ(choices.selected, c.selected);
        EXPECT_EQ(choices.value(choices.selected),
                  Decimal::parse(std::string_view(c.saved))->rounded(0, Decimal::Rounding::Down));
        // The two extra places are the zero and a saved amount that is not on a step; the row with
        // 202 choices has both.
        EXPECT_LE(choices.count, savings::SavedChoices::maxSteps + 2);
        // Strictly ascending also rules out duplicates: a saved amount that is itself a step, such
        // as 1000, must not be listed twice.
        for (qint64 i = 1; i < choices.count; ++i)
            EXPECT_LT(choices.value(i - 1), choices.value(i)) << i;
    }
}

class SavingsViewModelTest : public HomeFixture {
protected:
    // Leaving out both date and monthly gives a goal without a plan. Tests insert the older goal
    // first and expect the one inserted last in row 0.
    SavingsGoal *goal(const QString &title, Decimal target, Decimal saved, std::optional<QDateTime> date = {},
                      std::optional<Decimal> monthly = {})
    {
        return store->insert(SavingsGoal::create(
            { .title = title, .targetAmount = target, .savedAmount = saved, .targetDate = date,
              .plannedMonthly = monthly },
            created()));
    }
};

TEST_P(SavingsViewModelTest, RowsShowProgressPlanAndChoicesNewestFirst)
{
    goal("Старая", 1234, 700);
    goal("Ноутбук", 150000, 12000, {}, Decimal(15000));
    SavingsViewModel vm(env());
    ASSERT_EQ(vm.goals()->rows().size(), 2u);
    const SavingsGoalRow &laptop = vm.goals()->rows()[0];
    EXPECT_EQ(laptop.title, "Ноутбук");
    // 12000 of 150000 is 8%. The 138000 left at 15000 a month is 9.2 months, which is rounded up
    // to the 10 checked below.
    EXPECT_EQ(laptop.percentText, "8%");
    // The expected texts hold no-break spaces, both between thousands and before the currency
    // sign; an ordinary space here would fail the comparison.
    EXPECT_EQ(laptop.savedText, "12\u00A0000\u00A0₽");
    EXPECT_EQ(laptop.targetText, "из 150\u00A0000\u00A0₽");
    EXPECT_TRUE(laptop.hasPlan);
    EXPECT_EQ(laptop.monthlyText, "Откладывать 15\u00A0000\u00A0₽/мес.");
    EXPECT_EQ(laptop.monthsText, "Накопишь за 10 мес.");
    const SavingsGoalRow &old = vm.goals()->rows()[1];
    EXPECT_FALSE(old.hasPlan);
    EXPECT_EQ(old.savedChoices, QStringList({ "0\u00A0₽", "500\u00A0₽", "700\u00A0₽", "1\u00A0000\u00A0₽" }));
    EXPECT_EQ(old.savedChoice, 2);
}

TEST_P(SavingsViewModelTest, ChoosingASavedAmountWritesItAndAsksForAPush)
{
    SavingsGoal *g = goal("Велосипед", 1234, 700);
    SavingsViewModel vm(env());
    // An index refers to the choices as now shown: 0, 500, 700, 1000.
    vm.chooseSaved(g->identity(), 2); // the 700 saved: nothing changes
    endTurn();
    EXPECT_EQ(push.requests, 0);
    vm.chooseSaved(g->identity(), 3);
    endTurn();
    EXPECT_EQ(g->savedAmount(), Decimal(1000));
    EXPECT_EQ(push.requests, 1);
    EXPECT_EQ(vm.goals()->rows()[0].percentText, "81%");
    // The 700 was listed just because it was the saved amount. Once 1000 is saved it drops out, so
    // 1000 moves from index 3 to index 2.
    EXPECT_EQ(vm.goals()->rows()[0].savedChoices, QStringList({ "0\u00A0₽", "500\u00A0₽", "1\u00A0000\u00A0₽" }));
    EXPECT_EQ(vm.goals()->rows()[0].savedChoice, 2);
    vm.chooseSaved(g->identity(), 7); // out of range
    // An identity that matches no goal is ignored like a bad index, without a further push
    // request.
    vm.chooseSaved("SavingsGoal/00000000000000000000000000000000", 0);
    EXPECT_EQ(push.requests, 1);
}

TEST_P(SavingsViewModelTest, ReachedAndPastDueGoals)
{
    goal("Готово", 1000, 1200);
    goal("Просрочено", 10000, 4000, day(-30));
    SavingsViewModel vm(env());
    // The goal is 30 days overdue, yet it keeps a plan: the 6000 left is put into a single month
    // instead of being divided by zero or a negative number of months.
    const auto &past = vm.goals()->rows()[0];
    EXPECT_TRUE(past.hasPlan);
    EXPECT_EQ(past.monthlyText, "Откладывать 6\u00A0000\u00A0₽/мес.");
    EXPECT_EQ(past.monthsText, "Накопишь за 1 мес.");
    const auto &reached = vm.goals()->rows()[1];
    EXPECT_FALSE(reached.hasPlan);
    EXPECT_EQ(reached.percentText, "100%");
}

TEST_P(SavingsViewModelTest, SwipeDeleteRemovesTheGoalAndPushes)
{
    SavingsGoal *g = goal("Телефон", 50000, 0);
    SavingsViewModel vm(env());
    EXPECT_FALSE(vm.isEmpty());
    vm.deleteGoal(g->identity());
    endTurn();
    EXPECT_TRUE(vm.isEmpty());
    EXPECT_EQ(push.requests, 1);
}

// hasPlan is the expected value of both showsPreview() and canSave(). Where it is false, the three
// preview texts must be empty.
struct GoalPreviewCase {
    const char *name;
    const char *target;
    const char *saved;
    bool byMonthly;
    const char *monthly;
    bool hasPlan;
    const char *remaining;
    const char *perMonth;
    const char *months;
};

TEST_P(SavingsViewModelTest, EditorPreviewTable)
{
    // Months are rounded up: 135000 at 14000 a month is 9.64, so 10. An unreadable target leaves
    // no plan, while an unreadable saved amount counts as 0 and the plan stands.
    const GoalPreviewCase cases[] = {
        { "15 000 a month", "150 000", "15000", true, "15 000", true, "135\u00A0000\u00A0₽", "15\u00A0000\u00A0₽", "9 мес." },
        { "14 000 a month", "150000", "15000", true, "14000", true, "135\u00A0000\u00A0₽", "14\u00A0000\u00A0₽", "10 мес." },
        { "default deadline", "7000", "", false, "", true, "7\u00A0000\u00A0₽", "1\u00A0000\u00A0₽", "7 мес." },
        { "saved reaches the target", "1000", "1000", false, "", false, "", "", "" },
        { "monthly empty", "1000", "", true, "", false, "", "", "" },
        { "monthly zero", "1000", "", true, "0", false, "", "", "" },
        { "target unreadable", "1,2,3", "", false, "", false, "", "", "" },
        { "saved unreadable counts as 0", "700", "abc", true, "100", true, "700\u00A0₽", "100\u00A0₽", "7 мес." },
    };
    for (const GoalPreviewCase &c : cases) {
        SCOPED_TRACE(c.name);
        AddSavingsGoalViewModel editor(env());
        // The title is filled in for all rows, so a false canSave() comes from the amounts and not
        // from a blank title.
        editor.setTitle(QStringLiteral("Цель"));
        editor.setTargetText(QString::fromUtf8(c.target));
        editor.setSavedText(QString::fromUtf8(c.saved));
        editor.setPlanMode(c.byMonthly ? 1 : 0);
        editor.setMonthlyText(QString::fromUtf8(c.monthly));
        EXPECT_EQ(editor.showsPreview(), c.hasPlan);
        EXPECT_EQ(editor.canSave(), c.hasPlan);
        EXPECT_EQ(editor.previewRemainingText(), QString::fromUtf8(c.remaining));
        EXPECT_EQ(editor.previewMonthlyText(), QString::fromUtf8(c.perMonth));
        EXPECT_EQ(editor.previewMonthsText(), QString::fromUtf8(c.months));
    }
}

TEST_P(SavingsViewModelTest, EditorDatesAndTitle)
{
    AddSavingsGoalViewModel editor(env());
    EXPECT_EQ(editor.targetDateIso(), "2025-09-10");
    EXPECT_EQ(editor.minimumDateIso(), "2025-03-10");
    editor.setTargetDateIso("2025-01-01"); // before today: today
    EXPECT_EQ(editor.targetDateIso(), "2025-03-10");
    editor.setPlanMode(1);
    editor.setTargetText("150000");
    editor.setSavedText("15000");
    editor.setMonthlyText("15000");
    // 135000 left at 15000 a month takes 9 months, counted from 10 March 2025.
    EXPECT_EQ(editor.previewDateText(), "10 декабря 2025 г.");
    // The amounts still make a valid plan here, so the whitespace title alone blocks saving.
    editor.setTitle(" \t ");
    EXPECT_FALSE(editor.canSave());
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(store->fetch<SavingsGoal>().empty());
}

TEST_P(SavingsViewModelTest, SaveFillsBothOptionalFieldsAndPushes)
{
    SavingsViewModel vm(env());
    for (int mode : { 0, 1 }) {
        SCOPED_TRACE(mode);
        vm.newGoal();
        // The view model drops its editor once a save has gone through, so the pointer is fetched
        // again on each pass and must not be kept beyond it.
        AddSavingsGoalViewModel *editor = vm.editor();
        ASSERT_NE(editor, nullptr);
        editor->setTitle(QStringLiteral("  Ноутбук\t"));
        editor->setTargetText(QStringLiteral("150 000"));
        editor->setSavedText(QStringLiteral("15 000"));
        editor->setPlanMode(mode);
        // Typed in both modes, but with mode 0 the deadline decides: the share stored below is
        // 135000 / 7, not 15000.
        editor->setMonthlyText(QStringLiteral("15000"));
        ASSERT_TRUE(editor->save());
        endTurn();
        EXPECT_EQ(vm.editor(), nullptr);
    }
    const auto goals = store->fetch<SavingsGoal>();
    ASSERT_EQ(goals.size(), 2u);
    const SavingsGoal &byDate = *goals[0];
    EXPECT_EQ(byDate.title(), "Ноутбук");
    EXPECT_EQ(cal.dateOf(*byDate.targetDate()), QDate(2025, 9, 10));
    // The share is stored as the full quotient, 19285.714..., and not rounded to kopecks; the next
    // test depends on that precision when it counts the months back.
    EXPECT_EQ(*byDate.plannedMonthly(), Decimal(135000) / Decimal(7));
    const SavingsGoal &byMonth = *goals[1];
    EXPECT_EQ(*byMonth.plannedMonthly(), Decimal(15000));
    EXPECT_EQ(cal.dateOf(*byMonth.targetDate()), QDate(2025, 12, 10));
    EXPECT_EQ(push.requests, 2);
    EXPECT_EQ(vm.goals()->rows().size(), 2u);
}

// The months text is used twice: the editor's preview must equal it, and the row of the reopened
// list must show it after a fixed prefix.
struct SameMonthsCase {
    const char *name;
    QDate today;
    const char *target;
    const char *saved;
    QDate date; ///< by deadline; none: by the monthly amount
    const char *monthly;
    const char *months;
};

// The editor plans a goal and the list counts the months again from what the store kept: the
// monthly share a deadline gave, read back from the file.
TEST_P(SavingsViewModelTest, ListCountsTheMonthsTheEditorPlanned)
{
    // The deadline rows fit blocks of 30 days rounded up, with at least one: 182 days give 7, 90
    // give 3 and 0 gives 1. Sixty days over the autumn change must stay at 2, although an extra
    // hour would tip them to 3. A third of 100000 does not end in decimals, yet must count back to
    // 3, whereas 3 x 333.33 = 999.99 is really short and needs a fourth month.
    const SameMonthsCase cases[] = {
        { "150 000 in 182 days", { 2026, 12, 17 }, "150 000", "", { 2027, 6, 17 }, "", "7 мес." },
        { "135 000 left in 184 days", { 2025, 3, 10 }, "150 000", "15 000", { 2025, 9, 10 }, "", "7 мес." },
        { "a third of 100 000", { 2025, 3, 10 }, "100 000", "", { 2025, 6, 8 }, "", "3 мес." },
        { "two thirds of 200 000", { 2025, 3, 10 }, "200 000", "", { 2025, 6, 8 }, "", "3 мес." },
        { "kopecks over eleven months", { 2025, 1, 31 }, "99 999,99", "0,02", { 2025, 12, 25 }, "", "11 мес." },
        { "over the spring clock change", { 2025, 2, 27 }, "1 000", "", { 2025, 3, 30 }, "", "2 мес." },
        { "over the autumn clock change", { 2025, 10, 1 }, "1 000", "", { 2025, 11, 30 }, "", "2 мес." },
        { "due today", { 2025, 3, 10 }, "1 000", "1", { 2025, 3, 10 }, "", "1 мес." },
        { "15 000 a month", { 2026, 12, 17 }, "150 000", "", {}, "15 000", "10 мес." },
        { "a kopeck short of three months", { 2025, 3, 10 }, "1 000", "", {}, "333,33", "4 мес." },
    };
    const QString path = dir.filePath(QStringLiteral("goals.store"));
    for (const SameMonthsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the editor is made, because the editor takes today from the clock and moves
        // an earlier deadline up to it.
        clock.set(at(c.today.year(), c.today.month(), c.today.day(), 14));
        reopenEmpty(store, path);
        QString planned;
        {
            // The inner block ends the editor's life before the store it was built on is reset
            // below.
            AddSavingsGoalViewModel editor(env());
            editor.setTitle(QStringLiteral("Цель"));
            editor.setTargetText(QString::fromUtf8(c.target));
            editor.setSavedText(QString::fromUtf8(c.saved));
            editor.setPlanMode(c.date.isValid() ? 0 : 1);
            editor.setMonthlyText(QString::fromUtf8(c.monthly));
            if (c.date.isValid())
                editor.setTargetDateIso(c.date.toString(Qt::ISODate));
            planned = editor.previewMonthsText();
            ASSERT_TRUE(editor.save());
            endTurn();
        }
        EXPECT_EQ(planned, QString::fromUtf8(c.months));
        // The old context is let go before the same path is opened again, so the list works from
        // what was written to the file and not from objects still in memory.
        store.reset();
        store = ModelContext::open(path, modelSchema());
        SavingsViewModel list(env());
        ASSERT_EQ(list.goals()->rows().size(), 1u);
        EXPECT_EQ(list.goals()->rows()[0].monthsText, QStringLiteral("Накопишь за ") + planned);
    }
}

// Runs the TEST_P cases once for each test zone, since deadlines and month counts depend on local
// dates. The SavingsAmounts tests use no clock and run once.
INSTANTIATE_TEST_SUITE_P(Zones, SavingsViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
