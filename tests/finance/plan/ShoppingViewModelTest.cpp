/*
 * Checks the shopping list and its item editor against a real store, with the fixture's clock,
 * settings and push counter. A tick is followed through all it touches: the item moves between the
 * two sections and gets a purchase moment, a priced item gets one spending record, and the budget
 * of its category grows by the total. Unticking, deleting and editing must take the same chain
 * back or redo it. Actions go through the view model or its editor, and endTurn() lets the
 * sections, dialogs and editors catch up before they are checked.
 */
#include "finance/plan/shopping/AddShoppingItemViewModel.h"
#include "finance/plan/shopping/ShoppingItemsModel.h"
#include "finance/plan/shopping/ShoppingViewModel.h"

#include "finance/home/HomeFixture.h"
#include "model/RussianWords.h"
#include "model/settings/FinanceSettings.h"
#include "model/ShoppingItem.h"
#include "model/SpendingLedger.h"

#include <QAbstractItemModelTester>

namespace tarvelo::test {
namespace {

// Two aliases of this class give the list tests and the editor tests their own suite names while
// they share these helpers.
class ShoppingFixture : public HomeFixture {
protected:
    // Prices are stored as given and not derived from each other, so a test can leave either out
    // or make them disagree. The default category is the one the budgets in these tests cover.
    ShoppingItem *item(const QString &name, int quantity, std::optional<Decimal> unit, std::optional<Decimal> total,
                       const QString &category = QStringLiteral("Еда"))
    {
        return store->insert(ShoppingItem::create({ .name = name, .quantity = quantity, .unitPrice = unit,
                                                    .totalPrice = total, .budgetCategory = category },
                                                  created()));
    }
    // Fetches anew on each call, so a result reflects the store at that moment; keep no earlier
    // result across a tick or a delete.
    [[nodiscard]] std::vector<SpendingRecord *> records() const { return store->fetch<SpendingRecord>(); }
    static QStringList names(const ShoppingItemsModel &model)
    {
        QStringList out;
        for (const ShoppingRow &row : model.rows())
            out << row.name;
        return out;
    }
    // Follows the fixture's clock, so the expected text changes after clock.set().
    [[nodiscard]] QString todayText() const { return RussianWords::longDate(cal.dateOf(now())); }
};

using ShoppingViewModelTest = ShoppingFixture;

TEST_P(ShoppingViewModelTest, AnEmptyListShowsNoSection)
{
    ShoppingViewModel vm(env());
    EXPECT_TRUE(vm.isEmpty());
    EXPECT_FALSE(vm.showsToBuy());
    EXPECT_FALSE(vm.showsBought());
    EXPECT_EQ(vm.labels().emptyTitle, "Список пуст");
    EXPECT_EQ(vm.labels().emptyDescription, "Добавь продукты, которые нужно купить");
}

TEST_P(ShoppingViewModelTest, RowsAndTheEstimate)
{
    ShoppingItem *milk = item("Молоко", 2, Decimal(60), Decimal(120));
    ShoppingItem *bread = item("Хлеб", 1, {}, {}, QStringLiteral("Быт"));
    ShoppingItem *salt = item("Соль", 1, Decimal(40), Decimal(40));
    ShoppingViewModel vm(env());
    // The testers watch both models from here on and abort the run if a change is signalled
    // inconsistently, which covers the move between sections caused by the tick further down.
    QAbstractItemModelTester toBuy(vm.toBuy(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester bought(vm.bought(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_FALSE(vm.isEmpty());
    EXPECT_TRUE(vm.showsToBuy());
    EXPECT_FALSE(vm.showsBought());
    EXPECT_EQ(names(*vm.toBuy()), QStringList({ "Соль", "Хлеб", "Молоко" })) << "newest first";
    // 120 + 40; the bread has no price and adds nothing.
    EXPECT_EQ(vm.estimateText(), "≈ 160\u00A0₽");

    const ShoppingRow *m = vm.toBuy()->find(milk->identity());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->quantityText, "×2");
    EXPECT_EQ(m->unitPriceText, "60\u00A0₽ за шт.");
    EXPECT_EQ(m->totalText, "120\u00A0₽");
    EXPECT_EQ(m->categoryText, "Еда");
    EXPECT_EQ(m->dateText, "");
    EXPECT_FALSE(m->isPurchased);
    const ShoppingRow *b = vm.toBuy()->find(bread->identity());
    EXPECT_EQ(b->quantityText, "");
    EXPECT_EQ(b->unitPriceText, "");
    EXPECT_EQ(b->totalText, "");
    EXPECT_EQ(b->categoryText, "Быт");
    const ShoppingRow *s = vm.toBuy()->find(salt->identity());
    EXPECT_EQ(s->quantityText, "") << "one piece shows no ×1";
    EXPECT_EQ(s->unitPriceText, "") << "nor a price per piece";
    EXPECT_EQ(s->totalText, "40\u00A0₽");

    // Set on the stored item directly and not through requestToggle(), so this also shows that the
    // view model follows store changes made elsewhere. The estimate falls from 160 to 120.
    salt->setIsPurchased(true);
    endTurn();
    EXPECT_EQ(vm.estimateText(), "≈ 120\u00A0₽") << "only what is still to buy";
}

TEST_P(ShoppingViewModelTest, TickAndUntickMoveTheItemAndItsOneRecord)
{
    FlexibleBudget *food = budget("Продукты", "Еда", 1000, 0, -1, 8);
    ShoppingItem *milk = item("Молоко", 2, Decimal(60), Decimal(120));
    ShoppingViewModel vm(env());
    // Without the confirmation setting the request ticks the item at once.
    vm.requestToggle(milk->identity());
    endTurn();
    EXPECT_FALSE(vm.confirmationOpen());
    EXPECT_FALSE(vm.showsToBuy());
    EXPECT_TRUE(vm.showsBought());
    ASSERT_EQ(vm.bought()->count(), 1);
    EXPECT_TRUE(vm.bought()->row(0).isPurchased);
    EXPECT_EQ(vm.bought()->row(0).dateText, todayText());
    // The item keeps the exact moment of purchase, while its record is compared with day(0), the
    // day's date.
    EXPECT_EQ(milk->purchasedAt(), now());
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front()->amount(), Decimal(120));
    EXPECT_EQ(records().front()->date(), day(0));
    EXPECT_EQ(food->spentAmount(), Decimal(120));
    // At least one request is asked for, not an exact number, because a tick changes the item, a
    // record and a budget.
    EXPECT_GE(push.requests, 1);

    // Reset so that the check below counts just what unticking asks for.
    push.requests = 0;
    vm.requestToggle(milk->identity());
    endTurn();
    EXPECT_TRUE(vm.showsToBuy());
    EXPECT_FALSE(vm.showsBought());
    EXPECT_EQ(vm.toBuy()->row(0).dateText, "");
    // Unticking has to undo the whole chain: purchase moment, record and budget. A record left
    // behind would be counted again at the next tick.
    EXPECT_FALSE(milk->purchasedAt());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(food->spentAmount(), Decimal());
    EXPECT_GE(push.requests, 1);
}

TEST_P(ShoppingViewModelTest, TheConfirmationAsksBeforeTickingOnly)
{
    settings.finance().setConfirmShoppingCheck(true);
    ShoppingItem *milk = item("Молоко", 2, Decimal(60), Decimal(120));
    ShoppingItem *bread = item("Хлеб", 1, {}, {});
    ShoppingViewModel vm(env());

    vm.requestToggle(milk->identity());
    EXPECT_TRUE(vm.confirmationOpen());
    EXPECT_EQ(vm.labels().confirmTitle, "Отметить как купленное?");
    EXPECT_EQ(vm.confirmationMessage(), "Молоко — 120\u00A0₽");
    vm.cancelConfirmation();
    // The turn is run to its end after the cancel, so a tick that was merely postponed would show
    // up in the checks below.
    endTurn();
    EXPECT_FALSE(vm.confirmationOpen());
    EXPECT_FALSE(milk->isPurchased());
    EXPECT_TRUE(records().empty());

    // An item without a total is still asked about; just the message is empty.
    vm.requestToggle(bread->identity());
    EXPECT_TRUE(vm.confirmationOpen());
    EXPECT_EQ(vm.confirmationMessage(), "") << "no total, no message";
    vm.cancelConfirmation();

    // The request marks the item as pending and confirmPurchase() carries it out; until then
    // neither the item nor the records change.
    vm.requestToggle(milk->identity());
    vm.confirmPurchase();
    endTurn();
    EXPECT_FALSE(vm.confirmationOpen());
    EXPECT_TRUE(milk->isPurchased());
    EXPECT_EQ(records().size(), 1u);

    vm.requestToggle(milk->identity()); // unticking asks nothing
    EXPECT_FALSE(vm.confirmationOpen());
    endTurn();
    EXPECT_FALSE(milk->isPurchased());
    EXPECT_TRUE(records().empty());
}

TEST_P(ShoppingViewModelTest, ConfirmingAnItemDeletedMeanwhileDoesNothing)
{
    settings.finance().setConfirmShoppingCheck(true);
    ShoppingItem *milk = item("Молоко", 1, {}, Decimal(120));
    const QString identity = milk->identity();
    ShoppingViewModel vm(env());
    vm.requestToggle(identity);
    ASSERT_TRUE(vm.confirmationOpen());
    // Removed behind the view model's back and with no endTurn() before the confirmation, so
    // confirmPurchase() meets an identity whose item no longer exists.
    store->remove(milk);
    push.requests = 0;
    vm.confirmPurchase();
    endTurn();
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(push.requests, 0);

    // Deleted while the confirmation is open: it closes with the next recompute.
    ShoppingItem *tea = item("Чай", 1, {}, Decimal(90));
    // Lets the new item reach the list before it is toggled.
    endTurn();
    vm.requestToggle(tea->identity());
    ASSERT_TRUE(vm.confirmationOpen());
    vm.deleteItem(tea->identity());
    endTurn();
    EXPECT_FALSE(vm.confirmationOpen());
}

TEST_P(ShoppingViewModelTest, AnItemBoughtYesterdayIsBackToBuyAndTickedAgainGetsANewRecord)
{
    ShoppingItem *milk = item("Молоко", 1, {}, Decimal(120));
    // One day before the 10 March that day(0) stands for in this fixture.
    clock.set(cal.date(2025, 3, 9, 19, 0));
    ShoppingViewModel vm(env());
    vm.requestToggle(milk->identity());
    endTurn();
    ASSERT_EQ(records().size(), 1u);

    // Just 13 hours after the purchase: the change of calendar day counts, not the passing of 24
    // hours.
    clock.set(cal.date(2025, 3, 10, 8, 0));
    // appeared() is what puts items bought on an earlier day back on the list; moving the clock
    // alone does not call it.
    vm.appeared();
    endTurn();
    EXPECT_FALSE(milk->isPurchased());
    EXPECT_TRUE(vm.showsToBuy());
    EXPECT_FALSE(vm.showsBought());
    EXPECT_EQ(records().size(), 1u) << "yesterday's spending stays";

    // Today's tick must write a record of its own. Finding and reusing yesterday's would lose one
    // of the two purchases.
    vm.requestToggle(milk->identity());
    endTurn();
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records().back()->date(), day(0));
    EXPECT_EQ(vm.bought()->row(0).dateText, todayText());
}

TEST_P(ShoppingViewModelTest, AnUnpricedTickStaysForItsDay)
{
    ShoppingItem *bread = item("Хлеб", 1, {}, {});
    ShoppingViewModel vm(env());
    vm.requestToggle(bread->identity());
    endTurn();
    // With no price there is no record, so the purchase day has to be kept on the item itself. The
    // missing record must not be taken for a deleted one, which would untick the item.
    EXPECT_TRUE(records().empty());
    vm.appeared();
    endTurn();
    EXPECT_TRUE(bread->isPurchased()) << "the list comes on screen again the same day";
    EXPECT_TRUE(vm.showsBought());

    // Unticking clears the purchase day although there was no record to take back.
    vm.requestToggle(bread->identity());
    endTurn();
    EXPECT_FALSE(bread->isPurchased());
    EXPECT_FALSE(bread->purchasedAt());
    EXPECT_EQ(vm.toBuy()->row(0).dateText, "");

    // The tick happens while the clock still shows 10 March; the clock then moves to the next
    // morning before the list appears again.
    vm.requestToggle(bread->identity());
    clock.set(cal.date(2025, 3, 11, 7, 0));
    vm.appeared();
    endTurn();
    EXPECT_FALSE(bread->isPurchased()) << "the next day it is back on the list";
}

TEST_P(ShoppingViewModelTest, HidingBoughtItemsWithEverythingBought)
{
    ShoppingItem *milk = item("Молоко", 1, {}, Decimal(120));
    ShoppingItem *bread = item("Хлеб", 1, {}, {});
    ShoppingViewModel vm(env());
    vm.requestToggle(milk->identity());
    vm.requestToggle(bread->identity());
    endTurn();
    EXPECT_TRUE(vm.showsBought());
    // Hiding affects the section and not the items, which is why isEmpty() must stay false: the
    // list has content, it is just not shown.
    settings.finance().setHidePurchasedItems(true);
    endTurn();
    EXPECT_FALSE(vm.showsToBuy());
    EXPECT_FALSE(vm.showsBought());
    EXPECT_FALSE(vm.isEmpty()) << "no empty state either";
    settings.finance().setHidePurchasedItems(false);
    endTurn();
    EXPECT_TRUE(vm.showsBought());
    EXPECT_EQ(names(*vm.bought()), QStringList({ "Хлеб", "Молоко" })) << "newest created first";
}

TEST_P(ShoppingViewModelTest, BothDeletesPushAndABoughtItemRelievesItsBudget)
{
    FlexibleBudget *food = budget("Продукты", "Еда", 1000, 0, -1, 8);
    ShoppingItem *milk = item("Молоко", 1, {}, Decimal(120));
    ShoppingItem *bread = item("Хлеб", 1, {}, Decimal(50));
    // A second record under the same budget, which both deletes must leave alone. It is put in
    // without going through a purchase, and the budget is expected at 120 after the tick, not 270.
    SpendingRecord *other = spending("Кофе", 150, "Еда", true, QStringLiteral("budget:Продукты"), QStringLiteral("Еда"));
    ShoppingViewModel vm(env());
    vm.requestToggle(milk->identity());
    endTurn();
    ASSERT_EQ(food->spentAmount(), Decimal(120));

    push.requests = 0;
    // Deleting a bought item takes its record with it and gives the 120 back to the budget.
    vm.deleteItem(milk->identity());
    endTurn();
    EXPECT_EQ(food->spentAmount(), Decimal());
    EXPECT_EQ(records(), std::vector<SpendingRecord *>({ other }));
    EXPECT_GE(push.requests, 1);

    push.requests = 0;
    // This item was not bought, so there is no record or budget to change and exactly one push
    // request is expected.
    vm.deleteItem(bread->identity());
    endTurn();
    EXPECT_EQ(records(), std::vector<SpendingRecord *>({ other }));
    EXPECT_EQ(push.requests, 1);
    EXPECT_TRUE(vm.isEmpty());
}

TEST_P(ShoppingViewModelTest, ADeletedPurchaseRecordReturnsItsItem)
{
    ShoppingItem *milk = item("Молоко", 1, {}, Decimal(120));
    ShoppingViewModel vm(env());
    vm.requestToggle(milk->identity());
    endTurn();
    // The link works from the record's side too: deleting the spending through the ledger unticks
    // the item it came from.
    SpendingLedger::deleteSpending(*records().front(), env().ledgerScope());
    endTurn();
    EXPECT_TRUE(vm.showsToBuy());
    EXPECT_FALSE(vm.showsBought());
}

// ---- The item editor ----

using AddShoppingItemTest = ShoppingFixture;

TEST_P(AddShoppingItemTest, NewAndExistingEditorsOpenWithTheirValues)
{
    ShoppingViewModel vm(env());
    vm.newItem();
    AddShoppingItemViewModel *fresh = vm.editor();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->isEditing());
    EXPECT_EQ(fresh->navigationTitle(), "Новая покупка");
    EXPECT_EQ(fresh->quantity(), 1);
    EXPECT_EQ(fresh->category(), "Еда");
    EXPECT_EQ(fresh->unitPriceText(), "");
    EXPECT_EQ(fresh->totalPriceText(), "");
    EXPECT_EQ(fresh->totalPriceTitle(), "За всё (1 шт.)");
    EXPECT_EQ(fresh->presets(), QStringList({ "Еда", "Быт", "Другое" }));
    EXPECT_EQ(fresh->categoryKind(), "shopping");
    EXPECT_FALSE(fresh->canSave());

    // The stored total of 120.5 is not 3 x 40 = 120, so recalculating on opening would show. The
    // editor must display both prices as stored, with a decimal comma.
    ShoppingItem *milk = item("Молоко", 3, Decimal(40), dec("120.5"), QStringLiteral("Быт"));
    // Opens while the new-item editor is still there and takes its place, so the earlier pointer
    // is not used after this.
    vm.editItem(milk->identity());
    endTurn();
    AddShoppingItemViewModel *existing = vm.editor();
    ASSERT_NE(existing, nullptr);
    EXPECT_TRUE(existing->isEditing());
    EXPECT_EQ(existing->navigationTitle(), "Изменить");
    EXPECT_EQ(existing->name(), "Молоко");
    EXPECT_EQ(existing->quantity(), 3);
    EXPECT_EQ(existing->unitPriceText(), "40");
    EXPECT_EQ(existing->totalPriceText(), "120,5");
    EXPECT_EQ(existing->totalPriceTitle(), "За всё (3 шт.)");
    EXPECT_EQ(existing->category(), "Быт");
    // With the unit price as the starting point, a change of quantity right after opening
    // recalculates the total and leaves the unit price alone.
    EXPECT_EQ(existing->lastEdited(), AddShoppingItemViewModel::PriceField::unit);
}

// The total's prompt is an example for the pieces its title names: one piece's prompt times
// the quantity (it read 180 beside 90 for one piece).
TEST_P(AddShoppingItemTest, TheTotalsPromptFollowsTheQuantity)
{
    const struct {
        int quantity;
        const char *title;
        const char *prompt;
    } cases[] = {
        { 1, "За всё (1 шт.)", "90" },
        { 2, "За всё (2 шт.)", "180" },
        { 3, "За всё (3 шт.)", "270" },
        { 12, "За всё (12 шт.)", "1080" },
    };
    for (const auto &c : cases) {
        // An empty identity opens the editor for a new item.
        AddShoppingItemViewModel editor(env(), {});
        editor.editQuantity(c.quantity);
        EXPECT_EQ(editor.totalPriceTitle(), QString::fromUtf8(c.title));
        // The prompt is a plain number without a thousands separator: 12 x 90 reads 1080.
        EXPECT_EQ(editor.totalPricePrompt(), QString::fromUtf8(c.prompt)) << c.quantity << " pieces";
    }
}

/// One user edit of the price block.
struct Edit {
    // The kind decides which field is read: quantity edits use count and leave the text empty, the
    // other two use the text.
    enum Kind { unit, total, quantity } kind;
    const char *text;
    int count = 0;
};
// The edits are played in order on a fresh editor, and just the state after the last one is
// compared.
struct PriceCase {
    const char *name;
    std::vector<Edit> edits;
    const char *unit;
    const char *total;
    AddShoppingItemViewModel::PriceField last;
};
// Found by GoogleTest through the type's namespace; the case name then labels a failure in the
// trace.
void PrintTo(const PriceCase &c, std::ostream *os) { *os << c.name; }

TEST_P(AddShoppingItemTest, ThePriceFieldsFillEachOtherFromTheLastOneEdited)
{
    using F = AddShoppingItemViewModel::PriceField;
    // The field typed last drives the other. A total of 10 over 3 pieces shows 3,33 each, but the
    // total stays 10 and does not become 9,99. With 3,33 typed for 3 pieces the total is filled in
    // as 9,99; going to 4 pieces must give 4 x 3,33 = 13,32, because a filled-in field does not
    // count as edited. Quantities 0 and 1000 are refused, so the total remains 5 for one piece.
    const PriceCase cases[] = {
        { "2 x 60", { { Edit::quantity, "", 2 }, { Edit::unit, "60" } }, "60", "120", F::unit },
        { "total 180 over 2", { { Edit::quantity, "", 2 }, { Edit::total, "180" } }, "90", "180", F::total },
        { "total 10 over 3", { { Edit::quantity, "", 3 }, { Edit::total, "10" } }, "3,33", "10", F::total },
        { "quantity follows the unit", { { Edit::unit, "50" }, { Edit::quantity, "", 4 } }, "50", "200", F::unit },
        { "quantity follows the total", { { Edit::total, "100" }, { Edit::quantity, "", 4 } }, "25", "100", F::total },
        { "the last edited wins",
          { { Edit::unit, "60" }, { Edit::total, "90" }, { Edit::quantity, "", 3 } },
          "30",
          "90",
          F::total },
        { "a written total does not drive the unit back",
          { { Edit::quantity, "", 3 }, { Edit::unit, "3,33" }, { Edit::quantity, "", 4 } },
          "3,33",
          "13,32",
          F::unit },
        { "an emptied field clears nothing", { { Edit::unit, "60" }, { Edit::unit, "" } }, "", "60", F::unit },
        { "a lone comma clears nothing", { { Edit::total, "90" }, { Edit::total, "," } }, "90", ",", F::total },
        { "a quantity outside the menu is refused",
          { { Edit::unit, "5" }, { Edit::quantity, "", 0 }, { Edit::quantity, "", 1000 } },
          "5",
          "5",
          F::unit },
    };
    for (const PriceCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        AddShoppingItemViewModel editor(env(), {});
        for (const Edit &e : c.edits) {
            switch (e.kind) {
            case Edit::unit: editor.editUnitPrice(QString::fromUtf8(e.text)); break;
            case Edit::total: editor.editTotalPrice(QString::fromUtf8(e.text)); break;
            case Edit::quantity: editor.editQuantity(e.count); break;
            }
        }
        EXPECT_EQ(editor.unitPriceText(), QString::fromUtf8(c.unit));
        EXPECT_EQ(editor.totalPriceText(), QString::fromUtf8(c.total));
        EXPECT_EQ(editor.lastEdited(), c.last);
    }
}

TEST_P(AddShoppingItemTest, SavingANewItem)
{
    // The stored prices are optional because "no price" has to stay distinct from a price of zero.
    struct SaveCase {
        const char *name;
        int quantity;
        const char *unit; ///< typed, then the total emptied when `emptyTotal`
        bool emptyTotal;
        std::optional<Decimal> storedUnit;
        std::optional<Decimal> storedTotal;
    };
    // In the second row the total is emptied after the unit price was typed. For a new item,
    // saving derives it again as 4 x 50 = 200; an existing item behaves differently, as a later
    // test shows.
    const SaveCase cases[] = {
        { "2 x 60", 2, "60", false, Decimal(60), Decimal(120) },
        { "total emptied: derived again", 4, "50", true, Decimal(50), Decimal(200) },
        { "no prices", 1, "", false, std::nullopt, std::nullopt },
    };
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the item left by the previous row, since the size check below expects exactly
        // one.
        store->replaceAll({});
        push.requests = 0;
        ShoppingViewModel vm(env());
        vm.newItem();
        AddShoppingItemViewModel *editor = vm.editor();
        editor->setName(QStringLiteral("  Молоко\t"));
        editor->editQuantity(c.quantity);
        // An empty text means the field is not touched at all, which is not the same as editing it
        // to empty.
        if (*c.unit)
            editor->editUnitPrice(QString::fromUtf8(c.unit));
        if (c.emptyTotal)
            editor->editTotalPrice({});
        ASSERT_TRUE(editor->save());
        endTurn();
        EXPECT_EQ(vm.editor(), nullptr);
        const auto items = store->fetch<ShoppingItem>();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->name(), "Молоко");
        EXPECT_EQ(items[0]->quantity(), c.quantity);
        EXPECT_EQ(items[0]->unitPrice(), c.storedUnit);
        EXPECT_EQ(items[0]->totalPrice(), c.storedTotal);
        EXPECT_EQ(items[0]->budgetCategory(), "Еда");
        EXPECT_FALSE(items[0]->isPurchased());
        EXPECT_EQ(items[0]->createdAt(), now());
        EXPECT_EQ(push.requests, 1);
        if (!c.storedTotal) {
            EXPECT_EQ(vm.toBuy()->row(0).totalText, "") << "listed without amounts";
        }
    }
}

