/*
 * Checks the editor of a one-time transaction together with what its save leaves in the store: the
 * transaction, the spending record that mirrors an expense, and the budget that record is charged
 * to. The plan is kept in the transaction's note as a tag behind the user's text, either "budget:"
 * with a title or "unplanned", and the form hides it. Most tests open an editor, change a field,
 * save, and then compare note, mirror and spent amount. Expenses dated ahead have no mirror until
 * their day, so those tests move the fixture's clock and run the sync themselves. Editors are
 * opened by identity, not by pointer.
 */
#include "finance/home/AddOneTimeTransactionViewModel.h"

#include "finance/home/BudgetOptionsModel.h"
#include "finance/home/HomeFixture.h"
#include "finance/home/SpendTodayViewModel.h"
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

/// An edit of one field of the form other than the plan.
struct FieldEdit {
    const char *name;
    std::function<void(AddOneTimeTransactionViewModel &)> edit;
};
/// The title, the amount (to 750) and the note's text (to "новое").
std::vector<FieldEdit> fieldEdits()
{
    return {
        { "title", [](AddOneTimeTransactionViewModel &e) { e.setTitle("Другое название"); } },
        { "amount", [](AddOneTimeTransactionViewModel &e) { e.setAmountText("750"); } },
        { "note text", [](AddOneTimeTransactionViewModel &e) { e.setNote("новое"); } },
    };
}

// Adds shortcuts to the home fixture for opening an editor and reading back the stored
// transactions and mirrors.
class AddOneTimeTransactionViewModelTest : public HomeFixture {
protected:
    // Without an existing transaction the editor gets an empty identity, which makes it a form for
    // a new one. The offset counts in days from today and sets the date the form is opened for.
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
        // An EXPECT, since a fatal assertion cannot be used in a function that returns a pointer.
        EXPECT_TRUE(editor->save());
        // Takes the last fetched transaction as the one just saved, so it relies on the store
        // returning new records at the end. Callers get null when nothing is stored.
        return transactions().empty() ? nullptr : transactions().back();
    }
};

// The note is a list separated by semicolons. The tag goes together with its separator, so
// "Такси;unplanned" shows as "Такси", and a note that is only a tag shows as empty.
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

// Follows one expense through creation, storage, reopening and a second save, and compares both
// the form and the records on the way.
TEST_P(AddOneTimeTransactionViewModelTest, NewPlannedExpenseIsChargedToTheBudgetAndRoundTrips)
{
    FlexibleBudget *food = budget("Еда", "Еда", 2000, 0, -1, 5);
    auto editor = editorFor();
    EXPECT_EQ(editor->navigationTitle(), "На дату");
    EXPECT_EQ(editor->category(), "Другое");
    EXPECT_TRUE(editor->showsPlanSection());
    EXPECT_TRUE(editor->showsBudgetPicker());
    // The running budget is chosen in advance, although the form's category is "Другое" and the
    // budget's is "Еда".
    EXPECT_EQ(editor->chosenBudgetKey(), food->identity());
    EXPECT_EQ(editor->chosenBudgetLabel(), "Еда (2\u00A0000\u00A0₽ ост.)");
    EXPECT_FALSE(editor->canSave());
    EXPECT_FALSE(editor->showsPreview());
    // Surrounding blanks and tabs are cut from the title when it is saved.
    editor->setTitle(" \tНаушники ");
    // The amount may use a space between thousands and a decimal comma. It reads as 1500.5, and
    // 2000 - 1500.5 leaves the 499,50 of the preview.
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
    // The mirror's note begins with a link to the transaction's identity, followed by the same
    // plan tag.
    EXPECT_EQ(records().front()->note(), "onetime-" + saved->identity() + ";budget:Еда");
    EXPECT_EQ(food->spentAmount(), dec("1500.5"));
    EXPECT_GE(push.requests, 1);

    auto reopened = editorFor(saved);
    EXPECT_EQ(reopened->navigationTitle(), "Изменить");
    EXPECT_EQ(reopened->note(), "");
    EXPECT_EQ(reopened->selectedBudgetTitle(), QStringLiteral("Еда"));
    // The amount returns to the field without the thousands space it was typed with.
    EXPECT_EQ(reopened->amountText(), "1500,5");
    // The preview gives back what this expense already draws from the budget it is charged to.
    EXPECT_EQ(reopened->previewRemainingText(), "499,50\u00A0₽");
    // Saving without an edit must change nothing: the budget is not charged a second time and no
    // second mirror appears.
    ASSERT_TRUE(reopened->save());
    EXPECT_EQ(saved->note(), "budget:Еда");
    EXPECT_EQ(food->spentAmount(), dec("1500.5"));
    EXPECT_EQ(records().size(), 1u);
}

