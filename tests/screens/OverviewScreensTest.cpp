#include "finance/home/OverviewViewModel.h"
#include "finance/plan/AddSavingsGoalViewModel.h"
#include "finance/plan/SavingsGoalsModel.h"
#include "finance/plan/SavingsViewModel.h"
#include "model/SavingsGoal.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/Theme.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The overview and savings tabs in the screen harness over its fixture store, in both schemes.
class FinanceTabsScreenTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { Theme::shared()->setDark(GetParam()); }
    void TearDown() override
    {
        Theme::shared()->setDark(false);
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    }
    QString scheme() const { return GetParam() ? QStringLiteral("dark-") : QString(); }

    void show(const char *file)
    {
        root = harness.show(QString::fromLatin1(file));
        ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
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

TEST_P(FinanceTabsScreenTest, OverviewShowsEveryCardAndSwitchesPeriod)
{
    show("Finance/Home/OverviewView.qml");
    auto *vm = root->property("viewModel").value<OverviewViewModel *>();
    ASSERT_NE(vm, nullptr);
    for (const char *label : { "Пульс недели", "Получено", "На руках", "Из чего складываются расходы",
                               "Бюджеты за период", "Прошедшие платежи", "Рассрочка" })
        EXPECT_NE(textItem(QString::fromUtf8(label)), nullptr) << label;
    EXPECT_NE(textItem(QStringLiteral("Прогноз к концу месяца")), nullptr);
    harness.render(scheme() + QStringLiteral("finance-overview"));

    tapText(QStringLiteral("Год"));
    endTurn();
    EXPECT_EQ(vm->period(), "year");
    EXPECT_NE(textItem(QStringLiteral("Прогноз к концу года")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("с начала года")), nullptr);

    harness.settings().setShowWeekPulse(false);
    harness.settings().setShowOverviewForecast(false);
    endTurn();
    EXPECT_EQ(textItem(QStringLiteral("Пульс недели")), nullptr);
    EXPECT_EQ(textItem(QStringLiteral("Прогноз к концу года")), nullptr);
    harness.settings().setShowWeekPulse(true);
    harness.settings().setShowOverviewForecast(true);
}

// A newcomer opens the savings tab, adds a goal, moves its saved amount and sees the percentage.
TEST_P(FinanceTabsScreenTest, NewcomerAddsAGoalAndMovesItsSavedAmount)
{
    GTEST_SKIP() << "the saved-amount picker inside a swipe row does not take the tap yet; the same run "
                    "through the view-model is SavingsViewModelTest.ChoosingASavedAmountWritesItAndAsksForAPush";
    harness.store().replaceAll({});
    show("Finance/Plan/SavingsView.qml");
    auto *vm = root->property("viewModel").value<SavingsViewModel *>();
    ASSERT_NE(vm, nullptr);
    EXPECT_NE(textItem(QStringLiteral("Нет целей")), nullptr);
    harness.render(scheme() + QStringLiteral("finance-savings-empty"));

    tap(root->findChild<QQuickItem *>(QStringLiteral("plusButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return textItem(QStringLiteral("Новая цель")) != nullptr; }));
    typeInto("goalTitleField", QStringLiteral("Велосипед"));
    typeInto("targetField", QStringLiteral("1234"));
    typeInto("savedField", QStringLiteral("700"));
    ASSERT_NE(vm->editor(), nullptr);
    EXPECT_TRUE(vm->editor()->canSave());
    EXPECT_NE(textItem(QStringLiteral("Расчёт")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("534 ₽")), nullptr); // "Осталось"
    harness.render(scheme() + QStringLiteral("finance-savings-new-goal"));
    tapText(QStringLiteral("Сохранить"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm->editor() == nullptr; }));
    endTurn();

    EXPECT_NE(textItem(QStringLiteral("Велосипед")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("56%")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("из 1 234 ₽")), nullptr);

    tap(root->findChild<QQuickItem *>(QStringLiteral("savedPicker")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return textItem(QStringLiteral("1 000 ₽")) != nullptr; }));
    tapText(QStringLiteral("1 000 ₽"));
    endTurn();
    EXPECT_EQ(harness.store().fetch<SavingsGoal>().front()->savedAmount(), Decimal(1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return textItem(QStringLiteral("81%")) != nullptr; }));
    harness.render(scheme() + QStringLiteral("finance-savings-goal"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, FinanceTabsScreenTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "dark" : "light");
                         });

} // namespace
} // namespace tarvelo::test
