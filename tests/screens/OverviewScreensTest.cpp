/*
 * Shows the overview and savings screens in a live QML scene, taps, types and drags on them as a
 * user would, then checks the texts on the screen against what the view-models, the settings and
 * the store hold. A test first puts the store in the state it needs, then shows a view, acts, and
 * ends the turn or waits for a condition before it looks at the outcome of a tap. The parameter of
 * the fixture is the colour scheme, so every test here runs once light and once dark. Warnings
 * gathered by the harness along the way fail the test in TearDown, even when its own checks pass.
 */
#include "finance/home/OverviewModels.h"
#include "finance/home/OverviewViewModel.h"
#include "finance/plan/savings/AddSavingsGoalViewModel.h"
#include "finance/plan/savings/SavingsGoalsModel.h"
#include "finance/plan/savings/SavingsViewModel.h"
#include "model/SavingsGoal.h"
#include "model/SpendingRecord.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/LookSettings.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "ui/controls/UiTexts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTest>
#include <QtNumeric>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The overview and savings tabs in the screen harness over its fixture store, in both schemes.
class FinanceTabsScreenTest : public ::testing::TestWithParam<bool> {
protected:
    // The scheme is set before a test shows its view, so the first layout and render already use
    // it.
    void SetUp() override { Theme::shared()->setDark(GetParam()); }
    void TearDown() override
    {
        // The theme is shared by the whole process, so a dark run must hand it back light or later
        // tests would start dark. The turn is ended before the warnings are read, so that a
        // binding that complains about the switch back is counted too.
        Theme::shared()->setDark(false);
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }
    // Prefix for render names: the dark run gives "dark-finance-overview" and the light one
    // "finance-overview", which keeps the two runs apart.
    QString scheme() const { return GetParam() ? QStringLiteral("dark-") : QString(); }

    // Returns nothing because ASSERT_NE needs a void function; the view is handed over through
    // root instead.
    void show(const char *file)
    {
        root = harness.show(QString::fromLatin1(file));
        ASSERT_NE(root, nullptr) << harness.warningText();
    }
    ScreenHarness harness;
    // The view shown last by show(); null until then, and untouched by a test that calls
    // harness.show() itself.
    QQuickItem *root = nullptr;
};

TEST_P(FinanceTabsScreenTest, OverviewShowsEveryCardAndSwitchesPeriod)
{
    show("Finance/Home/OverviewView.qml");
    auto *vm = root->property("viewModel").value<OverviewViewModel *>();
    ASSERT_NE(vm, nullptr);
    for (const char *label : { "Пульс недели", "Получено", "На руках", "Из чего складываются расходы",
                               "Бюджеты за период", "Прошедшие платежи", "Рассрочка" })
        EXPECT_NE(harness.textItem(QString::fromUtf8(label)), nullptr) << label;
    EXPECT_NE(harness.textItem(QStringLiteral("Прогноз к концу месяца")), nullptr);
    harness.render(scheme() + QStringLiteral("finance-overview"));

    // The period starts as the month, as the forecast's caption above shows. The choice must reach
    // both the view-model and the captions, so both are checked after the turn.
    harness.tapText(QStringLiteral("Год"));
    endTurn();
    EXPECT_EQ(vm->period(), "year");
    EXPECT_NE(harness.textItem(QStringLiteral("Прогноз к концу года")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("с начала года")), nullptr);

    // The settings change while the view stays open, so this proves that the cards follow them
    // live and not just when the view is built.
    harness.settings().finance().setShowWeekPulse(false);
    harness.settings().finance().setShowOverviewForecast(false);
    endTurn();
    EXPECT_EQ(harness.textItem(QStringLiteral("Пульс недели")), nullptr);
    EXPECT_EQ(harness.textItem(QStringLiteral("Прогноз к концу года")), nullptr);
    // Nothing is checked after this, but the cards come back in the turn that TearDown ends, so a
    // warning from their return still fails the test.
    harness.settings().finance().setShowWeekPulse(true);
    harness.settings().finance().setShowOverviewForecast(true);
}