// An expense outside the plan gets its tag although a budget is running. On reopening, the tag
// shows only as the switched-off plan, not as text in the note.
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

// The budget still runs on the chosen day, so it is the date ahead that hides the plan section.
// The note is stored as typed, with no plan tag, and no mirror is made yet.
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

// A planned expense with no running budget gets a hint to create one; once it is outside the plan
// the hint names the free money instead.
TEST_P(AddOneTimeTransactionViewModelTest, HintsWithoutABudget)
{
    auto editor = editorFor();
    EXPECT_FALSE(editor->showsBudgetPicker());
    EXPECT_EQ(editor->hintText(), "Нет активных бюджетов на эту дату — создай в Плане → Бюджеты");
    editor->setIsPlanned(false);
    EXPECT_EQ(editor->hintText(), "Спишется из «Свободных» денег на главном экране");
}

// Switching the type of a new transaction picks that type's default category. Going back to
// expense gives "Покупки", not the "Другое" the form opened with.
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
    // "Здоровье" is not among the income presets listed above, so keeping it shows that the
    // category of an existing transaction survives the switch.
    gift->setCategory("Здоровье");
    auto existing = editorFor(gift);
    existing->setIsIncome(true);
    EXPECT_EQ(existing->category(), "Здоровье");
}

// In a new form a change of category leaves the budget already chosen alone. An existing expense
// whose note names no budget opens with the budget of its category.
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

// The budget runs from yesterday to tomorrow. Moving the date five days back leaves it out of
// reach, so the preview and the offered key go, but the title the user chose is remembered.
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
    // The remembered title is still written to the note. As that budget does not run on the day,
    // the mirror stays outside the plan and nothing is charged.
    EXPECT_EQ(transactions().front()->note(), "budget:Неделя");
    ASSERT_EQ(records().size(), 1u);
    EXPECT_FALSE(records().front()->isPlanned());
    EXPECT_EQ(week->spentAmount(), Decimal(0));
}

// 1000 - 1500 would be -500; the text stops at zero and a separate flag reports the overdraft.
// Text that is no number hides the preview altogether.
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
    // Zero is a valid amount, so only the title decides here: blanks alone do not count as one.
    editor->setAmountText("0");
    editor->setTitle("   ");
    EXPECT_FALSE(editor->canSave());
    editor->setTitle("Хлеб");
    EXPECT_TRUE(editor->canSave());
}

// What the expense already draws is added back only for the budget it is charged to. The other
// budget shows 1000 - 500 = 500, and saving moves the charge from one to the other in full.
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
    // Rows differ in what decides the plan: a tag in the note, or the category when there is no
    // tag. A null budget means the mirror lies outside the plan.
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
    for (const auto &c : cases) {
        for (const FieldEdit &e : fieldEdits()) {
            const std::string where = std::string(c.name) + ", " + e.name;
            OneTimeTransaction *stored = store->insert(OneTimeTransaction::create(
                { .title = "Покупка", .amount = 500, .date = day(0), .category = c.category, .note = c.note }, created()));
            // Makes the mirror and its charge directly, without the editor. The balances below are
            // read after this, so the later differences come from the edit alone.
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

            // Only the edit of the text may change the stored note, and even then the tag stays
            // behind the new text.
            const bool textEdited = std::string(e.name) == "note text";
            EXPECT_EQ(stored->note(), QString::fromUtf8(textEdited ? c.noteAfterTextEdit : c.note)) << where;
            const SpendingRecord *mirror = SpendingLedger::linkedOneTimeRecord(*stored, SpendingLinks(records()));
            ASSERT_NE(mirror, nullptr) << where;
            EXPECT_EQ(mirror->isPlanned(), c.charged != nullptr) << where;
            // The budget charged before is charged still, by the new amount.
            const Decimal change = stored->amount() - Decimal(500);
            // Only the amount edit moves a balance, by 750 - 500 = 250, and only on the budget
            // charged before. Differences are compared because expenses of earlier rounds stay in
            // the store.
            EXPECT_EQ(food->spentAmount() - foodBefore, c.charged == food ? change : Decimal(0)) << where;
            EXPECT_EQ(fun->spentAmount() - funBefore, c.charged == fun ? change : Decimal(0)) << where;
        }
    }
}

