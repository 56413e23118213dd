#include "contexts/common/ContextFrame.h"
#include "finance/home/CalendarViewModel.h"
#include "finance/home/HomeViewModel.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/InstallmentPlan.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingRecord.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/CycleSettings.h"
#include "platform/Decimal.h"
#include "platform/store/ModelContext.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "screens/HomeFixtureData.h"
#include "screens/LayoutCheck.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

namespace tarvelo::test {
namespace {

/// The narrowest phone the app is made for; its window is not made narrower.
constexpr int narrowPhoneWidth = 320;

/// A screen, sheet or question as a user reaches it, on the narrowest phone.
struct NarrowScreen {
    const char *name;
    /// Shows the screen and opens what is to be seen; the frame is kept for a context view.
    std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> reach;
    /// The screen's scroll view, seen once more scrolled to its end (the check leaves out what
    /// is scrolled out of view); none: the first view shows all.
    const char *scroll = nullptr;
};

void PrintTo(const NarrowScreen &c, std::ostream *os)
{
    *os << c.name;
}

/// Taps the items named, one after another, each once it shows.
void tapEachOnceShown(ScreenHarness &harness, const QStringList &names)
{
    for (const QString &name : names) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(name) != nullptr; })) << name.toStdString();
        harness.tap(harness.named(name));
        harness.settle();
    }
}

QQuickItem *showContextTab(ScreenHarness &harness, std::unique_ptr<ContextFrame> &frame, AppContextID context,
                           const char *file, const char *tab)
{
    frame = std::make_unique<ContextFrame>(context, *appTabFromRaw(QString::fromLatin1(tab)), Clock::system());
    return harness.showOnFrame(QString::fromLatin1(file), tab, frame.get());
}

QString todayCell()
{
    return QStringLiteral("day-") + Calendar::system().dateOf(Clock::system().now()).toString(Qt::ISODate);
}

