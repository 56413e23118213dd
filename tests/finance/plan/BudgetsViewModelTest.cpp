/*
 * Checks the budget list and its editor against a store, a fixed clock and a counter of push
 * requests, once for each test zone. BudgetsViewModel turns stored budgets into rows and opens at
 * most one editor at a time through editor(); tests open it there or build an AddBudgetViewModel
 * directly with a budget's identity. Changes travel from the editor to the store at save() and
 * from the store back to the rows after endTurn(). Both view models address budgets by identity,
 * which is what the tests on equal titles and on replaced records rely on.
 */
#include "finance/plan/budgets/AddBudgetViewModel.h"
#include "finance/plan/budgets/BudgetsModel.h"
#include "finance/plan/budgets/BudgetsViewModel.h"

#include "finance/home/HomeFixture.h"
#include "model/ShoppingItem.h"
#include "model/SpendingLedger.h"
#include "model/SpendingMirrors.h"
#include "ui/categories/CategoryPickerModel.h"
#include "ui/categories/CustomCategories.h"
#include "ui/money/MoneyFormatting.h"

#include <QAbstractItemModelTester>

namespace tarvelo::test {
namespace {

/// One budget, by its days relative to today, and what its row shows.
struct RowCase {
    const char *name;
    const char *total;
    const char *spent;
    // Both days are counted from today and both belong to the budget: -9 to 0 is ten days, the
    // last of them today.
    int firstDay;
    int lastDay;
    bool isCurrent;
    const char *dailyLimit; ///< "" when not current
    // Also false when the budget is not current, as there is no limit to show then.
    bool dailyLimitIsZero;
    const char *daysLeft;
    bool showsProgress;
    // Spent divided by total, not capped: 12000 of 10000 gives 1.2. It stays 0 when there is no
    // total to divide by.
    double progress;
    // True only above the total; a budget spent to the last rouble has progress 1.0 and is not
    // overspent.
    bool isOverspent;
    // Total less spent, never below 0. It is shown for ended and future budgets too.
    const char *remaining;
    bool remainingIsZero;
};
void PrintTo(const RowCase &c, std::ostream *os) { *os << c.name; }

class BudgetsViewModelTest : public HomeFixture {
protected:
    // Opens the sheet for a new budget, or for the given one, and returns the list's current
    // editor. The result is null when nothing was opened, and the pointer should not be kept past
    // the turn in which the sheet closes.
    AddBudgetViewModel *open(BudgetsViewModel &vm, const QString &identity = {})
    {
        if (identity.isEmpty())
            vm.newBudget();
        else
            vm.editBudget(identity);
        return vm.editor();
    }
    // Inserts a shopping item whose default category matches the budgets used here, so a purchase
    // of it can be charged to one of them.
    ShoppingItem *item(const QString &name, int quantity, std::optional<Decimal> unit, std::optional<Decimal> total,
                       const QString &category = QStringLiteral("Еда"))
    {
        return store->insert(ShoppingItem::create({ .name = name, .quantity = quantity, .unitPrice = unit,
                                                    .totalPrice = total, .budgetCategory = category },
                                                  created()));
    }
};

TEST_P(BudgetsViewModelTest, RowFigures)
{
    // The daily limit is what remains divided by the days left, counting today. "three days left"
    // has 1000 over today and two more days, so 333,33; "ends today" has one day, so the whole
    // 900. Outside its days a budget shows neither a limit nor the days left, even if money
    // remains, as in "ended yesterday".
    const RowCase cases[] = {
        { "ends today", "900", "0", -9, 0, true, "900\u00A0₽/день", false, "1 дн.", true, 0.0, false, "900\u00A0₽", false },
        { "three days left", "1000", "0", 0, 2, true, "333,33\u00A0₽/день", false, "3 дн.", true, 0.0, false, "1\u00A0000\u00A0₽",
          false },
        { "overspent", "10000", "12000", -3, 6, true, "0\u00A0₽/день", true, "7 дн.", true, 1.2, true, "0\u00A0₽", true },
        { "spent in full", "5000", "5000", -3, 6, true, "0\u00A0₽/день", true, "7 дн.", true, 1.0, false, "0\u00A0₽", true },
        { "no total", "0", "0", -3, 6, true, "0\u00A0₽/день", true, "7 дн.", false, 0.0, false, "0\u00A0₽", true },
        { "ended yesterday", "3000", "1000", -10, -1, false, "", false, "", true, 1.0 / 3, false, "2\u00A0000\u00A0₽", false },
        { "starts tomorrow", "3000", "0", 1, 5, false, "", false, "", true, 0.0, false, "3\u00A0000\u00A0₽", false },
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        // Starts each case with an empty store, so the single row checked below is this case's
        // budget.
        store->replaceAll({});
        FlexibleBudget *b = budget(QString::fromUtf8(c.name), QStringLiteral("Еда"), dec(c.total), dec(c.spent),
                                   c.firstDay, c.lastDay);
        // Created after the budget and read without a turn in between: the constructor itself has
        // to fill the rows.
        BudgetsViewModel vm(env());
        ASSERT_EQ(vm.budgets()->count(), 1);
        const BudgetRow &row = vm.budgets()->row(0);
        EXPECT_EQ(row.key, b->identity());
        EXPECT_EQ(row.title, QString::fromUtf8(c.name));
        EXPECT_EQ(row.category, "Еда");
        EXPECT_EQ(row.isCurrent, c.isCurrent);
        EXPECT_EQ(row.dailyLimitText, QString::fromUtf8(c.dailyLimit));
        EXPECT_EQ(row.dailyLimitIsZero, c.dailyLimitIsZero);
        EXPECT_EQ(row.daysLeftText, QString::fromUtf8(c.daysLeft));
        EXPECT_EQ(row.showsProgress, c.showsProgress);
        EXPECT_DOUBLE_EQ(row.progress, c.progress);
        EXPECT_EQ(row.isOverspent, c.isOverspent);
        // The expected text is built with the app's own formatter, so this checks the prefix and
        // which amount is used, not the money format.
        EXPECT_EQ(row.limitText, QStringLiteral("Лимит ") + formatMoney(dec(c.total), false));
        EXPECT_EQ(row.spentText, QStringLiteral("Потрачено ") + formatMoney(dec(c.spent), false));
        EXPECT_EQ(row.remainingText, QString::fromUtf8(c.remaining));
        EXPECT_EQ(row.remainingIsZero, c.remainingIsZero);
    }
}

TEST_P(BudgetsViewModelTest, EmptyStoreAndOrderBySoonestEnd)
{
    // Built on an empty store first, so the rows below have to arrive through the store's changes,
    // with the model tester watching each one.
    BudgetsViewModel vm(env());
    QAbstractItemModelTester tester(vm.budgets(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(vm.isEmpty());
    EXPECT_EQ(vm.labels().emptyTitle, "Нет бюджетов");
    EXPECT_EQ(vm.labels().emptyDescription, "Например: 10\u00A0000\u00A0₽ на еду на 10 дней");

    budget("Поздний", "Еда", 1000, 0, 0, 20);
    budget("Ранний", "Еда", 1000, 0, -20, -5);
    budget("Средний", "Транспорт", 1000, 0, 0, 5);
    // Ends on the same day as the one before but starts a day earlier. It still comes second, so
    // the start date does not decide between equal ends.
    budget("Тоже средний", "Еда", 1000, 0, -1, 5);
    endTurn();
    EXPECT_FALSE(vm.isEmpty());
    QStringList titles;
    for (const BudgetRow &row : vm.budgets()->rows())
        titles << row.title;
    EXPECT_EQ(titles, QStringList({ "Ранний", "Средний", "Тоже средний", "Поздний" }));
}

TEST_P(BudgetsViewModelTest, SwipeDeleteRemovesOnlyTheBudgetAndPushes)
{
    FlexibleBudget *b = budget("Продукты", "Еда", 1000, 200, -1, 5);
    // Tagged with the budget's title in its note. Deleting the budget must neither delete this
    // record nor clear the tag.
    SpendingRecord *r = spending("Кефир", 200, "Еда", true, QStringLiteral("budget:Продукты"), QStringLiteral("Еда"));
    BudgetsViewModel vm(env());
    vm.deleteBudget(b->identity());
    vm.deleteBudget(b->identity()); // already gone: nothing more
    endTurn();
    EXPECT_TRUE(vm.isEmpty());
    EXPECT_EQ(push.requests, 1);
    ASSERT_EQ(store->fetch<SpendingRecord>().size(), 1u);
    EXPECT_EQ(r->note(), "budget:Продукты") << "spending keeps its tag";
}

TEST_P(BudgetsViewModelTest, NewEditorDefaults)
{
    BudgetsViewModel vm(env());
    AddBudgetViewModel *editor = open(vm);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isEditing());
    EXPECT_EQ(editor->navigationTitle(), "Новый бюджет");
    EXPECT_EQ(editor->title(), "Еда на неделю");
    EXPECT_EQ(editor->amountText(), "");
    EXPECT_EQ(editor->category(), "Еда");
    EXPECT_EQ(editor->durationDays(), 10);
    EXPECT_EQ(editor->presets(), QStringList({ "Еда", "Развлечения", "Транспорт", "Другое" }));
    EXPECT_EQ(editor->categoryKind(), "budget");
    EXPECT_FALSE(editor->showsPreview());
    // The title is filled in from the start, so the empty amount alone is what blocks the save.
    EXPECT_FALSE(editor->canSave());
    EXPECT_FALSE(editor->save());
    EXPECT_NE(vm.editor(), nullptr) << "an unreadable amount keeps the sheet open";
    // Leaves without writing: no budget is stored and no push requested. The list lets go of the
    // editor by the end of the turn.
    editor->cancel();
    endTurn();
    EXPECT_EQ(vm.editor(), nullptr);
    EXPECT_TRUE(store->fetch<FlexibleBudget>().empty());
    EXPECT_EQ(push.requests, 0);
}

// A budget's category from outside the picker's list (another kind's, written elsewhere) is
// handed to the category picker, which offers it before "Другое" and shows it chosen; one the
// list holds adds nothing; saving unchanged keeps it.
TEST_P(BudgetsViewModelTest, AStoredCategoryOutsideTheListIsOffered)
{
    // Written to the same settings the picker reads below, which is why "Кафе" ends every expected
    // list, after "Другое".
    customcategories::add(settings, QStringLiteral("Кафе"), CustomCategoryKind::budget);
    const struct {
        const char *stored;
        QStringList options;
    } cases[] = {
        { "Дом", { "Еда", "Развлечения", "Транспорт", "Дом", "Другое", "Кафе" } },
        { "Транспорт", { "Еда", "Развлечения", "Транспорт", "Другое", "Кафе" } },
        { "Кафе", { "Еда", "Развлечения", "Транспорт", "Другое", "Кафе" } },
        { "", { "Еда", "Развлечения", "Транспорт", "Другое", "Кафе" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Budgets pile up over the cases under one title. That does no harm, as the editor is
        // opened by identity.
        FlexibleBudget *b = budget("Ремонт", QString::fromUtf8(c.stored), 30000, 0, -2, 7);
        AddBudgetViewModel editor(env(), b->identity());
        // The editor's presets stay the same for every stored category. Adding the missing one is
        // the picker's work, done from the selection it is given.
        EXPECT_EQ(editor.presets(), QStringList({ "Еда", "Развлечения", "Транспорт", "Другое" }));
        EXPECT_EQ(editor.category(), QString::fromUtf8(c.stored));
        // The sheet hands the editor's kind, presets and category to its picker.
        CategoryPickerModel picker;
        picker.setStore(&settings);
        picker.setKindRaw(editor.categoryKind());
        picker.setPresets(editor.presets());
        picker.setSelection(editor.category());
        EXPECT_EQ(picker.options(), c.options);
        // "Дом" is found at index 3, just before "Другое". The empty category is not in the list,
        // so indexOf gives -1 and the picker must show nothing chosen.
        EXPECT_EQ(picker.selectedIndex(), c.options.indexOf(QString::fromUtf8(c.stored)));
        // Offering an extra category must not count as an edit, or opening the sheet would already
        // leave something to save.
        EXPECT_FALSE(editor.hasChanges());
        ASSERT_TRUE(editor.save());
        EXPECT_EQ(b->category(), QString::fromUtf8(c.stored));
    }
}

// What the editor previews for typed text, and whether that text could be saved.
struct BudgetPreviewCase {
    const char *name;
    const char *title;
    const char *amount;
    const char *spent;
    // The full length of the budget in days. The preview divides by this, not by the days left.
    int duration;
    bool canSave;
    const char *daily; ///< "" when the section is hidden
    const char *left;
};
void PrintTo(const BudgetPreviewCase &c, std::ostream *os) { *os << c.name; }

TEST_P(BudgetsViewModelTest, EditorPreviewAndSaveCondition)
{
    // What is left is amount less spent, never below 0, and the daily figure is that divided by
    // the duration: 7000 less 2100 leaves 4900, over 7 days 700. A readable amount is enough for
    // the preview, and 0 is readable; saving also needs a title that is not blank.
    const BudgetPreviewCase cases[] = {
        { "ten days", "Еда", "10 000", "", 10, true, "1\u00A0000\u00A0₽", "10\u00A0000\u00A0₽" },
        { "a space and a comma", "Еда", "10 000,5", "", 10, true, "1\u00A0000,05\u00A0₽", "10\u00A0000,50\u00A0₽" },
        { "a lone comma", "Еда", ",", "", 10, false, "", "" },
        { "no amount", "Еда", "", "", 10, false, "", "" },
        { "zero is an amount", "Еда", "0", "", 10, true, "0\u00A0₽", "0\u00A0₽" },
        { "spent counts", "Еда", "7000", "2100", 7, true, "700\u00A0₽", "4\u00A0900\u00A0₽" },
        { "overspent leaves 0", "Еда", "1000", "1500", 7, true, "0\u00A0₽", "0\u00A0₽" },
        { "unreadable spent counts as 0", "Еда", "700", ".", 7, true, "100\u00A0₽", "700\u00A0₽" },
        { "blank title", " \t ", "700", "", 7, false, "100\u00A0₽", "700\u00A0₽" },
        { "the whole duration", "Еда", "1000", "", 3, true, "333,33\u00A0₽", "1\u00A0000\u00A0₽" },
    };
    // One budget serves every case because nothing is saved. It began two days ago and has eight
    // days left, so "ten days" giving 1000 a day from 10 000 proves the division by the whole ten.
    FlexibleBudget *b = budget("Продукты", "Еда", 1000, 0, -2, 7);
    for (const BudgetPreviewCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        AddBudgetViewModel editor(env(), b->identity());
        editor.setTitle(QString::fromUtf8(c.title));
        editor.setAmountText(QString::fromUtf8(c.amount));
        editor.setSpentText(QString::fromUtf8(c.spent));
        editor.setDurationDays(c.duration);
        EXPECT_EQ(editor.canSave(), c.canSave);
        // The preview is expected exactly when the case names a daily figure.
        EXPECT_EQ(editor.showsPreview(), *c.daily != '\0');
        EXPECT_EQ(editor.previewDailyText(), QString::fromUtf8(c.daily));
        EXPECT_EQ(editor.previewLeftText(), QString::fromUtf8(c.left));
    }
}

TEST_P(BudgetsViewModelTest, ANewBudgetRunsWholeDaysFromTodayAndReopensWithItsDuration)
{
    // An evening hour, so that a start taken straight from the clock would differ from the
    // midnight expected below.
    clock.set(cal.date(2025, 3, 5, 18, 30));
    BudgetsViewModel vm(env());
    AddBudgetViewModel *editor = open(vm);
    editor->setTitle(QStringLiteral("  Продукты \t"));
    editor->setAmountText(QStringLiteral("10 000,5"));
    editor->setCategory(QStringLiteral("Транспорт"));
    ASSERT_TRUE(editor->save());
    endTurn();
    EXPECT_EQ(vm.editor(), nullptr);
    EXPECT_EQ(push.requests, 1);

    const auto budgets = store->fetch<FlexibleBudget>();
    ASSERT_EQ(budgets.size(), 1u);
    const FlexibleBudget &b = *budgets.front();
    EXPECT_EQ(b.title(), "Продукты");
    EXPECT_EQ(b.totalAmount(), dec("10000.5"));
    EXPECT_EQ(b.spentAmount(), Decimal());
    EXPECT_EQ(b.category(), "Транспорт");
    // The start is the day's midnight while createdAt keeps the full time. The end is the midnight
    // that opens the last day: the 5th plus ten days less one is the 14th.
    EXPECT_EQ(b.startDate(), cal.startOfDay(QDate(2025, 3, 5)));
    EXPECT_EQ(b.endDate(), cal.startOfDay(QDate(2025, 3, 14))); // across New York's clock change
    EXPECT_EQ(b.createdAt(), now());

    AddBudgetViewModel *reopened = open(vm, b.identity());
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->isEditing());
    EXPECT_EQ(reopened->navigationTitle(), "Изменить бюджет");
    // In New York those two midnights are 215 hours apart, an hour short of nine days. Counting in
    // blocks of 24 hours would give 9 here instead of 10, so the days have to be counted by the
    // calendar.
    EXPECT_EQ(reopened->durationDays(), 10);
    // Shown with a decimal comma and no grouping, though it was typed as "10 000,5".
    EXPECT_EQ(reopened->amountText(), "10000,5");
    EXPECT_EQ(reopened->spentText(), "0");
    EXPECT_EQ(reopened->category(), "Транспорт");
}

TEST_P(BudgetsViewModelTest, EditingKeepsTheStoredStartAndRecomputesTheEnd)
{
    // Began three days ago, not at the start of that day.
    FlexibleBudget *b = budget("Продукты", "Еда", 7000, 700, -3, 6);
    const QDateTime start = cal.date(2025, 3, 7, 9, 15);
    b->setStartDate(start);
    BudgetsViewModel vm(env());
    AddBudgetViewModel *editor = open(vm, b->identity());
    EXPECT_EQ(editor->durationDays(), 9) << "8 whole days and some hours from 09:15 to the last midnight";
    // The new end is counted from the stored start, not from today: 7 March plus seven days less
    // one is 13 March. The start keeps its 09:15 while the end falls on a midnight.
    editor->setDurationDays(7);
    // 7000 less the 700 spent is 6300, over seven days 900.
    EXPECT_EQ(editor->previewDailyText(), "900\u00A0₽") << "the whole duration, not the days left";
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(b->startDate(), start);
    EXPECT_EQ(b->endDate(), cal.startOfDay(QDate(2025, 3, 13)));
    EXPECT_EQ(b->spentAmount(), Decimal(700));
    EXPECT_EQ(push.requests, 1);
}

// What is typed over a spent amount of 2500, and what the budget holds after the save.
struct SpentCase {
    const char *name;
    const char *typed;
    const char *stored;
};
void PrintTo(const SpentCase &c, std::ostream *os) { *os << c.name; }

TEST_P(BudgetsViewModelTest, SpentTextClearedKeepsTheStoredAmount)
{
    // Text that cannot be read as a number leaves the stored 2500 alone, while a typed "0" is a
    // real value and replaces it. The preview differs here: it counts unreadable spent text as 0.
    const SpentCase cases[] = {
        { "cleared", "", "2500" },
        { "lone comma", ",", "2500" },
        { "zero", "0", "0" },
        { "new amount", "3 100,5", "3100.5" },
    };
    for (const SpentCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        FlexibleBudget *b = budget("Продукты", "Еда", 10000, 2500, -1, 8);
        AddBudgetViewModel editor(env(), b->identity());
        EXPECT_EQ(editor.spentText(), "2500");
        editor.setSpentText(QString::fromUtf8(c.typed));
        ASSERT_TRUE(editor.save());
        EXPECT_EQ(b->spentAmount(), dec(c.stored));
    }
}

TEST_P(BudgetsViewModelTest, ADurationOutsideTheMenuIsShownAndKept)
{
    // Ten days back, today and 79 ahead make 90 days, more than the editor's maximum. Clamping it
    // on opening would shorten the budget at the next save, so the end date is compared before and
    // after.
    FlexibleBudget *b = budget("Квартал", "Другое", 90000, 0, -10, 79);
    const QDateTime end = b->endDate();
    AddBudgetViewModel editor(env(), b->identity());
    EXPECT_EQ(editor.durationDays(), 90);
    EXPECT_GT(editor.durationDays(), editor.maximumDuration());
    EXPECT_EQ(editor.previewDailyText(), "1\u00A0000\u00A0₽");
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(b->endDate(), end);
}

TEST_P(BudgetsViewModelTest, ConfirmedDeleteRemovesTheBudgetAndPushes)
{
    FlexibleBudget *b = budget("Продукты", "Еда", 1000, 0, -1, 8);
    BudgetsViewModel vm(env());
    AddBudgetViewModel *editor = open(vm, b->identity());
    // Deletes at once, without a save(), and closes the sheet: one push, and the list is empty
    // after the turn.
    editor->deleteBudget();
    endTurn();
    EXPECT_EQ(vm.editor(), nullptr);
    EXPECT_TRUE(store->fetch<FlexibleBudget>().empty());
    EXPECT_EQ(push.requests, 1);
    EXPECT_TRUE(vm.isEmpty());
}

// Deleted elsewhere: the save writes nothing and the sheet stays to say so. Back under its
// identity (a put-back, another member's push): the save and the delete take the record there.
TEST_P(BudgetsViewModelTest, AnEditorFollowsItsBudgetByIdentityAndWritesNothingOnceItIsGone)
{
    for (const bool replaced : { false, true }) {
        SCOPED_TRACE(replaced ? "replaced by a pull" : "deleted elsewhere");
        store->replaceAll({});
        // The counter outlives the loop's first pass, so it is reset along with the store.
        push.requests = 0;
        FlexibleBudget *b = budget("Продукты", "Еда", 1000, 0, -1, 8);
        const QString identity = b->identity();
        BudgetsViewModel vm(env());
        AddBudgetViewModel *editor = open(vm, identity);
        // An edit not yet saved when the budget disappears; it is the one change the save below
        // has to carry over.
        editor->setAmountText(QStringLiteral("5000"));
        store->remove(b);
        endTurn();
        FlexibleBudget *replacement = nullptr;
        // A different object under the old identity. An editor that kept a pointer to the first
        // budget would miss it.
        if (replaced)
            replacement = static_cast<FlexibleBudget *>(store->insertRecord(
                FlexibleBudget::create({ .title = QStringLiteral("С сервера"), .totalAmount = 300,
                                         .startDate = day(0), .endDate = day(3), .category = QStringLiteral("Еда") },
                                       now()),
                identity));
        endTurn();
        // Neither the removal nor the replacement closes the sheet or swaps it for a new one.
        ASSERT_EQ(vm.editor(), editor);
        EXPECT_EQ(editor->save(), replaced);
        endTurn();
        EXPECT_EQ(vm.editor(), replaced ? nullptr : editor);
        EXPECT_EQ(editor->goneText(), replaced ? QString() : recordgone::text());
        EXPECT_EQ(store->fetch<FlexibleBudget>().size(), replaced ? 1u : 0u) << "no new budget either";
        if (!replacement) {
            EXPECT_EQ(push.requests, 0);
            // The refused save left the sheet open, so it is closed here by hand.
            vm.closeEditor();
            continue;
        }
        // The typed amount lands on the new record, but its title stays "С сервера" although the
        // editor was opened on "Продукты". The save writes the fields the user changed and leaves
        // the others as they are in the store.
        EXPECT_EQ(replacement->totalAmount(), Decimal(5000));
        EXPECT_EQ(replacement->title(), QStringLiteral("С сервера"));
        AddBudgetViewModel *again = open(vm, identity);
        // The record is swapped once more under the open editor, this time to check deletion: it
        // must hit whatever holds the identity now.
        store->remove(replacement);
        endTurn();
        store->insertRecord(FlexibleBudget::create({ .title = QStringLiteral("Снова"), .totalAmount = 1,
                                                     .startDate = day(0), .endDate = day(3) },
                                                   now()),
                            identity);
        again->deleteBudget();
        EXPECT_TRUE(store->fetch<FlexibleBudget>().empty()) << "the record there is the one deleted";
    }
}

TEST_P(BudgetsViewModelTest, TwoBudgetsWithTheSameTitleAreTwoRowsAndPurchasesChargeTheFirst)
{
    FlexibleBudget *first = budget("Еда", "Еда", 1000, 0, -1, 8);
    FlexibleBudget *second = budget("Еда", "Еда", 2000, 0, -1, 8);
    BudgetsViewModel vm(env());
    ASSERT_EQ(vm.budgets()->count(), 2);
    // Both end on the same day, and the one inserted first leads.
    EXPECT_EQ(vm.budgets()->row(0).key, first->identity());
    EXPECT_EQ(vm.budgets()->row(1).key, second->identity());

    // A purchase finds its budget by category, then by the title it noted: the first of the two.
    ShoppingItem *milk = item("Молоко", 1, {}, Decimal(100));
    milk->setIsPurchased(true);
    milk->setPurchasedAt(now());
    // Charged, taken back and charged again. The first budget must end at 100, not 200 or 0, so
    // the removal has to find the same budget as the purchase did.
    SpendingMirrors::recordShoppingPurchase(*milk, env().ledgerScope());
    SpendingMirrors::removeShoppingSpending(*milk, env().ledgerScope());
    SpendingMirrors::recordShoppingPurchase(*milk, env().ledgerScope());
    endTurn();
    EXPECT_EQ(first->spentAmount(), Decimal(100));
    EXPECT_EQ(second->spentAmount(), Decimal());
    // 1000 less the purchase of 100; the row picks up a charge made outside the list's own
    // methods.
    EXPECT_EQ(vm.budgets()->row(0).remainingText, "900\u00A0₽");

    // Editing the second by its identity changes the second alone.
    AddBudgetViewModel *editor = open(vm, second->identity());
    EXPECT_EQ(editor->amountText(), "2000");
    editor->setAmountText(QStringLiteral("2500"));
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(second->totalAmount(), Decimal(2500));
    EXPECT_EQ(first->totalAmount(), Decimal(1000));
    // Deleting by identity leaves the first budget, although the titles are equal.
    vm.deleteBudget(second->identity());
    endTurn();
    ASSERT_EQ(vm.budgets()->count(), 1);
    EXPECT_EQ(vm.budgets()->row(0).key, first->identity());
}

TEST_P(BudgetsViewModelTest, RowsFollowTheStoreAndMidnight)
{
    // Today is its last day, so the daily limit equals all that remains: 1000 less 400 is 600.
    FlexibleBudget *b = budget("Продукты", "Еда", 1000, 0, -9, 0);
    BudgetsViewModel vm(env());
    QAbstractItemModelTester tester(vm.budgets(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(vm.budgets()->row(0).isCurrent);
    b->setSpentAmount(400);
    endTurn();
    EXPECT_EQ(vm.budgets()->row(0).dailyLimitText, "600\u00A0₽/день");
    // One minute past midnight the budget is over. No stored record has changed, so the rows are
    // brought up to date by recompute() and not by the store.
    clock.set(cal.date(2025, 3, 11, 0, 1));
    vm.recompute();
    EXPECT_FALSE(vm.budgets()->row(0).isCurrent);
    EXPECT_EQ(vm.budgets()->row(0).dailyLimitText, "");
    EXPECT_EQ(vm.editor(), nullptr);
    // An identity that no budget has opens no editor, so callers of editBudget() must be ready for
    // a null editor().
    vm.editBudget(QStringLiteral("FlexibleBudget/00000000000000000000000000000000"));
    EXPECT_EQ(vm.editor(), nullptr);
}

// Row figures and durations depend on where midnight falls, so every test is repeated in each
// zone.
INSTANTIATE_TEST_SUITE_P(Zones, BudgetsViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