// An expense dated ahead shows no plan section, so an edit cannot put its plan back: the plan
// part of its stored note stays through an edit of any other field, and when its day comes it
// is charged as it was saved, not to its category's budget. A note with no plan part is kept as
// typed.
TEST_P(AddOneTimeTransactionViewModelTest, AnExpenseAheadKeepsItsPlanThroughAnEdit)
{
    FlexibleBudget *food = budget("Еда", "Еда", 10000, 0, -1, 5);
    FlexibleBudget *gifts = budget("Подарки", "Подарки", 5000, 0, -1, 5);
    const struct {
        const char *name;
        const char *note;
        const char *noteAfterTextEdit;
        FlexibleBudget *charged; ///< on its day; none: outside the plan
    } cases[] = {
        { "a budget named", "budget:Подарки", "новое;budget:Подарки", gifts },
        { "text and a budget named", "маме;budget:Подарки", "новое;budget:Подарки", gifts },
        { "unplanned", "unplanned", "новое;unplanned", nullptr },
        { "text, unplanned", "Такси;unplanned", "новое;unplanned", nullptr },
        { "no plan part: its category's budget", "маме", "новое", food },
    };
    // Category is added to the usual edits because it could redirect the charge of an expense that
    // names no budget.
    std::vector<FieldEdit> edits = fieldEdits();
    edits.push_back({ "category", [](AddOneTimeTransactionViewModel &e) { e.setCategory("Здоровье"); } });
    // The present is remembered because each round ends with the clock moved ahead.
    const QDateTime opened = clock.now();
    const QDateTime ahead = day(2);
    for (const auto &c : cases) {
        for (const FieldEdit &e : edits) {
            const std::string where = std::string(c.name) + ", " + e.name;
            // Back to the present, so that the expense is ahead again when the editor opens.
            clock.set(opened);
            OneTimeTransaction *stored = store->insert(OneTimeTransaction::create(
                { .title = "Подарок", .amount = 700, .date = ahead, .category = "Покупки", .note = c.note }, created()));
            auto editor = editorFor(stored);
            ASSERT_FALSE(editor->showsPlanSection()) << where;
            e.edit(*editor);
            ASSERT_TRUE(editor->save()) << where;
            const bool textEdited = std::string(e.name) == "note text";
            EXPECT_EQ(stored->note(), QString::fromUtf8(textEdited ? c.noteAfterTextEdit : c.note)) << where;

            // Its day comes: the app gives it its mirror.
            const Decimal foodBefore = food->spentAmount();
            const Decimal giftsBefore = gifts->spentAmount();
            // Nine in the morning of the expense's day, counted from the instant day(2) gave
            // before the clock was moved.
            clock.set(ahead.addSecs(9 * 3600));
            SpendingMirrors::syncDueOneTimeMirrors(scope());
            const SpendingRecord *mirror = SpendingLedger::linkedOneTimeRecord(*stored, SpendingLinks(records()));
            ASSERT_NE(mirror, nullptr) << where;
            // "Покупки" are charged to «Еда»; no budget runs for "Здоровье".
            const bool categoryMoved = stored->category() != "Покупки";
            // Only the row without a plan tag follows the category. It is charged to «Еда» while
            // the category is "Покупки" and to nothing after the move to "Здоровье"; rows that
            // name a budget or say unplanned ignore that edit.
            const FlexibleBudget *charged = c.charged == food && categoryMoved ? nullptr : c.charged;
            EXPECT_EQ(mirror->isPlanned(), charged != nullptr) << where;
            EXPECT_EQ(food->spentAmount() - foodBefore, charged == food ? stored->amount() : Decimal()) << where;
            EXPECT_EQ(gifts->spentAmount() - giftsBefore, charged == gifts ? stored->amount() : Decimal()) << where;
        }
    }
}