Decimal roubles(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

/// Sums of a household of many years in the fixture store: millions a month, hundreds of
/// thousands a day, incomes and expenses on most days of the month.
void fillWithLargeSums(ModelContext &store)
{
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::system();
    const QDateTime today = calendar.startOfDay(now);
    for (int day = 1; day <= 28; day += 3) {
        store.insert(Income::create({ .title = QStringLiteral("Доход %1").arg(day), .amount = roubles("1234567.89"),
                                      .dayOfMonth = day },
                                    now));
        store.insert(FixedExpense::create({ .title = QStringLiteral("Платёж %1").arg(day), .amount = roubles("987654.32"),
                                            .dayOfMonth = day + 1 },
                                          now));
    }
    store.insert(FlexibleBudget::create({ .title = QStringLiteral("Бюджет 239"), .totalAmount = roubles("2500000"),
                                          .spentAmount = roubles("345678.90"), .startDate = calendar.addingDays(-3, today),
                                          .endDate = calendar.addingDays(11, today), .category = QStringLiteral("Другое") },
                                        now));
    store.insert(SpendingRecord::create({ .title = QStringLiteral("Подарок"), .amount = roubles("345678.90"), .date = now,
                                          .category = QStringLiteral("Другое"), .budgetCategory = QStringLiteral("Другое"),
                                          .isPlanned = true, .note = QStringLiteral("budget:Бюджет 239") },
                                        now));
    store.insert(SpendingRecord::create({ .title = QStringLiteral("Молоко"), .amount = roubles("123456.78"), .date = now,
                                          .category = QStringLiteral("Одежда") },
                                        now));
    store.insert(OneTimeTransaction::create({ .title = QStringLiteral("Ремонт"), .amount = roubles("4567890.12"),
                                              .date = calendar.addingDays(2, today), .category = QStringLiteral("Дом") },
                                            now));
}

/// A finance screen over the large sums.
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> withLargeSums(const char *file)
{
    return [=](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
        harness.store().replaceAll({});
        fillWithLargeSums(harness.store());
        ASSERT_NE(harness.show(QString::fromLatin1(file)), nullptr) << harness.warningText();
    };
}

/// The plan's month rows and budgets over everyday titles of two words and large sums.
void fillPlan(ModelContext &store)
{
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::system();
    const QDateTime today = calendar.startOfDay(now);
    store.insert(FixedExpense::create({ .title = QStringLiteral("Страховка машины"), .amount = roubles("36000"),
                                        .dayOfMonth = 20, .category = QStringLiteral("Транспорт"),
                                        .recurrence = Recurrence::yearly, .monthlyReserveEnabled = true,
                                        .monthlyReserveAmount = roubles("3000") },
                                      now));
    store.insert(InstallmentPlan::create({ .title = QStringLiteral("Платёж за холодильник"), .monthlyPayment = roubles("4990"),
                                           .totalAmount = roubles("59880"), .startDate = calendar.addingMonths(-1, today),
                                           .endDate = calendar.addingMonths(10, today) },
                                         now));
    store.insert(FlexibleBudget::create({ .title = QStringLiteral("Продукты на месяц"), .totalAmount = roubles("958558.5"),
                                          .spentAmount = roubles("12345.67"), .startDate = calendar.addingDays(-3, today),
                                          .endDate = calendar.addingDays(12, today), .category = QStringLiteral("Еда") },
                                        now));
}

/// A plan screen over fillPlan().
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> planScreen(const char *file)
{
    return [=](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
        harness.store().replaceAll({});
        fillPlan(harness.store());
        ASSERT_NE(harness.show(QString::fromLatin1(file)), nullptr) << harness.warningText();
    };
}

const NarrowScreen narrowScreens[] = {
    { "plan-reserves", planScreen("Finance/Plan/ReservesView.qml") },
    { "plan-installments", planScreen("Finance/Plan/InstallmentsView.qml") },
    { "plan-budgets", planScreen("Finance/Plan/BudgetsView.qml") },
    // The phase card and the quick mark of the cycle's home.
    { "cycle-home",
      [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &frame) {
          const Calendar calendar = Calendar::system();
          harness.settings().cycle().setCyclePeriodStart(calendar.startOfDay(calendar.addingDays(-11, Clock::system().now())));
          ASSERT_NE(showContextTab(harness, frame, AppContextID::cycle, "Contexts/Cycle/CycleContextView.qml", "home"),
                    nullptr)
              << harness.warningText();
      } },
    { "finance-home-large-sums", withLargeSums("Finance/Home/HomeView.qml"), "homeScroll" },
    { "finance-calendar-large-sums", withLargeSums("Finance/Home/CalendarView.qml"), "calendarScroll" },
    { "finance-overview-large-sums", withLargeSums("Finance/Home/OverviewView.qml"), "overviewScroll" },
    // Today's spending, the budgets and the payments, and the quick spending editor.
    { "finance-home",
      [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
          harness.store().replaceAll({});
          ASSERT_TRUE(loadHomeFixture(QStringLiteral("every-block.json"), harness.store(), Calendar::system(),
                                      Clock::system().now()));
          ASSERT_NE(harness.show(QStringLiteral("Finance/Home/HomeView.qml")), nullptr) << harness.warningText();
      },
      "homeScroll" },
    { "spend-today",
      [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
          QQuickItem *root = harness.show(QStringLiteral("Finance/Home/HomeView.qml"));
          ASSERT_NE(root, nullptr) << harness.warningText();
          ScreenHarness::objectProperty<HomeViewModel>(root, "viewModel")->newSpending();
          ASSERT_TRUE(harness.waitForSheet(QStringLiteral("spendSheet"), true));
      } },
    { "finance-day-sheet",
      [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
          QQuickItem *root = harness.show(QStringLiteral("Finance/Home/CalendarView.qml"));
          ASSERT_NE(root, nullptr) << harness.warningText();
          tapEachOnceShown(harness, { todayCell() });
          ASSERT_TRUE(harness.waitForSheet(QStringLiteral("daySheet"), true));
      } },
    // The five mood buttons inside a card of the day sheet.
    { "mood-day-sheet",
      [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &frame) {
          ASSERT_NE(showContextTab(harness, frame, AppContextID::mood, "Contexts/Mood/MoodContextView.qml", "calendar"),
                    nullptr)
              << harness.warningText();
          tapEachOnceShown(harness, { todayCell() });
          ASSERT_TRUE(harness.waitForSheet(QStringLiteral("moodDaySheet"), true));
      } },
    // "Отменить изменения?" and its two long buttons.
    { "discard-question",
      [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &frame) {
          ASSERT_NE(showContextTab(harness, frame, AppContextID::milestones, "Contexts/Dates/MilestonesContextView.qml",
                                   "home"),
                    nullptr)
              << harness.warningText();
          frame->requestAdd();
          ASSERT_TRUE(harness.waitForSheet(QStringLiteral("importantDateSheet"), true));
          harness.typeInto(QStringLiteral("titleField"), QStringLiteral("Экзамен"));
          harness.tapAt(QPoint(narrowPhoneWidth / 2, 4));
          ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Отменить изменения?")) != nullptr; }));
      } },
    // The scheme tiles and the five accent swatches in one card.
    { "design-settings",
      [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
          ASSERT_NE(harness.show(QStringLiteral("Settings/SettingsView.qml")), nullptr) << harness.warningText();
          tapEachOnceShown(harness, { QStringLiteral("settingsLink"), QStringLiteral("link-DesignSettingsView.qml") });
          ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(QStringLiteral("accentPicker")) != nullptr; }));
      } },
};

class NarrowScreenTest : public ::testing::TestWithParam<NarrowScreen> {};

// On the narrowest phone every text and control stays inside the window and its card: the
// layout check of the render finds no fault (each fails the test); no amount is cut, and no
// label is cut or broken inside a word.
TEST_P(NarrowScreenTest, FitsTheNarrowestPhone)
{
    const NarrowScreen &c = GetParam();
    ScreenHarness harness;
    harness.window()->resize(narrowPhoneWidth, harness.window()->height());
    std::unique_ptr<ContextFrame> frame;
    c.reach(harness, frame);
    ASSERT_FALSE(HasFatalFailure());
    harness.render(QStringLiteral("narrow-") + QString::fromLatin1(c.name));
    EXPECT_EQ(textCuts(*harness.window()).join(u'\n'), QString());
    if (c.scroll) {
        QObject *scroll = harness.named(QString::fromLatin1(c.scroll));
        ASSERT_NE(scroll, nullptr) << c.scroll;
        QObject *flick = ScreenHarness::objectProperty(scroll, "contentItem");
        ASSERT_NE(flick, nullptr);
        flick->setProperty("contentY", std::max(0.0, flick->property("contentHeight").toReal() - flick->property("height").toReal()));
        harness.settle();
        harness.render(QStringLiteral("narrow-") + QString::fromLatin1(c.name) + QStringLiteral("-end"));
        EXPECT_EQ(textCuts(*harness.window()).join(u'\n'), QString());
    }
    endTurn();
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
}

INSTANTIATE_TEST_SUITE_P(Screens, NarrowScreenTest, ::testing::ValuesIn(narrowScreens),
                         [](const ::testing::TestParamInfo<NarrowScreen> &info) {
                             return QString::fromLatin1(info.param.name).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });

} // namespace
} // namespace tarvelo::test