TEST_P(AddShoppingItemTest, ABlankNameCannotBeSaved)
{
    AddShoppingItemViewModel editor(env(), {});
    editor.setName(QStringLiteral(" \t "));
    // A valid price is given so that the blank name is the sole reason for the refusal.
    editor.editUnitPrice(QStringLiteral("60"));
    EXPECT_FALSE(editor.canSave());
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(store->fetch<ShoppingItem>().empty());
}

TEST_P(AddShoppingItemTest, AnExistingItemSavedWithTheTotalEmptiedHasNoTotal)
{
    ShoppingItem *milk = item("Молоко", 4, Decimal(50), Decimal(200));
    AddShoppingItemViewModel editor(env(), milk->identity());
    // On an existing item an emptied total is stored as no total. It is not derived again from 4 x
    // 50, and the unit price stays.
    editor.editTotalPrice({});
    editor.setCategory(QStringLiteral("Быт"));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(milk->unitPrice(), Decimal(50));
    EXPECT_FALSE(milk->totalPrice());
    EXPECT_EQ(milk->budgetCategory(), "Быт");
    // Checked without endTurn(), so save() must ask for the push within the call itself.
    EXPECT_EQ(push.requests, 1);
}

TEST_P(AddShoppingItemTest, EditingABoughtItemRecordsItsPurchaseAnewOnItsDay)
{
    FlexibleBudget *food = budget("Продукты", "Еда", 1000, 0, -1, 8);
    ShoppingItem *milk = item("Молоко", 2, Decimal(60), Decimal(120));
    ShoppingViewModel vm(env());
    clock.set(cal.date(2025, 3, 10, 9, 0));
    vm.requestToggle(milk->identity());
    endTurn();
    // Taken before the clock moves on to 18:00, so that it can be told apart from the time of the
    // edit.
    const QDateTime boughtAt = now();
    clock.set(cal.date(2025, 3, 10, 18, 0));

    vm.editItem(milk->identity());
    AddShoppingItemViewModel *editor = vm.editor();
    editor->editUnitPrice(QStringLiteral("70"));
    ASSERT_TRUE(editor->save());
    endTurn();
    ASSERT_EQ(records().size(), 1u);
    // 2 x 70. The old record of 120 is replaced and not added to: there is still one record, and
    // the budget stands at 140, not 260.
    EXPECT_EQ(records().front()->amount(), Decimal(140));
    EXPECT_EQ(records().front()->date(), day(0));
    EXPECT_EQ(food->spentAmount(), Decimal(140));
    EXPECT_TRUE(milk->isPurchased());
    EXPECT_EQ(milk->purchasedAt(), boughtAt) << "the purchase keeps its moment";
    EXPECT_EQ(vm.bought()->row(0).dateText, todayText());

    // Without a total the record goes and none is written; the tick and its day stay.
    vm.editItem(milk->identity());
    // Both price fields are emptied, so no amount is left from which a purchase could be recorded.
    vm.editor()->editTotalPrice({});
    vm.editor()->editUnitPrice({});
    ASSERT_TRUE(vm.editor()->save());
    endTurn();
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(food->spentAmount(), Decimal());
    EXPECT_TRUE(milk->isPurchased());
    EXPECT_EQ(milk->purchasedAt(), boughtAt);
}

