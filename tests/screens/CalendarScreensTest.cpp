#include "finance/home/AddOneTimeTransactionViewModel.h"
#include "finance/home/CalendarDaysModel.h"
#include "finance/home/CalendarViewModel.h"
#include "finance/home/DayDetailViewModel.h"
#include "finance/home/DayEntriesModel.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingRecord.h"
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

/// The finance calendar in the screen harness over an emptied fixture store, with the app's
/// clock and calendar (the grid shows the month the machine is in).
class CalendarScreenTest : public ::testing::TestWithParam<ColorSchemeOption> {
protected:
    void SetUp() override
    {
        // The shell's root applies the scheme; these screens are shown without it.
        harness.settings().setColorSchemeOption(GetParam());
        Theme::shared()->setDark(GetParam() == ColorSchemeOption::dark);
        harness.store().replaceAll({});
    }
    void TearDown() override
    {
        Theme::shared()->setDark(false);
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    }

    void show()
    {
        root = harness.show(QStringLiteral("Finance/Home/CalendarView.qml"));
        ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    CalendarViewModel &vm() const { return *root->property("viewModel").value<CalendarViewModel *>(); }
    ModelContext &store() { return harness.store(); }
    QString scheme() const { return GetParam() == ColorSchemeOption::dark ? "dark" : "light"; }
    void render(const QString &name) { harness.render(QStringLiteral("finance-%1-%2").arg(name, scheme())); }

    QDate today() const { return calendar.dateOf(Clock::system().now()); }
    QDateTime todayStart() const { return calendar.startOfDay(today()); }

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
    /// The visible item named `name`, anywhere in the window (sheets included).
    QQuickItem *named(const QString &name) const { return findNamed(root->window()->contentItem(), name); }
    static QQuickItem *findNamed(QQuickItem *item, const QString &name)
    {
        if (!item->isVisible())
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findNamed(child, name))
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
    /// Waits until the sheet named `name` is open (or gone).
    void waitForSheet(const char *name, bool open) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QObject *s = root->findChild<QObject *>(QString::fromLatin1(name));
            return open ? s && s->property("opened").toBool() : !s;
        })) << name << (open ? " did not open" : " did not close");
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

    Calendar calendar = Calendar::system();
    ScreenHarness harness;
    QQuickItem *root = nullptr;
};

