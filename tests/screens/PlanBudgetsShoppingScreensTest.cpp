/*
 * Plays through the budgets and shopping sections of the plan tab, and the home screen that
 * reflects them, over a store emptied before each test. The base fixture shows a view, reaches a
 * section through its chip and offers builders that insert budgets and items dated relative to
 * today. Tests then act by taps and typing, end the turn, and compare the texts on the screen with
 * the section's view-model and the stored objects. The newcomer's story runs in the light scheme
 * alone, the section tests in both. A QML warning gathered during a test fails it in TearDown.
 */
#include "finance/plan/budgets/AddBudgetViewModel.h"
#include "finance/plan/shopping/AddShoppingItemViewModel.h"
#include "finance/plan/budgets/BudgetsModel.h"
#include "finance/plan/budgets/BudgetsViewModel.h"
#include "finance/plan/shopping/ShoppingItemsModel.h"
#include "finance/plan/shopping/ShoppingViewModel.h"
#include "model/FlexibleBudget.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/categories/CustomCategories.h"
#include "ui/theme/Theme.h"
#include "model/settings/FinanceSettings.h"

#include <QQuickItem>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The budgets and shopping sections of the plan tab in the screen harness, over a store of
/// their own, with the app's clock and calendar.
class PlanScreensBase : public ::testing::Test {
protected:
    // Light unless a derived fixture says otherwise. SetUp calls it after construction is
    // finished, so the override of the parameterised fixture is the one that runs.
    [[nodiscard]] virtual bool dark() const { return false; }
    void SetUp() override
    {
        // Drops the records that come with the harness, so the empty-list captions and the exact
        // counts in the tests hold.
        harness.store().replaceAll({});
        Theme::shared()->setDark(dark());
    }
    void TearDown() override
    {
        // The theme outlives the test, so it goes back to light; the turn ends before the warnings
        // are read so that those caused by the switch are counted.
        Theme::shared()->setDark(false);
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }
    QString scheme() const { return dark() ? QStringLiteral("dark-") : QString(); }