// Spending in more categories than the overview lists at first: "Показать все (N)" shows under
// them, laid out with its column in the screen's first layout without a warning (the button's
// text once looped on its width there).
TEST_P(FinanceTabsScreenTest, OverviewWithMoreCategoriesThanItListsShowsAll)
{
    // The start of today lies in the current month even on its first day, so the records count in
    // the period the overview opens with.
    const QDateTime day = Calendar::system().startOfDay(Clock::system().now());
    // Twelve different categories, so no two records merge into one row; the amounts run from 100
    // to 111. They go in before show(), since the layout in question is the first one.
    for (int i = 0; i < 12; ++i)
        harness.store().insert(SpendingRecord::create({ .title = QStringLiteral("Трата %1").arg(i), .amount = 100 + i,
                                                        .date = day, .category = QStringLiteral("Категория %1").arg(i) },
                                                      day));
    show("Finance/Home/OverviewView.qml");
    const auto *vm = root->property("viewModel").value<OverviewViewModel *>();
    ASSERT_NE(vm, nullptr);
    // The button is looked up inside the categories element, so a button of the same name in
    // another list can't be taken for it.
    QQuickItem *showAll = harness.named(harness.named(QStringLiteral("categories")), QStringLiteral("showAllRows"));
    ASSERT_NE(showAll, nullptr);
    // The expected number comes from the model and not from the loop's 12, because the harness's
    // own fixture records are still in the store and may add categories.
    EXPECT_EQ(showAll->property("text").toString(), UiTexts::showAll(vm->categories()->rowCount()));
    harness.render(scheme() + QStringLiteral("finance-overview-many-categories"));
}

// A newcomer opens the savings tab, adds a goal, moves its saved amount and sees the percentage.
TEST_P(FinanceTabsScreenTest, NewcomerAddsAGoalAndMovesItsSavedAmount)
{
    harness.store().replaceAll({});
    show("Finance/Plan/SavingsView.qml");
    auto *vm = root->property("viewModel").value<SavingsViewModel *>();
    ASSERT_NE(vm, nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Нет целей")), nullptr);
    harness.render(scheme() + QStringLiteral("finance-savings-empty"));
    // Looks the title up anew on each call, so no pointer is kept across the changes of the list
    // below.
    const auto titleTop = [&] {
        const QQuickItem *title = harness.textItem(QStringLiteral("Копилка"));
        return title ? title->mapToScene(QPointF()).y() : qQNaN(); // none fails every comparison
    };
    // NaN is unequal even to itself, so without this check a missing title would show up much
    // later as a puzzling failure of the position comparison.
    ASSERT_FALSE(qIsNaN(titleTop()));
    const qreal emptyTitleTop = titleTop();

    // A press above the untouched sheet closes it; once a title is typed, the press asks, and
    // "Отменить изменения" drops it.
    const QPoint aboveTheSheet(195, 4);
    harness.tap(root->findChild<QQuickItem *>(QStringLiteral("plusButton")));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("goalSheet"), true));
    harness.tapAt(aboveTheSheet);
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("goalSheet"), false));
    harness.tap(root->findChild<QQuickItem *>(QStringLiteral("plusButton")));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("goalSheet"), true));
    harness.typeInto(QStringLiteral("goalTitleField"), QStringLiteral("Самокат"));
    harness.tapAt(aboveTheSheet);
    harness.tapText(QStringLiteral("Отменить изменения"));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("goalSheet"), false));
    endTurn();
    // Neither the untouched sheet nor the dropped draft may leave a goal behind.
    EXPECT_TRUE(harness.store().fetch<SavingsGoal>().empty());

    harness.tap(root->findChild<QQuickItem *>(QStringLiteral("plusButton")));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("goalSheet"), true));
    EXPECT_NE(harness.textItem(QStringLiteral("Новая цель")), nullptr);
    harness.typeInto(QStringLiteral("goalTitleField"), QStringLiteral("Велосипед"));
    harness.typeInto(QStringLiteral("targetField"), QStringLiteral("1234"));
    harness.typeInto(QStringLiteral("savedField"), QStringLiteral("700"));
    ASSERT_NE(vm->editor(), nullptr);
    EXPECT_TRUE(vm->editor()->canSave());
    EXPECT_NE(harness.textItem(QStringLiteral("Расчёт")), nullptr);
    // 1234 − 700 = 534, worked out from the fields before anything is saved. The space before the
    // sign is a no-break one, and a plain space in the literal would not match.
    EXPECT_NE(harness.textItem(QStringLiteral("534\u00A0₽")), nullptr); // "Осталось"
    harness.render(scheme() + QStringLiteral("finance-savings-new-goal"));
    harness.tapText(QStringLiteral("Сохранить"));
    // The view-model drops its editor once the goal is saved, so a null editor marks the end of
    // the save.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm->editor() == nullptr; }));
    endTurn();

    EXPECT_NE(harness.textItem(QStringLiteral("Велосипед")), nullptr);
    // 700 / 1234 is 56.7 %, and the row shows 56: the share is cut down, not rounded up to 57.
    EXPECT_NE(harness.textItem(QStringLiteral("56%")), nullptr);
    EXPECT_EQ(titleTop(), emptyTitleTop) << "the title stays where the empty list had it";
    EXPECT_NE(harness.textItem(QStringLiteral("из 1\u00A0234\u00A0₽")), nullptr);
    // The saved 700 is no step of 500, and the picker still shows it.
    EXPECT_EQ(harness.named(QStringLiteral("savedPicker"))->property("displayText").toString(), "700\u00A0₽");

    // The amount 1 000 ₽ is on the screen only once the picker's menu is open, so its text serves
    // as the signal to tap.
    harness.tap(harness.named(QStringLiteral("savedPicker")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("1\u00A0000\u00A0₽")) != nullptr; }));
    harness.tapText(QStringLiteral("1\u00A0000\u00A0₽"));
    endTurn();
    // Picking an amount writes it to the store at once, with no save button in between.
    EXPECT_EQ(harness.store().fetch<SavingsGoal>().front()->savedAmount(), Decimal(1000));
    // 1000 / 1234 is 81.04 %, shown as 81.
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("81%")) != nullptr; }));
    EXPECT_EQ(harness.named(QStringLiteral("savedPicker"))->property("displayText").toString(), "1\u00A0000\u00A0₽");
    harness.render(scheme() + QStringLiteral("finance-savings-goal"));

    // With a mouse: a secondary click opens the row's menu, whose "Удалить" deletes the goal.
    harness.tap(harness.textItem(QStringLiteral("Велосипед")), Qt::RightButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(QStringLiteral("rowMenuDelete")) != nullptr; }));
    harness.render(scheme() + QStringLiteral("finance-savings-goal-menu"));
    harness.tap(harness.named(QStringLiteral("rowMenuDelete")));
    endTurn();
    EXPECT_TRUE(harness.store().fetch<SavingsGoal>().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Нет целей")) != nullptr; }));
}