// An expense of today saved outside the plan, or from a chosen budget, then moved to a later
// day (where the plan section hides) keeps that choice for its day.
TEST_P(AddOneTimeTransactionViewModelTest, AnExpenseMovedAheadKeepsItsChoice)
{
    FlexibleBudget *food = budget("Еда", "Еда", 10000, 0, -1, 5);
    FlexibleBudget *gifts = budget("Подарки", "Подарки", 5000, 0, -1, 5);
    const struct {
        const char *name;
        std::function<void(AddOneTimeTransactionViewModel &)> choose;
        const char *note;
        FlexibleBudget *charged;
    } cases[] = {
        { "outside the plan", [](AddOneTimeTransactionViewModel &e) { e.setIsPlanned(false); }, "unplanned", nullptr },
        { "a chosen budget",
          [gifts](AddOneTimeTransactionViewModel &e) { e.chooseBudget(gifts->identity()); }, "budget:Подарки",
          gifts },
    };
    const QDateTime opened = clock.now();
    // Taken once, before any round moves the clock.
    const QDateTime ahead = day(2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clock.set(opened);
        auto editor = editorFor();
        editor->setTitle("Ваза");
        editor->setAmountText("700");
        // Without a tag this category would be charged to «Еда», which is why that budget is
        // watched at the end.
        editor->setCategory("Покупки");
        c.choose(*editor);
        ASSERT_TRUE(editor->save());
        OneTimeTransaction *vase = transactions().back();
        ASSERT_EQ(vase->note(), c.note);

        // A second editor does the move, so the choice has to come from the stored note and not
        // from the state of the first form.
        auto moving = editorFor(vase);
        moving->setDate(cal.dateOf(ahead));
        EXPECT_FALSE(moving->showsPlanSection());
        ASSERT_TRUE(moving->save());
        EXPECT_EQ(vase->note(), c.note);
        // Moving the expense ahead takes its mirror away again until the day comes.
        EXPECT_EQ(SpendingLedger::linkedOneTimeRecord(*vase, SpendingLinks(records())), nullptr);

        const Decimal foodBefore = food->spentAmount();
        clock.set(ahead.addSecs(9 * 3600));
        SpendingMirrors::syncDueOneTimeMirrors(scope());
        EXPECT_EQ(food->spentAmount(), foodBefore) << "never its category's budget";
        EXPECT_EQ(gifts->spentAmount(), c.charged == gifts ? Decimal(700) : Decimal());
        // The check above compares with a plain 700 and not with a difference, so the budget is
        // cleared for the next row.
        gifts->setSpentAmount(Decimal());
    }
}

// An expense of a day gone by opens with the plan its mirror shows, as the quick editor opens on
// that mirror: outside the plan when no budget took it, whatever its note names.
TEST_P(AddOneTimeTransactionViewModelTest, OpensWithThePlanItsMirrorShows)
{
    // Says whether «Еда» existed when the mirror was made, was added later, or does not exist at
    // all.
    enum class Food { madeBefore, madeAfter, none }; ///< «Еда» beside the mirror
    const struct {
        const char *name;
        const char *note;
        Food food;
        bool planned;
    } cases[] = {
        { "named budget over another day", "budget:Отпуск", Food::madeBefore, false },
        { "no budget runs", "", Food::none, false },
        { "its category's budget made after it", "", Food::madeAfter, false },
        { "its category's budget", "", Food::madeBefore, true },
        { "unplanned", "unplanned", Food::madeBefore, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Ended ten days ago, so it does not cover yesterday's expense. The row that names it must
        // open outside the plan and not fall back to «Еда», which does run.
        budget("Отпуск", "Отдых", 10000, 0, -20, -10);
        FlexibleBudget *food = c.food == Food::madeBefore ? budget("Еда", "Еда", 10000, 0, -3, 5) : nullptr;
        OneTimeTransaction *stored = store->insert(OneTimeTransaction::create(
            { .title = "Рынок", .amount = 400, .date = day(-1), .category = "Покупки", .note = c.note }, created()));
        // The mirror takes its plan from the budgets that exist at this moment.
        SpendingMirrors::syncOneTimeTransaction(*stored, scope());
        const SpendingRecord *mirror = SpendingLedger::linkedOneTimeRecord(*stored, SpendingLinks(records()));
        ASSERT_NE(mirror, nullptr);
        // The budget covers the expense's day but is created a minute after the mirror. It starts
        // with 300 already spent, so taking on the expense as well would show in its balance.
        if (c.food == Food::madeAfter) {
            clock.set(clock.now().addSecs(60));
            food = budget("Еда", "Еда", 10000, 300, -3, 5);
            food->setCreatedAt(clock.now());
        }
        const Decimal foodBefore = food ? food->spentAmount() : Decimal();

        auto editor = editorFor(stored);
        // The quick editor works on the mirror and the other on the transaction; both must show
        // the same plan for one expense.
        SpendTodayViewModel quick(env(), mirror->identity(), now());
        EXPECT_EQ(editor->isPlanned(), c.planned);
        EXPECT_EQ(quick.isPlanned(), c.planned);
        if (c.planned) {
            EXPECT_EQ(editor->chosenBudgetKey(), food->identity());
        }

        // A title edit keeps what the mirror shows; a budget made later takes nothing.
        editor->setTitle("Рынок у дома");
        ASSERT_TRUE(editor->save());
        EXPECT_EQ(mirror->isPlanned(), c.planned);
        if (food) {
            EXPECT_EQ(food->spentAmount(), foodBefore);
        }
        // Removes the budgets of this round, since the next one creates its own set under the same
        // titles.
        store->remove(store->records(RecordKind::FlexibleBudget));
    }
}

// Income has no plan. In contrast to a date ahead, which keeps the hidden tag, the switch to
// income removes it from the note, drops the mirror and returns the 300 to the budget.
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
    // Clears the requests caused by the save above, so that the final check counts only those of
    // the delete.
    push.requests = 0;
    auto editor = editorFor(dinner);
    QSignalSpy closed(editor.get(), &AddOneTimeTransactionViewModel::closeRequested);
    editor->deleteTransaction();
    EXPECT_EQ(closed.count(), 1);
    // The close signal is expected at once, but the contents of the store are compared only after
    // the turn has ended.
    endTurn();
    EXPECT_TRUE(transactions().empty());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(food->spentAmount(), Decimal(0));
    EXPECT_GE(push.requests, 1);
}