    // Replaces root, so a view-model reference taken from the earlier view must not be used after
    // this call. The store stays as it is, which lets a test carry its data from the plan tab to
    // the home screen.
    void show(const char *file)
    {
        root = harness.show(QString::fromLatin1(file));
        ASSERT_NE(root, nullptr) << harness.warningText();
        // Waits until the window is really on the screen, since the taps that follow need one that
        // takes input.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    /// The plan tab showing one section, as the user reaches it.
    void showSection(const char *section)
    {
        show("Finance/Plan/PlanView.qml");
        tapChip(section);
    }
    /// The view-model of the section the plan tab shows.
    template <class VM> VM &vm() const
    {
        // Follows the tab's current section item on each call, so VM must be the type that belongs
        // to the section shown. Nothing is checked for null here: call it after showSection() or
        // tapChip().
        return *ScreenHarness::objectProperty<VM>(ScreenHarness::objectProperty(root, "sectionItem"), "viewModel");
    }
    ModelContext &store() { return harness.store(); }

    [[nodiscard]] QDateTime now() const { return Clock::system().now(); }
    // Counts in calendar days from today: 0 is today, -2 the day before yesterday. The date is
    // moved first and its start taken afterwards, so a day of 23 or 25 hours at a clock change
    // doesn't shift the result as adding 24 hours would.
    [[nodiscard]] QDateTime day(int offset) const
    {
        const Calendar calendar = Calendar::system();
        return calendar.startOfDay(calendar.dateOf(now()).addDays(offset));
    }
    // The days first and last are offsets from today and both belong to the budget: -2 and 7 span
    // ten days, of which eight are left, counting today. The returned object is the stored one, so
    // a test can read later changes from it.
    FlexibleBudget *budget(const char *title, const char *category, int total, int spent, int first, int last)
    {
        return store().insert(FlexibleBudget::create({ .title = QString::fromUtf8(title), .totalAmount = total,
                                                       .spentAmount = spent, .startDate = day(first),
                                                       .endDate = day(last), .category = QString::fromUtf8(category) },
                                                     now()));
    }
    // A price of std::nullopt makes an item without that price. The total is stored as given and
    // not worked out from unit and quantity, so callers pass matching values, such as 2, 60 and
    // 120.
    ShoppingItem *item(const char *name, int quantity, std::optional<Decimal> unit, std::optional<Decimal> total,
                       const char *category = "Еда")
    {
        // A minute is added per item, so items get distinct creation times in the order of the
        // calls, and an order by time is the same on each run.
        created = created.addSecs(60);
        return store().insert(ShoppingItem::create({ .name = QString::fromUtf8(name), .quantity = quantity,
                                                     .unitPrice = unit, .totalPrice = total,
                                                     .budgetCategory = QString::fromUtf8(category) },
                                                   created));
    }

    /// Scrolls the chip row to a chip, as a finger would, and taps it.
    void tapChip(const char *section) const
    {
        QQuickItem *chip = harness.named(QStringLiteral("planChip-") + QString::fromLatin1(section));
        ASSERT_NE(chip, nullptr) << section;
        QQuickItem *row = harness.named(QStringLiteral("planChips"));
        // When the chips fit in the row, the difference is negative and the limit becomes 0;
        // std::clamp also needs its upper bound not to be below the lower. With 500 of content in
        // a row of 390 the limit is 110, so a chip at 200 scrolls the row to 110.
        const qreal maxX = std::max(0.0, row->property("contentWidth").toReal() - row->width());
        row->setProperty("contentX", std::clamp(chip->x(), 0.0, maxX));
        // The row must have come to rest first, as the tap goes to where the chip is on the
        // screen.
        harness.settle();
        harness.tap(chip);
        harness.settle();
    }

    // Mutable so that const helpers such as tapChip() and vm() can still work the window.
    mutable ScreenHarness harness;
    QQuickItem *root = nullptr;
    // Time of the item created last. It starts a day back, so the minutes that item() adds keep
    // the items in the past.
    QDateTime created = QDateTime::currentDateTimeUtc().addDays(-1);
};

/// Both sections in the light and in the dark scheme.
class PlanSectionsScreenTest : public PlanScreensBase, public ::testing::WithParamInterface<bool> {
protected:
    [[nodiscard]] bool dark() const override { return GetParam(); }
};

using PlanNewcomerTest = PlanScreensBase;

// A new user plans a budget, sees it on the home screen, buys something from the shopping
// list, sees the spending at home and takes the purchase back.
TEST_F(PlanNewcomerTest, AddsABudgetAndTicksAPurchaseSeenOnTheHomeScreen)
{
    show("Finance/Plan/PlanView.qml");
    tapChip("budgets");
    EXPECT_NE(harness.textItem(QStringLiteral("Нет бюджетов")), nullptr);
    harness.tap(harness.named(QStringLiteral("plusButton")));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("budgetSheet"), true));
    EXPECT_NE(harness.textItem(QStringLiteral("Новый бюджет")), nullptr);
    harness.typeInto(QStringLiteral("budgetTitleField"), QStringLiteral("Продукты"));
    // Typed with a space between the thousands, as people write it; the checks below show that it
    // is read as 1000.
    harness.typeInto(QStringLiteral("budgetAmountField"), QStringLiteral("1 000"));
    EXPECT_NE(harness.textItem(QStringLiteral("В день (сейчас)")), nullptr);
    // The dates are left as the sheet proposes them, ten days with today included, so 1000 / 10
    // gives 100 a day.
    EXPECT_NE(harness.textItem(QStringLiteral("100\u00A0₽")), nullptr);
    harness.tapText(QStringLiteral("Сохранить"));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("budgetSheet"), false));
    endTurn();
    EXPECT_NE(harness.textItem(QStringLiteral("Продукты")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("100\u00A0₽/день")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("10 дн.")), nullptr);
    harness.render(QStringLiteral("plan-newcomer-budget"));

    // The home screen is a new view over the same store, so what it lists must have been saved and
    // not merely kept by the plan tab.
    show("Finance/Home/HomeView.qml");
    EXPECT_NE(harness.textItem(QStringLiteral("Активные бюджеты")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Продукты")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Дальше 100\u00A0₽/день")), nullptr);

    show("Finance/Plan/PlanView.qml");
    tapChip("shopping");
    EXPECT_NE(harness.textItem(QStringLiteral("Список пуст")), nullptr);
    harness.tap(harness.named(QStringLiteral("plusButton")));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("shoppingItemSheet"), true));
    harness.typeInto(QStringLiteral("itemNameField"), QStringLiteral("Молоко"));
    harness.typeInto(QStringLiteral("unitPriceField"), QStringLiteral("120"));
    // The total was never typed: it is filled in from the unit price, 1 × 120.
    EXPECT_EQ(harness.named(QStringLiteral("totalPriceField"))->property("text").toString(), "120");
    harness.tapText(QStringLiteral("Сохранить"));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("shoppingItemSheet"), false));
    endTurn();
    EXPECT_NE(harness.textItem(QStringLiteral("≈ 120\u00A0₽")), nullptr);
    harness.tap(harness.named(QStringLiteral("tick-Молоко")));
    endTurn();
    EXPECT_NE(harness.textItem(QStringLiteral("Куплено")), nullptr);
    // The only item has moved to the bought group, so the heading of the empty group goes away.
    EXPECT_EQ(harness.textItem(QStringLiteral("Купить")), nullptr);
    harness.render(QStringLiteral("plan-newcomer-bought"));

    show("Finance/Home/HomeView.qml");
    EXPECT_NE(harness.textItem(QStringLiteral("Молоко")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Сегодня потрачено · 120\u00A0₽")), nullptr);
    // Ticking the item recorded a spending of 120 and charged it to the budget as well. Both
    // sheets were saved with the category they proposed.
    EXPECT_EQ(store().fetch<FlexibleBudget>().front()->spentAmount(), Decimal(120));

    show("Finance/Plan/PlanView.qml");
    tapChip("shopping");
    EXPECT_NE(harness.textItem(QStringLiteral("Куплено")), nullptr) << "today's purchase is still listed";
    // A second tap on the same tick takes the purchase back.
    harness.tap(harness.named(QStringLiteral("tick-Молоко")));
    endTurn();
    EXPECT_NE(harness.textItem(QStringLiteral("Купить")), nullptr);
    EXPECT_EQ(harness.textItem(QStringLiteral("Куплено")), nullptr);

    show("Finance/Home/HomeView.qml");
    EXPECT_EQ(harness.textItem(QStringLiteral("Молоко")), nullptr);
    // The undo has to reach all that the tick changed: the spending record is gone and the
    // budget's spent amount is back at zero. If one of them stayed, the home screen and the budget
    // would disagree.
    EXPECT_TRUE(store().fetch<SpendingRecord>().empty());
    EXPECT_EQ(store().fetch<FlexibleBudget>().front()->spentAmount(), Decimal());
}

TEST_P(PlanSectionsScreenTest, BudgetsListAndEditor)
{
    showSection("budgets");
    EXPECT_NE(harness.textItem(QStringLiteral("Нет бюджетов")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Например: 10\u00A0000\u00A0₽ на еду на 10 дней")), nullptr);
    harness.render(scheme() + QStringLiteral("plan-budgets-empty"));

    // One budget under way, one overspent on its last day, and one that starts in ten days.
    budget("Продукты", "Еда", 10000, 2500, -2, 7);
    // Keeps the identity and not the pointer, because this budget is deleted below and the lookup
    // by identity must then find nothing.
    const QString cafe = budget("Кафе", "Развлечения", 10000, 12000, -5, 0)->identity();
    budget("Отпуск", "Другое", 30000, 0, 10, 20);
    endTurn();
    auto &budgets = vm<BudgetsViewModel>();
    ASSERT_EQ(budgets.budgets()->count(), 3);
    EXPECT_EQ(harness.textItem(QStringLiteral("Нет бюджетов")), nullptr);
    // Кафе has spent 12000 of 10000; its daily amount stops at 0 instead of showing −2000.
    EXPECT_NE(harness.textItem(QStringLiteral("0\u00A0₽/день")), nullptr);
    // Кафе ends today, and today still counts as a day left. The others have more: Продукты has
    // eight.
    EXPECT_NE(harness.textItem(QStringLiteral("1 дн.")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Завершён")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Потрачено 12\u00A0000\u00A0₽")), nullptr);
    harness.render(scheme() + QStringLiteral("plan-budgets"));

    harness.tap(harness.named(QStringLiteral("plusButton")));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("budgetSheet"), true));
    EXPECT_NE(harness.textItem(QStringLiteral("Новый бюджет")), nullptr);
    EXPECT_EQ(budgets.editor()->title(), "Еда на неделю");
    harness.render(scheme() + QStringLiteral("plan-budget-new"));
    // Closes the sheet from the view-model without saving, so the count of budgets must not grow.
    budgets.closeEditor();
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("budgetSheet"), false));

    harness.tap(harness.named(QStringLiteral("budget-Кафе")));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("budgetSheet"), true));
    ASSERT_NE(budgets.editor(), nullptr);
    // The field gets the bare digits to edit, while the list shows amounts with grouped thousands.
    EXPECT_EQ(budgets.editor()->amountText(), "10000");
    EXPECT_NE(harness.textItem(QStringLiteral("Изменить бюджет")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Уже потрачено")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Удалить бюджет")), nullptr);
    harness.render(scheme() + QStringLiteral("plan-budget-edit"));
    harness.tapText(QStringLiteral("Удалить бюджет"));
    // The sheet's button merely opens a question; the budget is deleted by the shorter "Удалить"
    // in that dialog.
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Удалить бюджет?")) != nullptr; }));
    harness.render(scheme() + QStringLiteral("plan-budget-delete"));
    harness.tapText(QStringLiteral("Удалить"));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("budgetSheet"), false));
    endTurn();
    EXPECT_EQ(store().find<FlexibleBudget>(cafe), nullptr);
    // Three less the deleted one, which also shows that the new budget closed earlier was not
    // stored.
    EXPECT_EQ(budgets.budgets()->count(), 2);
}

