#include "finance/plan/AddBudgetViewModel.h"
#include "finance/plan/AddShoppingItemViewModel.h"
#include "finance/plan/BudgetsModel.h"
#include "finance/plan/BudgetsViewModel.h"
#include "finance/plan/ShoppingItemsModel.h"
#include "finance/plan/ShoppingViewModel.h"
#include "model/FlexibleBudget.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/Theme.h"

#include <QGuiApplication>
#include <QKeyEvent>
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
    [[nodiscard]] virtual bool dark() const { return false; }
    void SetUp() override
    {
        harness.store().replaceAll({});
        Theme::shared()->setDark(dark());
    }
    void TearDown() override
    {
        Theme::shared()->setDark(false);
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    }
    QString scheme() const { return dark() ? QStringLiteral("dark-") : QString(); }

    void show(const char *file)
    {
        root = harness.show(QString::fromLatin1(file));
        ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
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
        auto *section = root->property("sectionItem").value<QQuickItem *>();
        return *section->property("viewModel").value<VM *>();
    }
    ModelContext &store() { return harness.store(); }

    /// The topmost visible text item showing exactly `text`, anywhere in the window (sheets and
    /// dialogs included), so a tap on it lands where a finger would.
    QQuickItem *textItem(const QString &text) const { return findText(root->window()->contentItem(), text); }
    static QQuickItem *findText(QQuickItem *item, const QString &text)
    {
        if (!item->isVisible())
            return nullptr;
        const QList<QQuickItem *> children = item->childItems();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            if (QQuickItem *found = findText(*child, text))
                return found;
        if (item->inherits("QQuickText") && item->property("text").toString() == text)
            return item;
        return nullptr;
    }
    void tap(QQuickItem *item) const
    {
        ASSERT_NE(item, nullptr);
        // Rows made since the last frame are placed only when a frame is drawn.
        (void)root->window()->grabWindow();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(root->window(), Qt::LeftButton, {}, centre.toPoint());
    }
    void tapText(const QString &text) const
    {
        QQuickItem *item = textItem(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tap(item);
    }
    void waitForSheet(const char *name, bool open) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QObject *s = root->findChild<QObject *>(QString::fromLatin1(name));
            return open ? s && s->property("opened").toBool() : !s;
        })) << name << (open ? " did not open" : " did not close");
    }

    [[nodiscard]] QDateTime now() const { return Clock::system().now(); }
    [[nodiscard]] QDateTime day(int offset) const
    {
        const Calendar calendar = Calendar::system();
        return calendar.startOfDay(calendar.dateOf(now()).addDays(offset));
    }
    FlexibleBudget *budget(const char *title, const char *category, int total, int spent, int first, int last)
    {
        return store().insert(FlexibleBudget::create({ .title = QString::fromUtf8(title), .totalAmount = total,
                                                       .spentAmount = spent, .startDate = day(first),
                                                       .endDate = day(last), .category = QString::fromUtf8(category) },
                                                     now()));
    }
    ShoppingItem *item(const char *name, int quantity, std::optional<Decimal> unit, std::optional<Decimal> total,
                       const char *category = "Еда")
    {
        created = created.addSecs(60);
        return store().insert(ShoppingItem::create({ .name = QString::fromUtf8(name), .quantity = quantity,
                                                     .unitPrice = unit, .totalPrice = total,
                                                     .budgetCategory = QString::fromUtf8(category) },
                                                   created));
    }

    /// By object name: in the object tree (sheets), else in the visual tree (rows and chips a
    /// Repeater or ListView made).
    QQuickItem *find(const char *name) const
    {
        const QString objectName = QString::fromUtf8(name);
        if (auto *item = root->findChild<QQuickItem *>(objectName))
            return item;
        return findItem(root->window()->contentItem(), objectName);
    }
    static QQuickItem *findItem(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findItem(child, name))
                return found;
        return nullptr;
    }
    /// Scrolls the chip row to a chip, as a finger would, and taps it.
    void tapChip(const char *section) const
    {
        QQuickItem *chip = find((QByteArray("planChip-") + section).constData());
        ASSERT_NE(chip, nullptr) << section;
        QQuickItem *row = find("planChips");
        const qreal maxX = std::max(0.0, row->property("contentWidth").toReal() - row->width());
        row->setProperty("contentX", std::clamp(chip->x(), 0.0, maxX));
        harness.settle();
        tap(chip);
        harness.settle();
    }
    void typeInto(const char *objectName, const QString &text) const
    {
        QQuickItem *field = find(objectName);
        ASSERT_NE(field, nullptr) << objectName;
        field->forceActiveFocus();
        QWindow *window = root->window();
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(window, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(window, &release);
        }
    }

    mutable ScreenHarness harness;
    QQuickItem *root = nullptr;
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
    EXPECT_NE(textItem(QStringLiteral("Нет бюджетов")), nullptr);
    tap(find("plusButton"));
    waitForSheet("budgetSheet", true);
    EXPECT_NE(textItem(QStringLiteral("Новый бюджет")), nullptr);
    typeInto("budgetTitleField", QStringLiteral("Продукты"));
    typeInto("budgetAmountField", QStringLiteral("1 000"));
    EXPECT_NE(textItem(QStringLiteral("В день (сейчас)")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("100 ₽")), nullptr);
    tapText(QStringLiteral("Сохранить"));
    waitForSheet("budgetSheet", false);
    endTurn();
    EXPECT_NE(textItem(QStringLiteral("Продукты")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("100 ₽/день")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("10 дн.")), nullptr);
    harness.render(QStringLiteral("plan-newcomer-budget"));

    show("Finance/Home/HomeView.qml");
    EXPECT_NE(textItem(QStringLiteral("Активные бюджеты")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Продукты")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("100 ₽/день")), nullptr);

    show("Finance/Plan/PlanView.qml");
    tapChip("shopping");
    EXPECT_NE(textItem(QStringLiteral("Список пуст")), nullptr);
    tap(find("plusButton"));
    waitForSheet("shoppingItemSheet", true);
    typeInto("itemNameField", QStringLiteral("Молоко"));
    typeInto("unitPriceField", QStringLiteral("120"));
    EXPECT_EQ(find("totalPriceField")->property("text").toString(), "120");
    tapText(QStringLiteral("Сохранить"));
    waitForSheet("shoppingItemSheet", false);
    endTurn();
    EXPECT_NE(textItem(QStringLiteral("≈ 120 ₽")), nullptr);
    tap(find("tick-Молоко"));
    endTurn();
    EXPECT_NE(textItem(QStringLiteral("Куплено")), nullptr);
    EXPECT_EQ(textItem(QStringLiteral("Купить")), nullptr);
    harness.render(QStringLiteral("plan-newcomer-bought"));

    show("Finance/Home/HomeView.qml");
    EXPECT_NE(textItem(QStringLiteral("Молоко")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Сегодня потрачено · 120 ₽")), nullptr);
    EXPECT_EQ(store().fetch<FlexibleBudget>().front()->spentAmount(), Decimal(120));

    show("Finance/Plan/PlanView.qml");
    tapChip("shopping");
    EXPECT_NE(textItem(QStringLiteral("Куплено")), nullptr) << "today's purchase is still listed";
    tap(find("tick-Молоко"));
    endTurn();
    EXPECT_NE(textItem(QStringLiteral("Купить")), nullptr);
    EXPECT_EQ(textItem(QStringLiteral("Куплено")), nullptr);

    show("Finance/Home/HomeView.qml");
    EXPECT_EQ(textItem(QStringLiteral("Молоко")), nullptr);
    EXPECT_TRUE(store().fetch<SpendingRecord>().empty());
    EXPECT_EQ(store().fetch<FlexibleBudget>().front()->spentAmount(), Decimal());
}

TEST_P(PlanSectionsScreenTest, BudgetsListAndEditor)
{
    showSection("budgets");
    EXPECT_NE(textItem(QStringLiteral("Нет бюджетов")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Например: 10 000 ₽ на еду на 10 дней")), nullptr);
    harness.render(scheme() + QStringLiteral("plan-budgets-empty"));

    budget("Продукты", "Еда", 10000, 2500, -2, 7);
    const QString cafe = budget("Кафе", "Развлечения", 10000, 12000, -5, 0)->identity();
    budget("Отпуск", "Другое", 30000, 0, 10, 20);
    endTurn();
    auto &budgets = vm<BudgetsViewModel>();
    ASSERT_EQ(budgets.budgets()->count(), 3);
    EXPECT_EQ(textItem(QStringLiteral("Нет бюджетов")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("0 ₽/день")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("1 дн.")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Завершён")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Потрачено 12 000 ₽")), nullptr);
    harness.render(scheme() + QStringLiteral("plan-budgets"));

    tap(find("plusButton"));
    waitForSheet("budgetSheet", true);
    EXPECT_NE(textItem(QStringLiteral("Новый бюджет")), nullptr);
    EXPECT_EQ(budgets.editor()->title(), "Еда на неделю");
    harness.render(scheme() + QStringLiteral("plan-budget-new"));
    budgets.closeEditor();
    waitForSheet("budgetSheet", false);

    tap(find("budget-Кафе"));
    waitForSheet("budgetSheet", true);
    ASSERT_NE(budgets.editor(), nullptr);
    EXPECT_EQ(budgets.editor()->amountText(), "10000");
    EXPECT_NE(textItem(QStringLiteral("Изменить бюджет")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Уже потрачено")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Удалить бюджет")), nullptr);
    harness.render(scheme() + QStringLiteral("plan-budget-edit"));
    tapText(QStringLiteral("Удалить бюджет"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return textItem(QStringLiteral("Удалить бюджет?")) != nullptr; }));
    harness.render(scheme() + QStringLiteral("plan-budget-delete"));
    tapText(QStringLiteral("Удалить"));
    waitForSheet("budgetSheet", false);
    endTurn();
    EXPECT_EQ(store().find<FlexibleBudget>(cafe), nullptr);
    EXPECT_EQ(budgets.budgets()->count(), 2);
}

TEST_P(PlanSectionsScreenTest, ShoppingListAndEditor)
{
    showSection("shopping");
    EXPECT_NE(textItem(QStringLiteral("Список пуст")), nullptr);
    harness.render(scheme() + QStringLiteral("plan-shopping-empty"));

    ShoppingItem *milk = item("Молоко", 2, Decimal(60), Decimal(120));
    item("Хлеб", 1, std::nullopt, std::nullopt);
    ShoppingItem *soap = item("Мыло", 3, Decimal(40), Decimal(120), "Быт");
    endTurn();
    auto &shopping = vm<ShoppingViewModel>();
    tap(find("tick-Мыло"));
    endTurn();
    EXPECT_TRUE(soap->isPurchased());
    EXPECT_NE(textItem(QStringLiteral("≈ 120 ₽")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Купить")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Куплено")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("×2")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("60 ₽ за шт.")), nullptr);
    harness.render(scheme() + QStringLiteral("plan-shopping"));

    harness.settings().setConfirmShoppingCheck(true);
    tap(find("tick-Молоко"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return textItem(QStringLiteral("Молоко — 120 ₽")) != nullptr; }));
    EXPECT_NE(textItem(QStringLiteral("Отметить как купленное?")), nullptr);
    harness.render(scheme() + QStringLiteral("plan-shopping-confirm"));
    tapText(QStringLiteral("Отмена"));
    endTurn();
    EXPECT_FALSE(shopping.confirmationOpen());
    EXPECT_FALSE(milk->isPurchased());
    harness.settings().setConfirmShoppingCheck(false);

    tap(find("item-Молоко"));
    waitForSheet("shoppingItemSheet", true);
    ASSERT_NE(shopping.editor(), nullptr);
    EXPECT_EQ(shopping.editor()->name(), "Молоко");
    EXPECT_NE(textItem(QStringLiteral("За всё (2 шт.)")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Удалить товар")), nullptr);
    harness.render(scheme() + QStringLiteral("plan-shopping-item-edit"));
    shopping.editor()->cancel();
    waitForSheet("shoppingItemSheet", false);

    tap(find("plusButton"));
    waitForSheet("shoppingItemSheet", true);
    EXPECT_NE(textItem(QStringLiteral("Новая покупка")), nullptr);
    harness.render(scheme() + QStringLiteral("plan-shopping-item-new"));
    shopping.closeEditor();
    waitForSheet("shoppingItemSheet", false);

    harness.settings().setHidePurchasedItems(true);
    endTurn();
    EXPECT_EQ(textItem(QStringLiteral("Куплено")), nullptr);
    harness.settings().setHidePurchasedItems(false);
}

INSTANTIATE_TEST_SUITE_P(Schemes, PlanSectionsScreenTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

} // namespace
} // namespace tarvelo::test