TEST_P(CalendarScreenTest, MonthAndDaySheetWithEveryGroup)
{
    const QDateTime now = Clock::system().now();
    const int dayOfMonth = today().day();
    store().insert(Income::create({ .title = "Зарплата", .amount = 90000, .dayOfMonth = dayOfMonth,
                                    .anchorDate = todayStart().addDays(-60) },
                                  now));
    store().insert(FixedExpense::create({ .title = "Аренда", .amount = 30000, .dayOfMonth = dayOfMonth,
                                          .anchorDate = todayStart().addDays(-60) },
                                        now));
    store().insert(OneTimeTransaction::create({ .title = "Премия", .amount = 12345, .date = todayStart(),
                                                .isIncome = true, .category = "Подарки" },
                                              now));
    store().insert(SpendingRecord::create({ .title = "Кофе <b>", .amount = 250, .date = todayStart(),
                                            .category = "Еда", .isPlanned = false },
                                          now));
    show();
    EXPECT_EQ(vm().daySheet(), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Итого за месяц")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("102 345 ₽")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("30 250 ₽")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("72 095 ₽")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("+102к")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("-30к")), nullptr);
    render(QStringLiteral("calendar"));

    tap(named(QStringLiteral("day-") + today().toString(Qt::ISODate)));
    waitForSheet("daySheet", true);
    ASSERT_NE(vm().daySheet(), nullptr);
    for (const char *text : { "Траты — нажми, чтобы изменить", "Разовые — нажми, чтобы изменить",
                              "Из Плана — нажми, чтобы изменить", "Кофе <b>", "вне плана · Еда", "Премия",
                              "+12 345 ₽", "Зарплата", "Аренда", "-30 000 ₽", "Закрыть" })
        EXPECT_NE(textItem(QString::fromUtf8(text)), nullptr) << text;
    render(QStringLiteral("calendar-day"));

    tapText(QStringLiteral("Закрыть"));
    waitForSheet("daySheet", false);
    EXPECT_EQ(vm().daySheet(), nullptr);
}

TEST_P(CalendarScreenTest, EmptyDay)
{
    show();
    vm().selectDay(today().toString(Qt::ISODate));
    waitForSheet("daySheet", true);
    EXPECT_NE(textItem(QStringLiteral("Пустой день")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Добавь разовую операцию кнопкой +")), nullptr);
    render(QStringLiteral("calendar-empty-day"));
}

TEST_P(CalendarScreenTest, NewcomerAddsEditsAndDeletesAOneTimeExpense)
{
    const QDateTime now = Clock::system().now();
    FlexibleBudget *food = store().insert(FlexibleBudget::create(
        { .title = "Еда", .totalAmount = 5000, .spentAmount = 0, .startDate = todayStart().addDays(-3),
          .endDate = todayStart().addDays(10), .category = "Еда" },
        now));
    show();
    EXPECT_NE(textItem(QStringLiteral("0 ₽")), nullptr);

    // Open today and add a one-time expense against the budget.
    tap(named(QStringLiteral("day-") + today().toString(Qt::ISODate)));
    waitForSheet("daySheet", true);
    EXPECT_NE(textItem(QStringLiteral("Пустой день")), nullptr);
    tap(named(QStringLiteral("sheetConfirm"))); // "+"
    waitForSheet("oneTimeSheet", true);
    EXPECT_NE(textItem(QStringLiteral("На дату")), nullptr);
    ASSERT_NE(vm().daySheet()->oneTimeEditor(), nullptr);
    EXPECT_EQ(vm().daySheet()->oneTimeEditor()->chosenBudgetLabel(), "Еда (5 000 ₽ ост.)");
    typeInto("titleField", QStringLiteral("Наушники"));
    typeInto("amountField", QStringLiteral("1500"));
    EXPECT_NE(textItem(QStringLiteral("3 500 ₽")), nullptr); // "Останется в бюджете"
    render(QStringLiteral("one-time-new"));
    tapText(QStringLiteral("Сохранить"));
    waitForSheet("oneTimeSheet", false);
    endTurn();

    // It shows in the day and in the month's totals.
    EXPECT_NE(textItem(QStringLiteral("Наушники")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("-1 500 ₽")), nullptr);
    EXPECT_EQ(vm().expenseText(), "1 500 ₽");
    EXPECT_EQ(food->spentAmount(), Decimal(1500));

    // Edit it to unplanned.
    tapText(QStringLiteral("Наушники"));
    waitForSheet("oneTimeSheet", true);
    EXPECT_NE(textItem(QStringLiteral("Изменить")), nullptr);
    tapText(QStringLiteral("Вне плана (спонтанно)"));
    EXPECT_NE(textItem(QStringLiteral("Спишется из «Свободных» денег на главном экране")), nullptr);
    render(QStringLiteral("one-time-editing"));
    tapText(QStringLiteral("Сохранить"));
    waitForSheet("oneTimeSheet", false);
    endTurn();
    ASSERT_EQ(store().fetch<OneTimeTransaction>().size(), 1u);
    EXPECT_EQ(store().fetch<OneTimeTransaction>().front()->note(), "unplanned");
    EXPECT_EQ(food->spentAmount(), Decimal(0));
    EXPECT_EQ(vm().expenseText(), "1 500 ₽");

    // Delete it.
    tapText(QStringLiteral("Наушники"));
    waitForSheet("oneTimeSheet", true);
    tapText(QStringLiteral("Удалить операцию"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return textItem(QStringLiteral("Удалить эту операцию?")) != nullptr; }));
    tapText(QStringLiteral("Удалить"));
    waitForSheet("oneTimeSheet", false);
    endTurn();
    EXPECT_EQ(textItem(QStringLiteral("Наушники")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Пустой день")), nullptr);
    EXPECT_TRUE(store().fetch<OneTimeTransaction>().empty());
    EXPECT_TRUE(store().fetch<SpendingRecord>().empty());
    EXPECT_EQ(vm().expenseText(), "0 ₽");
}

INSTANTIATE_TEST_SUITE_P(Schemes, CalendarScreenTest,
                         ::testing::Values(ColorSchemeOption::light, ColorSchemeOption::dark),
                         [](const ::testing::TestParamInfo<ColorSchemeOption> &info) {
                             return std::string(info.param == ColorSchemeOption::dark ? "Dark" : "Light");
                         });

} // namespace
} // namespace tarvelo::test