// With a long own category chosen, "Категория" keeps its word whole beside it, and the
// editor's title "Изменить бюджет" stands whole between the bar's buttons.
TEST_P(PlanSectionsScreenTest, BudgetEditorKeepsItsCaptionsWholeBesideALongOwnCategory)
{
    const char *own = "Подарки коллегам и друзьям на праздники";
    // Registers the category as a budget one before the section opens, so the editor meets it as
    // one of the user's own.
    customcategories::add(harness.settings(), QString::fromUtf8(own), CustomCategoryKind::budget);
    showSection("budgets");
    budget("Праздники", own, 20000, 0, -2, 7);
    endTurn();
    harness.tap(harness.named(QStringLiteral("budget-Праздники")));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("budgetSheet"), true));
    for (const char *caption : { "Категория", "Изменить бюджет" }) {
        QQuickItem *item = harness.textItem(QString::fromUtf8(caption));
        ASSERT_NE(item, nullptr) << caption;
        // Two checks because a caption can give way in two ways: wrapping raises the line count,
        // and eliding leaves a single line but marks the text truncated.
        EXPECT_EQ(item->property("lineCount").toInt(), 1) << caption;
        EXPECT_FALSE(item->property("truncated").toBool()) << caption;
    }
    harness.render(scheme() + QStringLiteral("plan-budget-edit-own-category"));
    vm<BudgetsViewModel>().closeEditor();
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("budgetSheet"), false));
}