TEST_P(AddShoppingItemTest, DeletingABoughtItemFromTheEditor)
{
    FlexibleBudget *food = budget("Продукты", "Еда", 1000, 0, -1, 8);
    ShoppingItem *milk = item("Молоко", 1, {}, Decimal(120));
    ShoppingViewModel vm(env());
    vm.requestToggle(milk->identity());
    endTurn();
    push.requests = 0;
    vm.editItem(milk->identity());
    // Deleting from the editor has to undo the purchase just as deleting from the list does, and
    // it closes the editor as well.
    vm.editor()->deleteItem();
    endTurn();
    EXPECT_EQ(vm.editor(), nullptr);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(food->spentAmount(), Decimal());
    EXPECT_TRUE(store->fetch<ShoppingItem>().empty());
    EXPECT_GE(push.requests, 1);
    EXPECT_TRUE(vm.isEmpty());
}

TEST_P(AddShoppingItemTest, AnEditorWhoseItemVanishedWritesNothingAndSaysSo)
{
    ShoppingItem *milk = item("Молоко", 1, {}, Decimal(120));
    ShoppingViewModel vm(env());
    vm.editItem(milk->identity());
    AddShoppingItemViewModel *editor = vm.editor();
    editor->setName(QStringLiteral("Кефир"));
    store->remove(milk);
    endTurn();
    // Saving fails instead of creating the item anew, and the editor stays open with its message,
    // so the typed text is not lost.
    EXPECT_FALSE(editor->save());
    endTurn();
    EXPECT_EQ(vm.editor(), editor);
    EXPECT_EQ(editor->goneText(), recordgone::text());
    EXPECT_TRUE(store->fetch<ShoppingItem>().empty()) << "no new item either";
    vm.closeEditor();
    endTurn();

    ShoppingItem *tea = item("Чай", 1, {}, Decimal(90));
    vm.editItem(tea->identity());
    editor = vm.editor();
    store->remove(tea);
    endTurn();
    // Deleting an item that is already gone has nothing left to do, so the editor simply closes
    // without a message.
    editor->deleteItem();
    endTurn();
    EXPECT_EQ(vm.editor(), nullptr);
    // The counter was not reset in this test, so this covers both halves: neither the failed save
    // nor the empty delete asked for a push.
    EXPECT_EQ(push.requests, 0);
}

// Each alias is a suite of its own to GoogleTest and needs its own instantiation; a TEST_P suite
// without one has no tests to run.
INSTANTIATE_TEST_SUITE_P(Zones, ShoppingViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());
INSTANTIATE_TEST_SUITE_P(Zones, AddShoppingItemTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
