#include "finance/home/AddOneTimeTransactionViewModel.h"

#include "finance/home/BudgetOptionsModel.h"
#include "finance/home/HomeFixture.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingLedger.h"
#include "model/SpendingLinks.h"
#include "model/SpendingMirrors.h"
#include "model/SpendingRecord.h"

#include <functional>

#include <QSignalSpy>

namespace tarvelo::test {
namespace {

/// A stored note and the text the editor shows of it.
struct NoteCase {
    const char *name;
    const char *stored;
    const char *visible;
};

class AddOneTimeTransactionViewModelTest : public HomeFixture {
protected:
    std::unique_ptr<AddOneTimeTransactionViewModel> editorFor(const OneTimeTransaction *existing = nullptr,
                                                              int dayOffset = 0)
    {
        return std::make_unique<AddOneTimeTransactionViewModel>(env(), existing ? existing->identity() : QString(),
                                                                day(dayOffset));
    }
    std::vector<OneTimeTransaction *> transactions() const { return store->fetch<OneTimeTransaction>(); }
    std::vector<SpendingRecord *> records() const { return store->fetch<SpendingRecord>(); }
    /// Saves a new expense for today through the editor and returns it.
    OneTimeTransaction *saveNew(const QString &title, const QString &amount, const QString &note, bool planned,
                                int dayOffset = 0)
    {
        auto editor = editorFor(nullptr, dayOffset);
        editor->setTitle(title);
        editor->setAmountText(amount);
        editor->setNote(note);
        editor->setIsPlanned(planned);
        EXPECT_TRUE(editor->save());
        return transactions().empty() ? nullptr : transactions().back();
    }
};

TEST(OneTimeNoteTest, VisibleNoteDropsThePlanTags)
{
    const NoteCase cases[] = {
        { "budget tag only", "budget:Еда", "" },
        { "text and budget tag", "Такси;budget:Еда", "Такси" },
        { "unplanned only", "unplanned", "" },
        { "text and unplanned", "Такси;unplanned", "Такси" },
        { "plain text", "Подарок маме", "Подарок маме" },
        { "empty", "", "" },
    };
    for (const NoteCase &c : cases)
        EXPECT_EQ(AddOneTimeTransactionViewModel::visibleNote(QString::fromUtf8(c.stored)), QString::fromUtf8(c.visible))
            << c.name;
}

TEST_P(AddOneTimeTransactionViewModelTest, NewPlannedExpenseIsChargedToTheBudgetAndRoundTrips)
{
    FlexibleBudget *food = budget("Еда", "Еда", 2000, 0, -1, 5);
    auto editor = editorFor();
    EXPECT_EQ(editor->navigationTitle(), "На дату");
    EXPECT_EQ(editor->category(), "Другое");
    EXPECT_TRUE(editor->showsPlanSection());
    EXPECT_TRUE(editor->showsBudgetPicker());
    EXPECT_EQ(editor->chosenBudgetKey(), food->identity());
    EXPECT_EQ(editor->chosenBudgetLabel(), "Еда (2\u00A0000\u00A0₽ ост.)");
    EXPECT_FALSE(editor->canSave());
    EXPECT_FALSE(editor->showsPreview());
    editor->setTitle(" \tНаушники ");
    editor->setAmountText("1 500,5");
    EXPECT_TRUE(editor->canSave());
    EXPECT_TRUE(editor->showsPreview());
    EXPECT_EQ(editor->previewRemainingText(), "499,50\u00A0₽");
    QSignalSpy closed(editor.get(), &AddOneTimeTransactionViewModel::closeRequested);
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(closed.count(), 1);

    ASSERT_EQ(transactions().size(), 1u);
    OneTimeTransaction *saved = transactions().front();
    EXPECT_EQ(saved->title(), "Наушники");
    EXPECT_EQ(saved->amount(), dec("1500.5"));
    EXPECT_EQ(saved->date(), day(0));
    EXPECT_EQ(saved->note(), "budget:Еда");
    EXPECT_EQ(saved->createdAt(), now());
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front()->note(), "onetime-" + saved->identity() + ";budget:Еда");
    EXPECT_EQ(food->spentAmount(), dec("1500.5"));
    EXPECT_GE(push.requests, 1);