// A budget whose category is none of the budgets' ("Дом", written elsewhere) opens with
// that category shown in the picker, and its menu marks it; saved unchanged it keeps it.
TEST_P(PlanSectionsScreenTest, BudgetEditorShowsAStoredCategoryFromElsewhere)
{
    showSection("budgets");
    FlexibleBudget *home = budget("Ремонт", "Дом", 30000, 0, -2, 7);
    endTurn();
    harness.tap(harness.named(QStringLiteral("budget-Ремонт")));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("budgetSheet"), true));
    QQuickItem *picker = harness.named(QStringLiteral("categoryPicker"));
    ASSERT_NE(picker, nullptr);
    // The property and the drawn text are checked apart: the picker may hold the right value and
    // still paint nothing.
    EXPECT_EQ(picker->property("displayText").toString(), "Дом");
    EXPECT_NE(harness.textItem(QStringLiteral("Дом")), nullptr) << "the picker shows no category";
    harness.render(scheme() + QStringLiteral("plan-budget-stored-category"));
    harness.tap(picker);
    // "Транспорт" is another entry of the menu, so its text appears once the menu is open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Транспорт")) != nullptr; }));
    // The marked row has to be that of the stored category, not the first of the list.
    EXPECT_EQ(picker->property("highlightedIndex").toInt(), picker->property("currentIndex").toInt());
    harness.render(scheme() + QStringLiteral("plan-budget-stored-category-menu"));
    // Escape is meant for the menu alone; the check for an editor below fails if it closed the
    // sheet too.
    QTest::keyClick(picker->window(), Qt::Key_Escape);
    harness.settle();
    auto &budgets = vm<BudgetsViewModel>();
    ASSERT_NE(budgets.editor(), nullptr);
    // Opening the sheet and looking into the menu must not count as an edit, or a category from
    // elsewhere would be swapped for a listed one without the user's doing.
    EXPECT_FALSE(budgets.editor()->hasChanges());
    ASSERT_TRUE(budgets.editor()->save());
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("budgetSheet"), false));
    EXPECT_EQ(home->category(), "Дом");
}

