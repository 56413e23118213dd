#include "finance/home/HomeViewModel.h"
#include "finance/home/RowsModel.h"
#include "finance/home/SpendTodayViewModel.h"
#include "model/FlexibleBudget.h"
#include "screens/HomeFixtureData.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The finance home screen in the screen harness over a store of its own fixture, with the
/// app's clock and calendar (the screen shows today as the machine sees it).
class HomeScreenTest : public ::testing::Test {
protected:
    void SetUp() override { harness.store().replaceAll({}); }
    void TearDown() override
    {
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    }

    void show()
    {
        root = harness.show(QStringLiteral("Finance/Home/HomeView.qml"));
        ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    HomeViewModel &vm() const { return *root->property("viewModel").value<HomeViewModel *>(); }
    ModelContext &store() { return harness.store(); }
    void render(const QString &name) { harness.render(name); }

    /// The visible text item showing exactly `text`, anywhere in the window (sheets included).
    QQuickItem *textItem(const QString &text) const { return findText(root->window()->contentItem(), text); }
    static QQuickItem *findText(QQuickItem *item, const QString &text)
    {
        if (!item->isVisible())
            return nullptr;
        if (item->inherits("QQuickText") && item->property("text").toString() == text)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findText(child, text))
                return found;
        return nullptr;
    }
    void tap(QQuickItem *item) const
    {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(root->window(), Qt::LeftButton, {}, centre.toPoint());
    }
    void tapText(const QString &text) const
    {
        QQuickItem *item = textItem(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        tap(item);
    }
    QObject *sheet() const { return root->findChild<QObject *>(QStringLiteral("spendSheet")); }
    void waitForSheet(bool open) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QObject *s = sheet();
            return open ? s && s->property("opened").toBool() : !s;
        })) << (open ? "sheet did not open" : "sheet did not close");
    }
    void typeInto(const char *objectName, const QString &text) const
    {
        auto *field = root->findChild<QQuickItem *>(QString::fromLatin1(objectName));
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

    ScreenHarness harness;
    QQuickItem *root = nullptr;
};

TEST_F(HomeScreenTest, ShowsEveryBlock)
{
    ASSERT_TRUE(loadHomeFixture(QStringLiteral("every-block.json"), store(), Calendar::system(), Clock::system().now()));
    show();
    EXPECT_EQ(vm().todayRecords()->count(), 6);
    EXPECT_EQ(vm().budgets()->count(), 2);
    EXPECT_EQ(vm().upcoming()->count(), 5);
    EXPECT_TRUE(vm().freeBalanceIsNegative());
    for (const char *word : { "из бюджета", "вне плана", "покупка", "календарь", "рассрочка", "накопление" })
        EXPECT_NE(textItem(QString::fromUtf8(word)), nullptr) << word;
    EXPECT_NE(textItem(QStringLiteral("Сумма по 2 активным бюджетам")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Ближайшие платежи")), nullptr);
    render(QStringLiteral("finance-home-every-block"));
    auto *flick = root->findChild<QObject *>(QStringLiteral("homeScroll"))->property("contentItem").value<QObject *>();
    ASSERT_NE(flick, nullptr);
    flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->property("height").toReal());
    EXPECT_NE(textItem(QStringLiteral("Свободно после обязательного")), nullptr);
    render(QStringLiteral("finance-home-every-block-end"));

    vm().editSpending(vm().todayRecords()->row(0).value(QStringLiteral("key")).toString());
    waitForSheet(true);
    EXPECT_NE(textItem(QStringLiteral("После траты")), nullptr);
    render(QStringLiteral("finance-spend-today-editing"));
}

TEST_F(HomeScreenTest, NewcomerRecordsEditsAndDeletesASpending)
{
    show();
    EXPECT_NE(textItem(QStringLiteral("Добавь бюджет в Плане или запиши трату")), nullptr);
    EXPECT_EQ(textItem(QStringLiteral("Активные бюджеты")), nullptr);

    // A budget made in the plan tab shows up at once.
    const Calendar calendar = Calendar::system();
    const QDate today = calendar.dateOf(Clock::system().now());
    store().insert(FlexibleBudget::create({ .title = QStringLiteral("Продукты"), .totalAmount = 1000,
                                           .spentAmount = 0, .startDate = calendar.startOfDay(today),
                                           .endDate = calendar.startOfDay(today.addDays(9)),
                                           .category = QStringLiteral("Еда") },
                                         Clock::system().now()));
    endTurn();
    EXPECT_EQ(vm().allowanceText(), "100 ₽");
    EXPECT_NE(textItem(QStringLiteral("Активные бюджеты")), nullptr);

    tap(root->findChild<QQuickItem *>(QStringLiteral("spendButton")));
    waitForSheet(true);
    EXPECT_NE(textItem(QStringLiteral("Потратил сегодня")), nullptr);
    typeInto("titleField", QStringLiteral("Кофе"));
    typeInto("amountField", QStringLiteral("150"));
    ASSERT_NE(vm().editor(), nullptr);
    EXPECT_EQ(vm().editor()->title(), "Кофе");
    EXPECT_TRUE(vm().editor()->canSave());
    EXPECT_NE(textItem(QStringLiteral("850 ₽")), nullptr); // "Останется в бюджете"
    render(QStringLiteral("finance-spend-today-new"));
    tapText(QStringLiteral("Записать"));
    waitForSheet(false);
    endTurn();

    EXPECT_NE(textItem(QStringLiteral("Кофе")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("из бюджета")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Сегодня потрачено · 150 ₽")), nullptr);
    EXPECT_EQ(vm().allowanceText(), "0 ₽"); // 85 a day left, 150 spent today
    EXPECT_NE(textItem(QStringLiteral("85 ₽/день")), nullptr);

    tapText(QStringLiteral("Кофе"));
    waitForSheet(true);
    EXPECT_NE(textItem(QStringLiteral("Изменить трату")), nullptr);
    typeInto("amountField", QStringLiteral("50"));
    tapText(QStringLiteral("Сохранить"));
    waitForSheet(false);
    endTurn();
    EXPECT_NE(textItem(QStringLiteral("Сегодня потрачено · 50 ₽")), nullptr);
    EXPECT_EQ(vm().allowanceText(), "45 ₽"); // 950 over 10 days, less 50

    tapText(QStringLiteral("Кофе"));
    waitForSheet(true);
    tapText(QStringLiteral("Удалить трату"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return textItem(QStringLiteral("Удалить")) != nullptr; }));
    tapText(QStringLiteral("Удалить"));
    waitForSheet(false);
    endTurn();
    EXPECT_EQ(textItem(QStringLiteral("Кофе")), nullptr);
    EXPECT_EQ(vm().todayRecords()->count(), 0);
    EXPECT_EQ(vm().allowanceText(), "100 ₽");
    EXPECT_EQ(store().fetch<FlexibleBudget>().front()->spentAmount(), Decimal(0));
}

} // namespace
} // namespace tarvelo::test