    auto reopened = editorFor(saved);
    EXPECT_EQ(reopened->navigationTitle(), "Изменить");
    EXPECT_EQ(reopened->note(), "");
    EXPECT_EQ(reopened->selectedBudgetTitle(), QStringLiteral("Еда"));
    EXPECT_EQ(reopened->amountText(), "1500,5");
    // The preview gives back what this expense already draws from the budget it is charged to.
    EXPECT_EQ(reopened->previewRemainingText(), "499,50\u00A0₽");
    ASSERT_TRUE(reopened->save());
    EXPECT_EQ(saved->note(), "budget:Еда");
    EXPECT_EQ(food->spentAmount(), dec("1500.5"));
    EXPECT_EQ(records().size(), 1u);
}

TEST_P(AddOneTimeTransactionViewModelTest, UnplannedNoteRoundTrips)
{
    budget("Еда", "Еда", 2000, 0, -1, 5);
    OneTimeTransaction *taxi = saveNew("Такси", "700", "Такси", false);
    ASSERT_NE(taxi, nullptr);
    EXPECT_EQ(taxi->note(), "Такси;unplanned");
    ASSERT_EQ(records().size(), 1u);
    EXPECT_FALSE(records().front()->isPlanned());
    auto reopened = editorFor(taxi);
    EXPECT_EQ(reopened->note(), "Такси");
    EXPECT_FALSE(reopened->isPlanned());
    EXPECT_EQ(reopened->hintText(), "Спишется из «Свободных» денег на главном экране");
    EXPECT_FALSE(reopened->showsBudgetPicker());
}

TEST_P(AddOneTimeTransactionViewModelTest, FutureDayHasNoPlanSectionAndNoMirror)
{
    budget("Еда", "Еда", 2000, 0, -1, 5);
    auto editor = editorFor(nullptr, 3);
    EXPECT_FALSE(editor->showsPlanSection());
    EXPECT_FALSE(editor->showsBudgetPicker());
    EXPECT_FALSE(editor->showsPreview());
    EXPECT_EQ(editor->hintText(), "");
    editor->setTitle("Телефон");
    editor->setAmountText("40000");
    editor->setNote("подарок");
    ASSERT_TRUE(editor->save());
    ASSERT_EQ(transactions().size(), 1u);
    EXPECT_EQ(transactions().front()->note(), "подарок");
    EXPECT_EQ(transactions().front()->date(), day(3));
    EXPECT_TRUE(records().empty());
}

TEST_P(AddOneTimeTransactionViewModelTest, HintsWithoutABudget)
{
    auto editor = editorFor();
    EXPECT_FALSE(editor->showsBudgetPicker());
    EXPECT_EQ(editor->hintText(), "Нет активных бюджетов на эту дату — создай в Плане → Бюджеты");
    editor->setIsPlanned(false);
    EXPECT_EQ(editor->hintText(), "Спишется из «Свободных» денег на главном экране");
}

TEST_P(AddOneTimeTransactionViewModelTest, TypeSwitchResetsTheCategoryOfNewOnesOnly)
{
    auto editor = editorFor();
    editor->setIsIncome(true);
    EXPECT_EQ(editor->category(), "Зарплата");
    EXPECT_FALSE(editor->showsPlanSection());
    EXPECT_EQ(editor->presets(), QStringList({ "Зарплата", "Фриланс", "Подарки", "Другое" }));
    EXPECT_EQ(editor->categoryKind(), "oneTimeIncome");
    editor->setIsIncome(false);
    EXPECT_EQ(editor->category(), "Покупки");
    EXPECT_TRUE(editor->showsPlanSection());
    EXPECT_EQ(editor->categoryKind(), "oneTimeExpense");

    OneTimeTransaction *gift = saveNew("Подарок", "100", "", true);
    gift->setCategory("Здоровье");
    auto existing = editorFor(gift);
    existing->setIsIncome(true);
    EXPECT_EQ(existing->category(), "Здоровье");
}

TEST_P(AddOneTimeTransactionViewModelTest, CategoryChangeKeepsAValidBudgetChoice)
{
    budget("Еда", "Еда", 2000, 0, -1, 5);
    FlexibleBudget *fun = budget("Развлечения", "Развлечения", 1000, 0, -1, 5);
    auto editor = editorFor();
    EXPECT_EQ(editor->selectedBudgetTitle(), QStringLiteral("Еда"));
    editor->setCategory("Развлечения");
    EXPECT_EQ(editor->selectedBudgetTitle(), QStringLiteral("Еда"));

    OneTimeTransaction *cinema = store->insert(OneTimeTransaction::create(
        { .title = "Кино", .amount = 300, .date = day(0), .category = "Развлечения", .note = "" }, created()));
    auto existing = editorFor(cinema);
    EXPECT_EQ(existing->selectedBudgetTitle(), QStringLiteral("Развлечения"));
    EXPECT_EQ(existing->chosenBudgetKey(), fun->identity());
}

TEST_P(AddOneTimeTransactionViewModelTest, DateChangeReselectsNothing)
{
    FlexibleBudget *week = budget("Неделя", "Еда", 2000, 0, -1, 1);
    auto editor = editorFor();
    editor->setTitle("Продукты");
    editor->setAmountText("100");
    editor->chooseBudget(week->identity());
    EXPECT_TRUE(editor->showsPreview());
    editor->setDate(cal.dateOf(day(-5)));
    EXPECT_FALSE(editor->showsPreview());
    EXPECT_EQ(editor->chosenBudgetKey(), "");
    EXPECT_EQ(editor->hintText(), "Нет активных бюджетов на эту дату — создай в Плане → Бюджеты");
    EXPECT_EQ(editor->selectedBudgetTitle(), QStringLiteral("Неделя"));
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(transactions().front()->note(), "budget:Неделя");
    ASSERT_EQ(records().size(), 1u);
    EXPECT_FALSE(records().front()->isPlanned());
    EXPECT_EQ(week->spentAmount(), Decimal(0));
}

TEST_P(AddOneTimeTransactionViewModelTest, OverdrawnPreviewShowsZeroInRed)
{
    budget("Еда", "Еда", 1000, 0, -1, 5);
    auto editor = editorFor();
    editor->setAmountText("1500");
    EXPECT_TRUE(editor->showsPreview());
    EXPECT_EQ(editor->previewRemainingText(), "0\u00A0₽");
    EXPECT_TRUE(editor->previewOverdrawn());
    for (const char *text : { "", ".", "abc", " " }) {
        editor->setAmountText(text);
        EXPECT_FALSE(editor->showsPreview()) << text;
        EXPECT_FALSE(editor->canSave()) << text;
    }
    editor->setAmountText("0");
    editor->setTitle("   ");
    EXPECT_FALSE(editor->canSave());
    editor->setTitle("Хлеб");
    EXPECT_TRUE(editor->canSave());
}

TEST_P(AddOneTimeTransactionViewModelTest, PreviewGivesBackOnlyToTheChargedBudget)
{
    FlexibleBudget *food = budget("Еда", "Еда", 2000, 0, -1, 5);
    FlexibleBudget *fun = budget("Досуг", "Развлечения", 1000, 0, -1, 5);
    OneTimeTransaction *dinner = saveNew("Ужин", "500", "", true);
    ASSERT_EQ(food->spentAmount(), Decimal(500));
    auto editor = editorFor(dinner);
    EXPECT_EQ(editor->previewRemainingText(), "1\u00A0500\u00A0₽"); // 1 500 left, 500 back, 500 drawn
    editor->chooseBudget(fun->identity());
    EXPECT_EQ(editor->previewRemainingText(), "500\u00A0₽");
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(food->spentAmount(), Decimal(0));
    EXPECT_EQ(fun->spentAmount(), Decimal(500));
    EXPECT_EQ(dinner->note(), "budget:Досуг");
}

// An edit of another field keeps the plan part of a stored note and the charge of its mirror:
// the form opens with the plan the mirror shows, and no budget the user did not choose is
// written into the note.
TEST_P(AddOneTimeTransactionViewModelTest, EditOfAnotherFieldKeepsThePlanAsStored)
{
    FlexibleBudget *food = budget("Еда", "Еда", 20000, 0, -1, 5);
    FlexibleBudget *fun = budget("Досуг", "Развлечения", 10000, 0, -1, 5);
    const struct {
        const char *name;
        const char *category;
        const char *note;
        bool shownPlanned;
        FlexibleBudget *charged; ///< and shown as chosen
        const char *noteAfterTextEdit;
    } cases[] = {
        { "no budget named, its category's runs", "Еда", "", true, food, "новое" },
        { "no budget named, none of its category", "Подарки", "маме", false, nullptr, "новое" },
        { "a budget named", "Подарки", "маме;budget:Досуг", true, fun, "новое;budget:Досуг" },
        { "unplanned", "Еда", "unplanned", false, nullptr, "новое;unplanned" },
    };
    const struct {
        const char *name;
        std::function<void(AddOneTimeTransactionViewModel &)> edit;
    } edits[] = {
        { "title", [](AddOneTimeTransactionViewModel &e) { e.setTitle("Другое название"); } },
        { "amount", [](AddOneTimeTransactionViewModel &e) { e.setAmountText("750"); } },
        { "note text", [](AddOneTimeTransactionViewModel &e) { e.setNote("новое"); } },
    };
    for (const auto &c : cases) {
        for (const auto &e : edits) {
            const std::string where = std::string(c.name) + ", " + e.name;
            OneTimeTransaction *stored = store->insert(OneTimeTransaction::create(
                { .title = "Покупка", .amount = 500, .date = day(0), .category = c.category, .note = c.note }, created()));
            SpendingMirrors::syncOneTimeTransaction(*stored, env().ledgerScope());
            const Decimal foodBefore = food->spentAmount();
            const Decimal funBefore = fun->spentAmount();

            auto editor = editorFor(stored);
            EXPECT_EQ(editor->isPlanned(), c.shownPlanned) << where;
            if (c.charged) {
                EXPECT_EQ(editor->chosenBudgetKey(), c.charged->identity()) << where;
            }
            e.edit(*editor);
            ASSERT_TRUE(editor->hasChanges()) << where;
            ASSERT_TRUE(editor->save()) << where;

            const bool textEdited = std::string(e.name) == "note text";
            EXPECT_EQ(stored->note(), QString::fromUtf8(textEdited ? c.noteAfterTextEdit : c.note)) << where;
            const SpendingRecord *mirror = SpendingLedger::linkedOneTimeRecord(*stored, SpendingLinks(records()));
            ASSERT_NE(mirror, nullptr) << where;
            EXPECT_EQ(mirror->isPlanned(), c.charged != nullptr) << where;
            // The budget charged before is charged still, by the new amount.
            const Decimal change = stored->amount() - Decimal(500);
            EXPECT_EQ(food->spentAmount() - foodBefore, c.charged == food ? change : Decimal(0)) << where;
            EXPECT_EQ(fun->spentAmount() - funBefore, c.charged == fun ? change : Decimal(0)) << where;
        }
    }
}

TEST_P(AddOneTimeTransactionViewModelTest, ExpenseTurnedIntoIncomeDropsItsMirror)
{
    FlexibleBudget *food = budget("Еда", "Еда", 2000, 0, -1, 5);
    OneTimeTransaction *refund = saveNew("Возврат", "300", "чек", true);
    ASSERT_EQ(refund->note(), "чек;budget:Еда");
    ASSERT_EQ(records().size(), 1u);
    auto editor = editorFor(refund);
    editor->setIsIncome(true);
    EXPECT_FALSE(editor->showsPlanSection());
    ASSERT_TRUE(editor->save());
    EXPECT_TRUE(refund->isIncome());
    EXPECT_EQ(refund->note(), "чек");
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(food->spentAmount(), Decimal(0));
}

TEST_P(AddOneTimeTransactionViewModelTest, DeleteRemovesTheMirrorAndRelievesTheBudget)
{
    FlexibleBudget *food = budget("Еда", "Еда", 2000, 0, -1, 5);
    OneTimeTransaction *dinner = saveNew("Ужин", "500", "", true);
    push.requests = 0;
    auto editor = editorFor(dinner);
    QSignalSpy closed(editor.get(), &AddOneTimeTransactionViewModel::closeRequested);
    editor->deleteTransaction();
    EXPECT_EQ(closed.count(), 1);
    endTurn();
    EXPECT_TRUE(transactions().empty());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(food->spentAmount(), Decimal(0));
    EXPECT_GE(push.requests, 1);
}

TEST_P(AddOneTimeTransactionViewModelTest, VanishedTransactionClosesWithoutWriting)
{
    FlexibleBudget *food = budget("Еда", "Еда", 2000, 0, -1, 5);
    OneTimeTransaction *dinner = saveNew("Ужин", "500", "", true);
    const QString identity = dinner->identity();
    auto saving = editorFor(dinner);
    auto deleting = editorFor(dinner);
    SpendingMirrors::removeOneTimeSpending(*dinner, env().ledgerScope());
    store->remove(dinner);
    endTurn();
    // A pull brings a record of the same identity back; the open editors must not touch it.
    OneTimeTransaction *pulled = static_cast<OneTimeTransaction *>(store->insertRecord(
        OneTimeTransaction::create({ .title = "С сервера", .amount = 10, .date = day(0), .category = "Другое" }, now()),
        identity));
    push.requests = 0;

    QSignalSpy savedClose(saving.get(), &AddOneTimeTransactionViewModel::closeRequested);
    saving->setAmountText("900");
    EXPECT_TRUE(saving->save());
    EXPECT_EQ(savedClose.count(), 1);
    QSignalSpy deletedClose(deleting.get(), &AddOneTimeTransactionViewModel::closeRequested);
    deleting->deleteTransaction();
    EXPECT_EQ(deletedClose.count(), 1);

    ASSERT_EQ(transactions().size(), 1u);
    EXPECT_EQ(transactions().front(), pulled);
    EXPECT_EQ(pulled->amount(), Decimal(10));
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(food->spentAmount(), Decimal(0));
    EXPECT_EQ(push.requests, 0);
}

INSTANTIATE_TEST_SUITE_P(Zones, AddOneTimeTransactionViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