TEST_P(PlanSectionsScreenTest, ShoppingListAndEditor)
{
    showSection("shopping");
    EXPECT_NE(harness.textItem(QStringLiteral("Список пуст")), nullptr);
    harness.render(scheme() + QStringLiteral("plan-shopping-empty"));

    // Milk is 2 × 60 = 120, bread has no price at all, and soap is 3 × 40 = 120 in another
    // category.
    ShoppingItem *milk = item("Молоко", 2, Decimal(60), Decimal(120));
    item("Хлеб", 1, std::nullopt, std::nullopt);
    ShoppingItem *soap = item("Мыло", 3, Decimal(40), Decimal(120), "Быт");
    endTurn();
    auto &shopping = vm<ShoppingViewModel>();
    harness.tap(harness.named(QStringLiteral("tick-Мыло")));
    endTurn();
    EXPECT_TRUE(soap->isPurchased());
    // The estimate covers what is still to buy: soap is ticked and bread has no price, which
    // leaves milk's 120. With soap counted it would be 240.
    EXPECT_NE(harness.textItem(QStringLiteral("≈ 120\u00A0₽")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Купить")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Куплено")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("×2")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("60\u00A0₽ за шт.")), nullptr);
    harness.render(scheme() + QStringLiteral("plan-shopping"));

    // With this setting on, a tick asks first. The soap above was ticked without a question, as
    // the setting was still off.
    harness.settings().finance().setConfirmShoppingCheck(true);
    harness.tap(harness.named(QStringLiteral("tick-Молоко")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Молоко — 120\u00A0₽")) != nullptr; }));
    EXPECT_NE(harness.textItem(QStringLiteral("Отметить как купленное?")), nullptr);
    harness.render(scheme() + QStringLiteral("plan-shopping-confirm"));
    harness.tapText(QStringLiteral("Отмена"));
    endTurn();
    EXPECT_FALSE(shopping.confirmationOpen());
    // Cancelling must leave the stored item as it was, not just close the question.
    EXPECT_FALSE(milk->isPurchased());
    harness.settings().finance().setConfirmShoppingCheck(false);

    harness.tap(harness.named(QStringLiteral("item-Молоко")));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("shoppingItemSheet"), true));
    ASSERT_NE(shopping.editor(), nullptr);
    EXPECT_EQ(shopping.editor()->name(), "Молоко");
    // The caption carries the item's quantity, here 2.
    EXPECT_NE(harness.textItem(QStringLiteral("За всё (2 шт.)")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Удалить товар")), nullptr);
    harness.render(scheme() + QStringLiteral("plan-shopping-item-edit"));
    shopping.editor()->cancel();
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("shoppingItemSheet"), false));

    harness.tap(harness.named(QStringLiteral("plusButton")));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("shoppingItemSheet"), true));
    EXPECT_NE(harness.textItem(QStringLiteral("Новая покупка")), nullptr);
    // One piece: the total's example is that of one piece.
    EXPECT_EQ(harness.named(QStringLiteral("unitPriceField"))->property("placeholderText").toString(), "90");
    EXPECT_EQ(harness.named(QStringLiteral("totalPriceField"))->property("placeholderText").toString(), "90");
    harness.render(scheme() + QStringLiteral("plan-shopping-item-new"));
    shopping.closeEditor();
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("shoppingItemSheet"), false));

    // Soap is the one bought item, so hiding purchased ones takes the whole group and its heading
    // away while the view stays open.
    harness.settings().finance().setHidePurchasedItems(true);
    endTurn();
    EXPECT_EQ(harness.textItem(QStringLiteral("Куплено")), nullptr);
    harness.settings().finance().setHidePurchasedItems(false);
}

// Instantiates the section tests alone; PlanNewcomerTest is the plain base fixture and takes no
// parameter.
INSTANTIATE_TEST_SUITE_P(Schemes, PlanSectionsScreenTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

} // namespace
} // namespace tarvelo::test