// Deleted, then back under its identity (a kept copy put back, another member's push): the
// open editors follow it. The save writes only the amount typed onto it; the delete takes it
// with its mirror and the mirror's charge.
TEST_P(AddOneTimeTransactionViewModelTest, ARecordBackUnderItsIdentityTakesTheSaveAndTheDelete)
{
    FlexibleBudget *food = budget("Еда", "Еда", 2000, 0, -1, 5);
    OneTimeTransaction *dinner = saveNew("Ужин", "500", "", true);
    // Copied before the removal, because the pointer to the old transaction is not to be used
    // after it.
    const QString identity = dinner->identity();
    // Both editors are opened while the first record still exists, so each has loaded "Ужин" with
    // 500.
    auto saving = editorFor(dinner);
    auto deleting = editorFor(dinner);
    // The mirror goes first, as finding it needs the transaction; that also takes its charge off
    // the budget.
    SpendingMirrors::removeOneTimeSpending(*dinner, env().ledgerScope());
    store->remove(dinner);
    endTurn();
    // A new object with other contents is stored under the old identity. insertRecord() returns
    // the general record type, hence the cast.
    OneTimeTransaction *pulled = static_cast<OneTimeTransaction *>(store->insertRecord(
        OneTimeTransaction::create({ .title = "С сервера", .amount = 10, .date = day(0), .category = "Другое" }, now()),
        identity));
    push.requests = 0;

    QSignalSpy savedClose(saving.get(), &AddOneTimeTransactionViewModel::closeRequested);
    saving->setAmountText("900");
    EXPECT_TRUE(saving->save());
    EXPECT_EQ(savedClose.count(), 1);
    ASSERT_EQ(transactions().size(), 1u);
    EXPECT_EQ(transactions().front(), pulled);
    EXPECT_EQ(pulled->amount(), Decimal(900));
    // Title and category keep the values of the new record, although the editor was opened with
    // others: a save writes the fields that were edited, not the whole form.
    EXPECT_EQ(pulled->title(), QStringLiteral("С сервера"));
    EXPECT_EQ(pulled->category(), QStringLiteral("Другое"));
    EXPECT_GE(push.requests, 1);

    // The second editor has not been touched since the exchange, and its delete must still reach
    // the new record.
    QSignalSpy deletedClose(deleting.get(), &AddOneTimeTransactionViewModel::closeRequested);
    deleting->deleteTransaction();
    EXPECT_EQ(deletedClose.count(), 1);
    endTurn();
    EXPECT_TRUE(transactions().empty());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(food->spentAmount(), Decimal(0));
}

// Repeats the fixture's tests in each zone. The note test at the top is a plain TEST and runs
// once, as it involves no dates.
INSTANTIATE_TEST_SUITE_P(Zones, AddOneTimeTransactionViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