// A finger holds the goal's card: the same menu; a drag across the card in the shell is the
// row's own and leaves the context where it is.
TEST_P(FinanceTabsScreenTest, AGoalIsDeletedFromItsMenuAndADragOnItKeepsTheContext)
{
    // With the fixture goals gone, the one inserted here is the only goal, so an empty store at
    // the end proves that this one was deleted.
    harness.store().replaceAll({});
    harness.store().insert(SavingsGoal::create({ .title = "Отпуск", .targetAmount = 90000, .savedAmount = 1000 },
                                               QDateTime::currentDateTime()));
    // The whole app root is shown here, so the stored scheme option is set to agree with the theme
    // that SetUp chose.
    harness.settings().look().setColorSchemeOption(GetParam() ? ColorSchemeOption::dark : ColorSchemeOption::light);
    QQuickItem *rootView = harness.show(QStringLiteral("App/RootView.qml"));
    ASSERT_NE(rootView, nullptr) << harness.warningText();
    QObject *shell = ScreenHarness::objectProperty(rootView, "content");
    ASSERT_NE(shell, nullptr);
    QObject *model = ScreenHarness::objectProperty(shell, "model");
    // The tab is chosen through the shell's model and not by a tap, as the tab bar is not under
    // test here.
    model->setProperty("selectedTab", QStringLiteral("savings"));
    harness.settle();
    QQuickItem *card = harness.textItem(QStringLiteral("Отпуск"));
    ASSERT_NE(card, nullptr);
    const AppContextID before = harness.settings().look().activeContextID();

    const QPoint from = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
    // Twenty moves of 10 pixels, 10 ms apart, make a drag of 200 pixels like a finger's; a single
    // jump would not pass through the positions in between. The release is at the last point, so
    // it adds no movement.
    QTest::mousePress(harness.window(), Qt::LeftButton, {}, from);
    for (int dx = 10; dx <= 200; dx += 10)
        QTest::mouseMove(harness.window(), from + QPoint(dx, 0), 10);
    QTest::mouseRelease(harness.window(), Qt::LeftButton, {}, from + QPoint(200, 0));
    harness.settle();
    EXPECT_EQ(harness.settings().look().activeContextID(), before);

    // The text is looked up again after the drag instead of reusing the earlier pointer.
    harness.hold(harness.textItem(QStringLiteral("Отпуск")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(QStringLiteral("rowMenuDelete")) != nullptr; }));
    harness.tap(harness.named(QStringLiteral("rowMenuDelete")));
    endTurn();
    EXPECT_TRUE(harness.store().fetch<SavingsGoal>().empty());
}

INSTANTIATE_TEST_SUITE_P(Schemes, FinanceTabsScreenTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             // The name becomes part of the test's own name, so it must be unique
                             // and made of letters, digits or underscores.
                             return std::string(info.param ? "dark" : "light");
                         });

} // namespace
} // namespace tarvelo::test
