/*
 * Drives the spending editor from opening to save or delete, and checks both what it shows and
 * what ends up in the store: the record, the spent amounts of budgets, and the totals of the
 * object a record belongs to. The editor is given a record's identity, not its pointer, and an
 * empty identity opens it for a new spending. It offers the budgets running on the day of the
 * spending, and an edit returns the old amount to the budget it was drawn from before the new one
 * is charged. Tests that alter the store behind an open editor call endTurn() before they go on.
 */
#include "finance/home/SpendTodayViewModel.h"

#include "finance/home/BudgetOptionsModel.h"
#include "finance/home/HomeFixture.h"
#include "model/InstallmentPlan.h"
#include "model/OneTimeTransaction.h"
#include "model/ShoppingItem.h"
#include "model/SpendingLedger.h"
#include "model/SpendingMirrors.h"
#include "model/SpendingTags.h"
#include "ui/categories/CustomCategories.h"
#include "ui/money/TypedAmount.h"

#include <QSignalSpy>

namespace tarvelo::test {
namespace {

// Each test builds its own editors, because the budget and the plan flag are preselected when an
// editor opens; budgets and records therefore have to be in place first, unless the test is about
// later changes.
class SpendTodayViewModelTest : public HomeFixture {
protected:
    // Without a record the identity is an empty string, which means a new spending. Several
    // editors may be open on one record, each with its own unsaved input.
    std::unique_ptr<SpendTodayViewModel> editorFor(const SpendingRecord *record = nullptr)
    {
        return std::make_unique<SpendTodayViewModel>(env(), record ? record->identity() : QString(), now());
    }
    std::vector<SpendingRecord *> records() const { return store->fetch<SpendingRecord>(); }
};

TEST_P(SpendTodayViewModelTest, NewRecordPreselectsTheBudgetOfItsCategory)
{
    // Its title and category differ from the default category, so choosing the second budget below
    // can only come from the category match.
    budget("Развлечения", "Кино", 1000, 0, -1, 5);
    FlexibleBudget *food = budget("Продукты", "Еда", 2000, 0, 0, 9);
    auto editor = editorFor();
    EXPECT_FALSE(editor->isEditing());
    EXPECT_EQ(editor->navigationTitle(), "Потратил сегодня");
    EXPECT_EQ(editor->confirmText(), "Записать");
    EXPECT_EQ(editor->category(), "Еда");
    EXPECT_TRUE(editor->isPlanned());
    EXPECT_TRUE(editor->showsBudgetPicker());
    // Index 1 is the budget whose category equals the editor's initial one. The first budget in
    // the list does not win here.
    EXPECT_EQ(editor->chosenBudgetIndex(), 1);
    EXPECT_EQ(editor->selectedBudgetTitle(), QStringLiteral("Продукты"));
    ASSERT_EQ(editor->budgetOptions()->count(), 2);
    EXPECT_EQ(editor->budgetOptions()->row(1).label, "Продукты (2\u00A0000\u00A0₽ ост.)");
    EXPECT_EQ(editor->budgetOptions()->row(1).key, food->identity());
    EXPECT_EQ(editor->hintText(), "");

    // Title and amount are both still empty, so there is nothing to save yet.
    EXPECT_FALSE(editor->canSave());
    // The surrounding spaces and the tab are there to be trimmed; the stored title below has
    // neither.
    editor->setTitle("  Продукты в Пятёрочке\t");
    // Typed the local way, with a space between thousands and a decimal comma: it is read as
    // 1234.5.
    editor->setAmountText("1 234,5");
    EXPECT_TRUE(editor->canSave());
    // Watches for the sheet being asked to close, which is expected exactly once for a successful
    // save.
    QSignalSpy closed(editor.get(), &SpendTodayViewModel::closeRequested);
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(closed.count(), 1);

    ASSERT_EQ(records().size(), 1u);
    const SpendingRecord *r = records().front();
    EXPECT_EQ(r->title(), "Продукты в Пятёрочке");
    EXPECT_EQ(r->amount(), dec("1234.5"));
    // The spending is dated by the day being edited, while createdAt below holds the moment of
    // saving.
    EXPECT_EQ(r->date(), day(0));
    EXPECT_EQ(r->category(), "Еда");
    EXPECT_EQ(r->budgetCategory(), QStringLiteral("Еда"));
    EXPECT_TRUE(r->isPlanned());
    // The note names the budget by its title, and budgetCategory holds the budget's category.
    // Later edits find the charged budget through the note.
    EXPECT_EQ(r->note(), "budget:Продукты");
    EXPECT_EQ(r->createdAt(), now());
    // Saving charges the budget in the same step: 0 + 1 234.5.
    EXPECT_EQ(food->spentAmount(), dec("1234.5"));
    EXPECT_EQ(push.requests, 1);
}

TEST_P(SpendTodayViewModelTest, WithoutACategoryMatchTheFirstBudgetIsChosen)
{
    budget("Кино", "Развлечения", 1000, 0, -1, 5);
    budget("Дом", "Быт", 1000, 0, -1, 5);
    auto editor = editorFor();
    // The initial category matches neither budget, so the selection falls back to the first one
    // instead of staying empty.
    EXPECT_EQ(editor->chosenBudgetIndex(), 0);
    editor->chooseBudget(1);
    EXPECT_EQ(editor->chosenBudgetIndex(), 1);
    // Going outside the plan hides the picker but must not drop the choice, or switching back
    // would return to the first budget.
    editor->setIsPlanned(false);
    editor->setIsPlanned(true);
    EXPECT_EQ(editor->selectedBudgetTitle(), QStringLiteral("Дом")); // kept across switching the type
}

TEST_P(SpendTodayViewModelTest, UnplannedRecordTouchesNoBudget)
{
    FlexibleBudget *food = budget("Продукты", "Еда", 2000, 0, 0, 9);
    auto editor = editorFor();
    editor->setIsPlanned(false);
    EXPECT_FALSE(editor->showsBudgetPicker());
    EXPECT_FALSE(editor->showsPreview());
    EXPECT_EQ(editor->hintText(), "Спишется из «Свободных» денег на главном экране");
    editor->setTitle("Кофе");
    // Zero is a valid amount for an ordinary spending. A shopping purchase or a month's
    // contribution refuses it, as tests further down show.
    editor->setAmountText("0");
    ASSERT_TRUE(editor->save());
    const SpendingRecord *r = records().front();
    // Outside the plan the record carries no budget tag and no budget category, so deleting or
    // editing it later has no budget to give money back to.
    EXPECT_EQ(r->note(), "");
    EXPECT_EQ(r->budgetCategory(), std::nullopt);
    EXPECT_FALSE(r->isPlanned());
    EXPECT_EQ(r->amount(), Decimal(0));
    EXPECT_EQ(food->spentAmount(), Decimal(0));
}

// With no budget running on the day the editor opens outside the plan and says why. Spending
// saved "Из бюджета" all the same is stored outside the plan, naming no budget, so the free
// money counts it and a budget made later over the day neither counts it nor is relieved of it.
TEST_P(SpendTodayViewModelTest, WithNoBudgetRunningItOpensOutsideThePlanAndSaysWhy)
{
    // Ended yesterday, so it does not count as running even though its category would match.
    budget("Прошлый", "Еда", 2000, 0, -9, -1);
    auto editor = editorFor();
    EXPECT_FALSE(editor->isPlanned());
    EXPECT_FALSE(editor->showsBudgetPicker());
    EXPECT_FALSE(editor->showsPreview());
    EXPECT_EQ(editor->hintText(), "Нет активных бюджетов — трата спишется из «Свободных» денег на главном экране");
    // Opening outside the plan is the editor's own choice and must not look like an edit by the
    // user.
    EXPECT_FALSE(editor->hasChanges());
    editor->setIsPlanned(true);
    EXPECT_EQ(editor->hintText(), "Нет активных бюджетов — создай в Плане → Бюджеты");
    editor->setTitle("Хлеб");
    editor->setCategory("Быт");
    editor->setAmountText("50");
    ASSERT_TRUE(editor->save());
    const SpendingRecord *r = records().front();
    // The user chose the plan, but without a running budget the flag is stored as false.
    EXPECT_FALSE(r->isPlanned());
    EXPECT_EQ(r->budgetCategory(), std::nullopt);
    EXPECT_EQ(r->note(), "");

    // Opening the saved record again leads to the same state as a new one, which confirms that
    // nothing of the attempted plan was kept.
    auto reopened = editorFor(r);
    EXPECT_FALSE(reopened->isPlanned());
    EXPECT_EQ(reopened->hintText(), "Нет активных бюджетов — трата спишется из «Свободных» денег на главном экране");
}

TEST_P(SpendTodayViewModelTest, InvalidAmountsDisableSaveAndCountAsZeroInThePreview)
{
    budget("Продукты", "Еда", 1000, 0, 0, 9);
    auto editor = editorFor();
    editor->setTitle("Хлеб");
    // Nothing typed, a separator without digits, two separators, and three decimals: none of them
    // reads as an amount.
    for (const char *text : { "", ",", "1,2,3", "12,345" }) {
        editor->setAmountText(QString::fromUtf8(text));
        EXPECT_FALSE(editor->canSave()) << text;
        // An unreadable amount counts as zero, so the preview keeps the full 1 000 and does not
        // disappear while the user types.
        EXPECT_EQ(editor->previewRemainingText(), "1\u00A0000\u00A0₽") << text;
        // save() checks the input itself and does not rely on the caller having asked canSave()
        // first.
        EXPECT_FALSE(editor->save()) << text;
    }
    // The opposite case: the amount is fine, but a title made only of blanks is empty once
    // trimmed.
    editor->setTitle(" \t ");
    editor->setAmountText("10");
    EXPECT_FALSE(editor->canSave());
    EXPECT_TRUE(records().empty());
}

TEST_P(SpendTodayViewModelTest, PreviewShowsWhatIsLeftAndPerDay)
{
    budget("Продукты", "Еда", 1000, 100, -2, 9);
    auto editor = editorFor();
    editor->setAmountText("300");
    EXPECT_TRUE(editor->showsPreview());
    // 1 000 in total less 100 spent less the 300 typed.
    EXPECT_EQ(editor->previewRemainingText(), "600\u00A0₽");
    EXPECT_FALSE(editor->previewOverdrawn());
    // Today and the last day both count: offsets 0 to 9 are 10 days, so 600 / 10 gives 60 a day.
    EXPECT_EQ(editor->previewDaysText(), "10");
    EXPECT_EQ(editor->previewDailyText(), "60\u00A0₽");

    editor->setAmountText("1000");
    // 900 left less 1 000 would be -100. The text stops at zero, and the separate flag tells that
    // the budget is exceeded.
    EXPECT_EQ(editor->previewRemainingText(), "0\u00A0₽");
    EXPECT_TRUE(editor->previewOverdrawn());
    EXPECT_EQ(editor->previewDailyText(), "0\u00A0₽");
}

TEST_P(SpendTodayViewModelTest, EditingGivesTheOldAmountBackOnlyToItsOwnBudget)
{
    FlexibleBudget *food = budget("Продукты", "Еда", 1000, 300, -2, 9);
    budget("Дом", "Быт", 1000, 0, -2, 9);
    // The budget above already includes these 300 as spent, as it would after a normal save. The
    // tag in the note says which budget they came from.
    SpendingRecord *record = spending("Сыр", 300, "Еда", true, "budget:Продукты", QStringLiteral("Еда"));
    auto editor = editorFor(record);
    EXPECT_TRUE(editor->isEditing());
    EXPECT_EQ(editor->navigationTitle(), "Изменить трату");
    EXPECT_EQ(editor->confirmText(), "Сохранить");
    EXPECT_EQ(editor->amountText(), "300");
    EXPECT_EQ(editor->chosenBudgetIndex(), 0);
    editor->setAmountText("500");
    EXPECT_EQ(editor->previewRemainingText(), "500\u00A0₽"); // 700 - 500 + 300

    editor->chooseBudget(1);
    EXPECT_EQ(editor->previewRemainingText(), "500\u00A0₽"); // 1000 - 500: the 300 was never drawn from it
    ASSERT_TRUE(editor->save());
    // The old 300 went back to its first budget, and the new 500 was charged in full to the other
    // one.
    EXPECT_EQ(food->spentAmount(), Decimal(0));
    EXPECT_EQ(SpendingLedger::budgetByTitle("Дом", now(), env().ledgerScope())->spentAmount(), Decimal(500));
    // The tag has moved along with the charge; otherwise the next edit would return the money to
    // the wrong budget.
    EXPECT_EQ(SpendingTags::budgetNameOf(record->note()), QStringLiteral("Дом"));
    EXPECT_EQ(record->budgetCategory(), QStringLiteral("Быт"));
    EXPECT_EQ(record->amount(), Decimal(500));
}

TEST_P(SpendTodayViewModelTest, EditingAnUnplannedRecordAddsNothingBack)
{
    budget("Продукты", "Еда", 1000, 0, -2, 9);
    // Its category matches the budget, but it was never charged there, so it must not be treated
    // as money to give back.
    SpendingRecord *record = spending("Такси", 300, "Еда", false, "unplanned");
    auto editor = editorFor(record);
    EXPECT_FALSE(editor->isPlanned());
    editor->setIsPlanned(true);
    // 1 000 - 300 = 700. Adding the record's old 300 back would wrongly show 1 000.
    EXPECT_EQ(editor->previewRemainingText(), "700\u00A0₽");
}

TEST_P(SpendTodayViewModelTest, EditingStartsOnTheBudgetNamedAfterTheLinkTag)
{
    budget("Продукты", "Еда", 1000, 0, -2, 9);
    budget("Праздник", "Еда", 1000, 0, -2, 9);
    // The note holds two tags separated by a semicolon. Both budgets have the category Еда, so a
    // match by category would pick index 0; only the budget tag leads to index 1.
    SpendingRecord *record = spending("Торт", 900, "Еда", true, "shopping-ShoppingItem/1;budget:Праздник",
                                      QStringLiteral("Еда"));
    auto editor = editorFor(record);
    EXPECT_EQ(editor->selectedBudgetTitle(), QStringLiteral("Праздник"));
    EXPECT_EQ(editor->chosenBudgetIndex(), 1);
}

TEST_P(SpendTodayViewModelTest, EditingKeepsTheRecordsDay)
{
    FlexibleBudget *lastWeek = budget("Прошлая неделя", "Еда", 700, 200, -8, -2);
    budget("Эта неделя", "Еда", 700, 0, -1, 5);
    // Four days ago lies within the first budget (-8 to -2) and before the start of the second
    // (-1).
    SpendingRecord *record = spending("Сыр", 200, "Еда", true, "budget:Прошлая неделя", QStringLiteral("Еда"), -4);
    auto editor = std::make_unique<SpendTodayViewModel>(env(), record->identity(), now());
    EXPECT_EQ(editor->initialDate(), day(-4));
    // Budgets are offered for the record's day, not for today, so this week's budget is missing
    // from the list.
    ASSERT_EQ(editor->budgetOptions()->count(), 1);
    // Counted from the record's day: -4, -3 and -2.
    EXPECT_EQ(editor->previewDaysText(), "3");
    EXPECT_EQ(editor->previewRemainingText(), "500\u00A0₽"); // 500 - 200 + 200
    editor->setAmountText("250");
    ASSERT_TRUE(editor->save());
    // Saving today must not move the spending to today.
    EXPECT_EQ(record->date(), day(-4));
    // 200 - 200 + 250: the correction reaches the budget although its period is over.
    EXPECT_EQ(lastWeek->spentAmount(), Decimal(250));
}

TEST_P(SpendTodayViewModelTest, DeleteUndoesTheCharge)
{
    FlexibleBudget *food = budget("Продукты", "Еда", 1000, 300, -2, 9);
    SpendingRecord *record = spending("Сыр", 300, "Еда", true, "budget:Продукты", QStringLiteral("Еда"));
    auto editor = editorFor(record);
    QSignalSpy closed(editor.get(), &SpendTodayViewModel::closeRequested);
    editor->deleteRecord();
    EXPECT_EQ(closed.count(), 1);
    // The charge is undone at once, before endTurn(); the record is looked for only after it.
    EXPECT_EQ(food->spentAmount(), Decimal(0));
    endTurn();
    EXPECT_TRUE(records().empty());
}

TEST_P(SpendTodayViewModelTest, ARecordGoneMeanwhileIsNotWrittenAndTheSheetSaysSo)
{
    FlexibleBudget *food = budget("Продукты", "Еда", 1000, 300, -2, 9);
    SpendingRecord *record = spending("Сыр", 300, "Еда", true, "budget:Продукты", QStringLiteral("Еда"));
    // Both editors are opened while the record still exists, so each of them finds out about the
    // loss only when it acts.
    auto saving = editorFor(record);
    auto deleting = editorFor(record);
    store->remove(record); // deleted elsewhere, without its ledger bookkeeping
    endTurn();

    saving->setAmountText("400");
    QSignalSpy closedSave(saving.get(), &SpendTodayViewModel::closeRequested);
    // The save is refused and the sheet stays open with a message, so what the user typed is not
    // lost.
    EXPECT_FALSE(saving->save());
    EXPECT_EQ(closedSave.count(), 0);
    EXPECT_EQ(saving->goneText(), recordgone::text());
    QSignalSpy closedDelete(deleting.get(), &SpendTodayViewModel::closeRequested);
    deleting->deleteRecord();
    // For a delete the wish is already fulfilled, so the sheet closes without a message.
    EXPECT_EQ(closedDelete.count(), 1);
    EXPECT_EQ(deleting->goneText(), QString());
    EXPECT_TRUE(records().empty());
    // The raw removal left the 300 charged, and neither editor may change the budget for a record
    // that is no longer there.
    EXPECT_EQ(food->spentAmount(), Decimal(300));
    EXPECT_EQ(push.requests, 0);

    // Kept as a new spending: the sheet's version, charged as one.
    EXPECT_TRUE(saving->saveAsNew());
    EXPECT_EQ(closedSave.count(), 1);
    endTurn();
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front()->title(), QStringLiteral("Сыр"));
    EXPECT_EQ(records().front()->amount(), Decimal(400));
    // The 300 left by the raw removal plus 400 for the new record. Nothing is given back, because
    // a new spending has no earlier charge.
    EXPECT_EQ(food->spentAmount(), Decimal(700));
}

TEST_P(SpendTodayViewModelTest, ARecordReplacedByAPullTakesTheSaveAndTheDelete)
{
    SpendingRecord *record = spending("Сыр", 300, "Еда", false);
    // Copied up front, because the record is about to be replaced and the old pointer should not
    // be used after that.
    const QString identity = record->identity();
    auto editor = editorFor(record);
    std::vector<ModelContext::Replacement> pulled;
    pulled.push_back({ SpendingRecord::create({ .title = QStringLiteral("Сыр"), .amount = 300, .date = day(0),
                                                .category = QStringLiteral("Еда") },
                                              now()),
                       identity });
    // Puts a new object under the same identity. An editor that held on to the old object would
    // write to one that is no longer in the store.
    store->replaceAll(std::move(pulled));
    endTurn();
    editor->setAmountText("400");
    EXPECT_TRUE(editor->save());
    ASSERT_EQ(records().size(), 1u);
    // The edit landed on the replacement, and no second record was created.
    EXPECT_EQ(records().front()->identity(), identity);
    EXPECT_EQ(records().front()->amount(), Decimal(400));
    // At least one request is enough here; the exact number is not part of this rule.
    EXPECT_GE(push.requests, 1);
    auto deleting = editorFor(records().front());
    // Replaces the record again under a second open editor, so that deleting is checked against a
    // replacement too.
    store->replaceAll([&] {
        std::vector<ModelContext::Replacement> again;
        again.push_back({ SpendingRecord::create({ .title = QStringLiteral("Сыр"), .amount = 400, .date = day(0),
                                                   .category = QStringLiteral("Еда") },
                                                 now()),
                          identity });
        return again;
    }());
    endTurn();
    deleting->deleteRecord();
    endTurn();
    EXPECT_TRUE(records().empty());
}

TEST_P(SpendTodayViewModelTest, FollowsBudgetChangesWhileOpen)
{
    auto editor = editorFor();
    // The picker needs two things, a planned spending and a running budget; at this point both are
    // missing.
    EXPECT_FALSE(editor->showsBudgetPicker());
    budget("Продукты", "Еда", 1000, 0, 0, 9);
    endTurn();
    // The choice made at opening stays; the caption no longer says no budget runs.
    EXPECT_FALSE(editor->isPlanned());
    EXPECT_EQ(editor->hintText(), "Спишется из «Свободных» денег на главном экране");
    editor->setIsPlanned(true);
    EXPECT_TRUE(editor->showsBudgetPicker());
    // The budget created while the editor was open can be chosen, and is preselected as soon as
    // the spending becomes planned.
    EXPECT_EQ(editor->chosenBudgetIndex(), 0);
}

TEST_P(SpendTodayViewModelTest, AnOwnCategoryIsKeptForNextTime)
{
    // An own category, a built-in one, then the own one again: only the first of the three may add
    // to the list.
    for (const char *category : { "Кофейни", "Еда", "Кофейни" }) {
        auto editor = editorFor();
        editor->setTitle("Латте");
        editor->setAmountText("300");
        editor->setCategory(QString::fromUtf8(category));
        ASSERT_TRUE(editor->save());
    }
    // Еда is not stored because it is built in, and the repeated category is stored once.
    EXPECT_EQ(customcategories::list(settings, CustomCategoryKind::spend), QStringList { "Кофейни" });
    EXPECT_EQ(records().front()->category(), "Кофейни");
}

// A month's reserve contribution or installment payment opens for what it is, beside a budget
// that would otherwise be preselected: no budget, no plan choice, its category fixed. Its title
// and amount can change, the amount within what its expense still has to put aside or its plan
// still owes; the key, the category and the plan flag stay, no budget is charged, and the
// object's running total follows the amount.
TEST_P(SpendTodayViewModelTest, AMonthsContributionOrPaymentIsEditedForWhatItIs)
{
    // The cases with `saves` false expect the starting state back, so their `total` equals the
    // seeded 12 000 or 15 000.
    struct Case {
        const char *name;
        const char *category;
        const char *booking;
        // What is still open plus the record's own amount, since an edit replaces it: 24 000 - 12
        // 000 + 2 000 = 14 000 for the reserve, 60 000 - 15 000 + 2 000 = 47 000 for the
        // installment.
        const char *maximum;
        const char *amount; ///< typed
        bool saves;
        const char *total; ///< the running total after the save
    };
    // 2 000 of them booked this month; 12 000 of 24 000 put aside, 15 000 of 60 000 paid.
    const Case cases[] = {
        { "reserve", "Накопление", "Отложено на «Страховка» за март 2025 — не из бюджета", "Максимум: 14\u00A0000\u00A0₽",
          "2 500", true, "12500" },
        { "installment", "Рассрочка", "Платёж по рассрочке «Ноутбук» за март 2025 — не из бюджета",
          "Максимум: 47\u00A0000\u00A0₽", "1 500", true, "14500" },
        { "reserve up to what is still to put aside", "Накопление",
          "Отложено на «Страховка» за март 2025 — не из бюджета", "Максимум: 14\u00A0000\u00A0₽", "14 000", true,
          "24000" },
        { "reserve beyond it", "Накопление", "Отложено на «Страховка» за март 2025 — не из бюджета",
          "Максимум: 14\u00A0000\u00A0₽", "14 000,01", false, "12000" },
        { "installment beyond what is owed", "Рассрочка", "Платёж по рассрочке «Ноутбук» за март 2025 — не из бюджета",
          "Максимум: 47\u00A0000\u00A0₽", "90 000", false, "15000" },
        { "reserve cut to nothing", "Накопление", "Отложено на «Страховка» за март 2025 — не из бюджета",
          "Максимум: 14\u00A0000\u00A0₽", "0", false, "12000" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case keeps totals and records from adding up. The editor is local
        // to the loop body, so none from an earlier case is left.
        store = memoryStore();
        // Runs today and matches the default category, so it would be preselected if the record
        // were treated as an ordinary spending.
        FlexibleBudget *food = budget("Еда на неделю", "Еда", 30000, 500, 0, 9);
        const bool reserve = QString::fromUtf8(c.category) == SpendingTags::reserveCategory;
        FixedExpense *insurance = expense("Страховка", 24000, 10);
        // Already includes the 2 000 of the record created below; the plan's paidAmount does as
        // well.
        insurance->setReservedAmount(12000);
        InstallmentPlan *laptop = store->insert(InstallmentPlan::create(
            { .title = "Ноутбук", .monthlyPayment = 2000, .totalAmount = 60000, .paidAmount = 15000,
              .startDate = day(-60), .endDate = day(300) },
            created()));
        // The key names the object and the current month. The editor recognises the booking by it
        // and takes the month in its text from it.
        const QString key = reserve ? SpendingTags::reserveKey(*insurance, now(), cal)
                                    : SpendingTags::installmentKey(*laptop, now(), cal);
        SpendingRecord *record = spending(reserve ? "Страховка" : "Ноутбук", 2000, QString::fromUtf8(c.category), true, key);

        auto editor = editorFor(record);
        EXPECT_TRUE(editor->isTied());
        EXPECT_EQ(editor->tieText(), QString::fromUtf8(c.booking));
        EXPECT_EQ(editor->maximumText(), QString::fromUtf8(c.maximum));
        EXPECT_EQ(editor->category(), QString::fromUtf8(c.category));
        EXPECT_FALSE(editor->showsBudgetPicker());
        EXPECT_FALSE(editor->showsPreview());
        EXPECT_EQ(editor->hintText(), "");
        EXPECT_EQ(editor->selectedBudgetTitle(), std::nullopt);
        EXPECT_EQ(editor->budgetOptions()->count(), 0);
        // These three calls have to be ignored: a changed category, plan flag or budget would
        // detach the booking from what it stands for.
        editor->setIsPlanned(false);
        editor->setCategory("Еда");
        editor->chooseBudget(0);
        EXPECT_FALSE(editor->hasChanges()) << "only the title and the amount change";

        editor->setTitle("Страховка на год");
        editor->setAmountText(QString::fromUtf8(c.amount));
        EXPECT_EQ(editor->canSave(), c.saves);
        // Zero is refused as well, but it is too little and not too much, so this flag stays false
        // for it.
        EXPECT_EQ(editor->beyondMaximum(), !c.saves && QString::fromUtf8(c.amount) != u"0");
        EXPECT_EQ(editor->save(), c.saves);
        // A refused save writes nothing at all: the new title was valid, yet it is not stored
        // either.
        EXPECT_EQ(record->title(), c.saves ? "Страховка на год" : (reserve ? "Страховка" : "Ноутбук"));
        EXPECT_EQ(record->amount(), c.saves ? *parseTypedAmount(QString::fromUtf8(c.amount)) : Decimal(2000));
        EXPECT_EQ(record->note(), key);
        EXPECT_EQ(record->category(), QString::fromUtf8(c.category));
        EXPECT_TRUE(record->isPlanned());
        EXPECT_EQ(record->budgetCategory(), std::nullopt);
        EXPECT_EQ(record->date(), day(0));
        EXPECT_EQ(food->spentAmount(), Decimal(500));
        // The total moves by the difference: 12 000 - 2 000 + 2 500 = 12 500. With 14 000 typed it
        // reaches exactly 24 000, the whole expense.
        EXPECT_EQ(reserve ? insurance->reservedAmount() : laptop->paidAmount(), dec(c.total));
        EXPECT_TRUE(customcategories::list(settings, CustomCategoryKind::spend).isEmpty());
    }
}

TEST_P(SpendTodayViewModelTest, AMonthsContributionWhoseExpenseIsGoneNamesItselfAndKeepsItsKey)
{
    budget("Еда на неделю", "Еда", 30000, 500, 0, 9);
    // The identity in this key belongs to no expense in the store, and its month is November 2024
    // although the record is dated today.
    const QString key = QStringLiteral("reserve-FixedExpense/0123456789abcdef0123456789abcdef-2024-11");
    SpendingRecord *record = spending("Техосмотр", 700, "Накопление", true, key);
    auto editor = editorFor(record);
    // With no expense to ask, the name comes from the record's own title and the month from the
    // key, not from the record's date.
    EXPECT_EQ(editor->tieText(), "Отложено на «Техосмотр» за ноябрь 2024 — не из бюджета");
    EXPECT_EQ(editor->maximumText(), "") << "nothing bounds it";
    editor->setAmountText("800");
    ASSERT_TRUE(editor->save());
    // The key has to survive the save, because it is all that still marks the record as a
    // contribution for that month.
    EXPECT_EQ(record->note(), key);
    EXPECT_EQ(record->amount(), Decimal(800));
}

// A purchase of an item still in «Куплено» and a one-time expense's mirror say whose they are:
// the purchase keeps its owner's category and plan, and is never bought for nothing; the mirror
// offers the whole form, as the one-time expense has every choice. An earlier purchase of an
// item back on the list is a spending of its own.
TEST_P(SpendTodayViewModelTest, ARecordOfAnotherObjectSaysWhoseItIs)
{
    budget("Еда на неделю", "Еда", 30000, 0, 0, 9);
    const LedgerScope scope = env().ledgerScope();
    ShoppingItem *milk = store->insert(ShoppingItem::create(
        { .name = "Молоко", .totalPrice = Decimal(90), .isPurchased = true, .purchasedAt = now(), .budgetCategory = "Еда" },
        created()));
    // Creates the purchase's spending through the same code that keeps mirrors in step, so its tag
    // is a real one.
    SpendingMirrors::recordShoppingPurchase(*milk, scope);
    OneTimeTransaction *phones = store->insert(OneTimeTransaction::create(
        { .title = "Наушники", .amount = 1500, .date = day(0), .category = "Покупки" }, created()));
    SpendingMirrors::syncOneTimeTransaction(*phones, scope);
    // Tagged like a purchase, but no item in the store has this identity.
    SpendingRecord *earlier = spending("Хлеб", 60, "Еда", true, "shopping-ShoppingItem/0123456789abcdef0123456789abcdef",
                                       QStringLiteral("Еда"), -1);
    // Built once all three records exist, so that the tags of both mirrors can be found in it.
    const SpendingLinks links(records());

    auto bought = editorFor(links.linkedTo(SpendingTags::shoppingTag(*milk)).front());
    EXPECT_TRUE(bought->isTied());
    EXPECT_EQ(bought->tieText(), "Покупка «Молоко» из списка — изменится вместе с тратой");
    EXPECT_FALSE(bought->showsBudgetPicker());
    EXPECT_EQ(bought->maximumText(), "");
    bought->setAmountText("0");
    // An ordinary spending may be zero, but a purchase tied to its item may not.
    EXPECT_FALSE(bought->canSave());
    EXPECT_FALSE(bought->save());
    bought->setAmountText("190");
    ASSERT_TRUE(bought->save());
    // The new amount is written back to the item, so list and spending keep showing the same
    // price.
    EXPECT_EQ(milk->totalPrice(), Decimal(190));

    auto mirrored = editorFor(links.linkedTo(SpendingTags::oneTimeTag(*phones)).front());
    // Named after its transaction but not tied, so the budget picker and the other choices stay
    // available.
    EXPECT_FALSE(mirrored->isTied());
    EXPECT_EQ(mirrored->tieText(), "Разовая операция «Наушники» из календаря — изменится вместе с тратой");
    EXPECT_TRUE(mirrored->showsBudgetPicker());

    auto own = editorFor(earlier);
    // The purchase tag alone does not tie it: with no such item in the store, it is edited like
    // any other spending.
    EXPECT_FALSE(own->isTied());
    EXPECT_EQ(own->tieText(), "");
}

// The chosen budget's title is the part a short row cuts; what is left of it stays whole.
TEST_P(SpendTodayViewModelTest, TheChosenBudgetReadsAsItsTitleAndWhatIsLeft)
{
    budget("Еда на неделю с запасом на гостей и праздники", "Еда", 30000, 500, 0, 9);
    auto editor = editorFor();
    EXPECT_EQ(editor->chosenBudgetName(), "Еда на неделю с запасом на гостей и праздники");
    // 30 000 - 500 = 29 500. Name and detail, joined by a space, give exactly the label of the
    // option row checked below.
    EXPECT_EQ(editor->chosenBudgetDetail(), "(29\u00A0500\u00A0₽ ост.)");
    EXPECT_EQ(editor->budgetOptions()->row(0).label,
              "Еда на неделю с запасом на гостей и праздники (29\u00A0500\u00A0₽ ост.)");
    editor->setIsPlanned(false);
    EXPECT_EQ(editor->chosenBudgetDetail(), "(29\u00A0500\u00A0₽ ост.)") << "kept for when it is planned again";
}

// Runs every test once per zone. Day offsets, the days left of a budget and the months in keys all
// depend on where local midnight falls.
INSTANTIATE_TEST_SUITE_P(Zones, SpendTodayViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
