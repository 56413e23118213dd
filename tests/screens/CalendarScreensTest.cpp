/*
 * Drives the finance calendar as a user would, with taps, typing, the wheel and keys in a harness
 * window, and checks what the screen, the view-model and the store hold afterwards. A test inserts
 * the records it needs, then calls show(), which loads the view and sets the root that vm() reads
 * from. Sheets take time to open and close, so the tests wait for them before looking further. The
 * store, the settings and the shared theme are prepared before each test, and the teardown fails a
 * test whose harness collected warnings. The whole suite runs once per colour scheme.
 */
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
#include "ui/theme/Theme.h"
#include "model/settings/LookSettings.h"

#include <QGuiApplication>
#include <QJSValue>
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
    // Scheme and store are settled here because the tests load the view themselves, later, with
    // show().
    void SetUp() override
    {
        // The shell's root applies the scheme; these screens are shown without it.
        harness.settings().look().setColorSchemeOption(GetParam());
        // The theme object is shared by the whole process, so the light run sets it explicitly too
        // instead of relying on what ran before.
        Theme::shared()->setDark(GetParam() == ColorSchemeOption::dark);
        // An empty list replaces the fixture's records, so every total a test expects can be
        // worked out from its own inserts.
        harness.store().replaceAll({});
    }
    void TearDown() override
    {
        // The theme outlives this fixture; left dark, it would colour the next test in the
        // process.
        Theme::shared()->setDark(false);
        endTurn();
        // Read after endTurn(), so that warnings raised by the teardown's own steps count as well.
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }

    // Returns void because ASSERT_NE leaves the function without a value when it fails; the
    // harness's warnings then say why the view did not load.
    void show()
    {
        root = harness.show(QStringLiteral("Finance/Home/CalendarView.qml"));
        ASSERT_NE(root, nullptr) << harness.warningText();
    }
    // Needs a successful show() first: it dereferences both the root and the view-model the root
    // exposes.
    CalendarViewModel &vm() const { return *root->property("viewModel").value<CalendarViewModel *>(); }
    ModelContext &store() { return harness.store(); }
    QString scheme() const { return GetParam() == ColorSchemeOption::dark ? "dark" : "light"; }
    // Adds the screen's prefix and the scheme, so the two runs keep separate pictures:
    // "calendar-day" in the dark run becomes "finance-calendar-day-dark".
    void render(const QString &name) { harness.render(QStringLiteral("finance-%1-%2").arg(name, scheme())); }

    // Which date an instant falls on depends on the time zone, so the clock's time goes through
    // the calendar that also gives todayStart().
    QDate today() const { return calendar.dateOf(Clock::system().now()); }
    QDateTime todayStart() const { return calendar.startOfDay(today()); }

    /// Waits until the sheet named `name` is open (or gone).
    void waitForSheet(const char *name, bool open) const
    {
        // An EXPECT, not an ASSERT: a sheet that is late is reported by name and the test goes on.
        EXPECT_TRUE(harness.waitForSheet(QString::fromLatin1(name), open))
            << name << (open ? " did not open" : " did not close");
    }

    Calendar calendar = Calendar::system();
    ScreenHarness harness;
    // Null until show() has run; the fixture only borrows the item and never deletes it.
    QQuickItem *root = nullptr;
};

// One record of each kind falls on today, so a single day feeds the month's totals, the cell's
// markers and all the groups of the day sheet.
TEST_P(CalendarScreenTest, MonthAndDaySheetWithEveryGroup)
{
    const QDateTime now = Clock::system().now();
    const int dayOfMonth = today().day();
    // Sixty days back is always in an earlier month, so the recurring income is anchored before
    // the month on screen, and its day of the month puts it on today.
    store().insert(Income::create({ .title = "Зарплата", .amount = 90000, .dayOfMonth = dayOfMonth,
                                    .anchorDate = todayStart().addDays(-60) },
                                  now));
    store().insert(FixedExpense::create({ .title = "Аренда", .amount = 30000, .dayOfMonth = dayOfMonth,
                                          .anchorDate = todayStart().addDays(-60) },
                                        now));
    store().insert(OneTimeTransaction::create({ .title = "Премия", .amount = 12345, .date = todayStart(),
                                                .isIncome = true, .category = "Подарки" },
                                              now));
    // The title holds markup characters on purpose: the day sheet is later searched for a text
    // with exactly "Кофе <b>" in it.
    store().insert(SpendingRecord::create({ .title = "Кофе <b>", .amount = 250, .date = todayStart(),
                                            .category = "Еда", .isPlanned = false },
                                          now));
    show();
    // The view-model has no day sheet until a day is chosen.
    EXPECT_EQ(vm().daySheet(), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Итого за месяц")), nullptr);
    // Income is 90000 + 12345 = 102345. Groups of digits and the rouble sign are set off by
    // no-break spaces, so an ordinary space in the expected text would not match.
    EXPECT_NE(harness.textItem(QStringLiteral("102\u00A0345\u00A0₽")), nullptr);
    // Expenses are the fixed 30000 and the spent 250, together 30250.
    EXPECT_NE(harness.textItem(QStringLiteral("30\u00A0250\u00A0₽")), nullptr);
    // The balance is 102345 - 30250 = 72095.
    EXPECT_NE(harness.textItem(QStringLiteral("72\u00A0095\u00A0₽")), nullptr);
    // The cell has room only for thousands: 102345 is marked as +102к, and the 30250 of expenses
    // as -30к.
    EXPECT_NE(harness.textItem(QStringLiteral("+102к")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("-30к")), nullptr);
    // Kept as an image because the colours are sampled from it below; it has to be taken before
    // the day sheet covers the grid.
    const QImage month = harness.render(QStringLiteral("calendar"));
    // The day's markers read at 10 px and up; today stands out from the other days, in the
    // dark too (a tint darker than the cards read as a disabled day).
    for (const char *marker : { "+102к", "-30к" }) {
        // Looked up again by its text, since the size to check is the one the font really resolved
        // to, read from fontInfo rather than from the requested font.
        QQuickItem *text = harness.textItem(QString::fromUtf8(marker));
        ASSERT_NE(text, nullptr) << marker;
        EXPECT_GE(text->property("fontInfo").value<QJSValue>().property(QStringLiteral("pixelSize")).toInt(), 10) << marker;
    }
    // Samples one pixel 4 px in from the cell's left edge and 4 px up from its bottom, mapped to
    // scene coordinates to index the picture of the window.
    const auto groundOf = [&](const QDate &day) {
        QQuickItem *cell = harness.named(QStringLiteral("day-") + day.toString(Qt::ISODate));
        return month.pixelColor(cell->mapToScene(QPointF(4, cell->height() - 4)).toPoint());
    };
    // The neighbour must be in the month on screen. On the 15th this is the 14th, but on the 1st
    // the day before belongs to the previous month, so the 2nd is taken.
    const QDate otherDay = today().day() == 1 ? today().addDays(1) : today().addDays(-1);
    const int todayLight = groundOf(today()).lightness();
    const int otherLight = groundOf(otherDay).lightness();
    // The direction depends on the scheme: today's ground must be lighter than its neighbour's in
    // the dark and darker in the light.
    if (GetParam() == ColorSchemeOption::dark) {
        EXPECT_GT(todayLight, otherLight);
    } else {
        EXPECT_LT(todayLight, otherLight);
    }

    harness.tap(harness.named(QStringLiteral("day-") + today().toString(Qt::ISODate)));
    waitForSheet("daySheet", true);
    ASSERT_NE(vm().daySheet(), nullptr);
    // The texts cover the three group headings, a record from each group and the signs of the
    // amounts: +12 345 for the one-time income, -30 000 for the fixed expense. The spending was
    // created with isPlanned false, hence "вне плана" before its category.
    for (const char *text : { "Траты — нажми, чтобы изменить", "Разовые — нажми, чтобы изменить",
                              "Из Плана — нажми, чтобы изменить", "Кофе <b>", "вне плана · Еда", "Премия",
                              "+12\u00A0345\u00A0₽", "Зарплата", "Аренда", "-30\u00A0000\u00A0₽", "Закрыть" })
        EXPECT_NE(harness.textItem(QString::fromUtf8(text)), nullptr) << text;
    render(QStringLiteral("calendar-day"));

    harness.tapText(QStringLiteral("Закрыть"));
    waitForSheet("daySheet", false);
    // Closing is complete only when the view-model has dropped the sheet too, not just when it has
    // left the screen.
    EXPECT_EQ(vm().daySheet(), nullptr);
}

// Past its first rows, each group of a busy day opens all of them in a sheet named for the
// group, not for what its heading asks of the user.
TEST_P(CalendarScreenTest, EachGroupOfABusyDayShowsAllItsRowsUnderItsName)
{
    const QDateTime now = Clock::system().now();
    // Twelve spendings, twelve one-time records and twelve incomes give each of the three groups
    // the same count, so one expected button text serves them all.
    for (int i = 0; i < 12; ++i) {
        store().insert(SpendingRecord::create({ .title = QStringLiteral("Трата %1").arg(i), .amount = 100,
                                                .date = todayStart(), .category = "Еда", .isPlanned = false },
                                              now));
        store().insert(OneTimeTransaction::create({ .title = QStringLiteral("Разовая %1").arg(i), .amount = 200,
                                                    .date = todayStart(), .category = "Подарки" },
                                                  now));
        store().insert(Income::create({ .title = QStringLiteral("Доход %1").arg(i), .amount = 1000,
                                        .dayOfMonth = today().day(), .anchorDate = todayStart().addDays(-60) },
                                      now));
    }
    show();
    // The day is chosen through the view-model, as the tap on a cell is covered by the other
    // tests.
    vm().selectDay(today().toString(Qt::ISODate));
    waitForSheet("daySheet", true);
    // Pairs the object name of a group's rows with the bare title its sheet must carry, without
    // the "нажми, чтобы изменить" of the heading.
    const std::pair<const char *, const char *> groups[] = {
        { "spendingRows", "Траты" }, { "oneTimeRows", "Разовые" }, { "plannedRows", "Из Плана" }
    };
    for (const auto &[rows, title] : groups) {
        SCOPED_TRACE(rows);
        // Each group has its own button of this name, so the search starts inside the group and
        // not at the window.
        QQuickItem *showAll = harness.named(harness.named(QString::fromLatin1(rows)), QStringLiteral("showAllRows"));
        ASSERT_NE(showAll, nullptr);
        EXPECT_EQ(showAll->property("text").toString(), QStringLiteral("Показать все (12)"));
        harness.tap(showAll);
        ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(QStringLiteral("allRowsList")) != nullptr; }));
        QQuickItem *shownTitle = harness.textItem(QString::fromUtf8(title));
        ASSERT_NE(shownTitle, nullptr);
        // The object name proves that the text found is the title of the opened sheet and not some
        // other text of the day sheet under it.
        EXPECT_EQ(shownTitle->objectName(), QStringLiteral("sheetTitle"));
        render(QStringLiteral("calendar-day-all-") + QString::fromLatin1(rows));
        // Escape closes the sheet on top, the day's stays.
        QTest::keyClick(harness.window(), Qt::Key_Escape);
        // The list has to be gone before the next round, or that round's wait would be met at once
        // by the list of the previous group.
        ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(QStringLiteral("allRowsList")) == nullptr; }));
        waitForSheet("daySheet", true);
    }
}

// SetUp emptied the store and nothing is inserted, so the day sheet must show its empty state and
// point to the + button.
TEST_P(CalendarScreenTest, EmptyDay)
{
    show();
    vm().selectDay(today().toString(Qt::ISODate));
    waitForSheet("daySheet", true);
    EXPECT_NE(harness.textItem(QStringLiteral("Пустой день")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Добавь разовую операцию кнопкой +")), nullptr);
    render(QStringLiteral("calendar-empty-day"));
}

// One long path through a single record: it is added against a budget, edited to unplanned, closed
// without a change, changed and nearly discarded, then deleted. Each part starts from the state
// the one before left, so their order matters.
TEST_P(CalendarScreenTest, NewcomerAddsEditsAndDeletesAOneTimeExpense)
{
    const QDateTime now = Clock::system().now();
    // The budget runs from three days ago to ten days ahead, so today lies inside it. The pointer
    // is kept to read later how the spent amount follows the edits.
    FlexibleBudget *food = store().insert(FlexibleBudget::create(
        { .title = "Еда", .totalAmount = 5000, .spentAmount = 0, .startDate = todayStart().addDays(-3),
          .endDate = todayStart().addDays(10), .category = "Еда" },
        now));
    show();
    EXPECT_NE(harness.textItem(QStringLiteral("0\u00A0₽")), nullptr);

    // Open today and add a one-time expense against the budget.
    harness.tap(harness.named(QStringLiteral("day-") + today().toString(Qt::ISODate)));
    waitForSheet("daySheet", true);
    EXPECT_NE(harness.textItem(QStringLiteral("Пустой день")), nullptr);
    harness.tap(harness.named(QStringLiteral("sheetConfirm"))); // "+"
    waitForSheet("oneTimeSheet", true);
    EXPECT_NE(harness.textItem(QStringLiteral("На дату")), nullptr);
    ASSERT_NE(vm().daySheet()->oneTimeEditor(), nullptr);
    // The test has chosen nothing yet, so this budget is the editor's own preselection; with
    // nothing spent, the whole 5000 is left.
    EXPECT_EQ(vm().daySheet()->oneTimeEditor()->chosenBudgetLabel(), "Еда (5\u00A0000\u00A0₽ ост.)");
    // The date picker heads its columns as the calendars do.
    QQuickItem *dateField = harness.named(QStringLiteral("dateField"));
    ASSERT_NE(dateField, nullptr);
    // Found as a plain QObject, since only its "opened" and "visible" properties are needed.
    QObject *picker = dateField->findChild<QObject *>(QStringLiteral("datePicker"));
    ASSERT_NE(picker, nullptr);
    harness.tap(harness.named(dateField, QStringLiteral("dateButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->property("opened").toBool(); }));
    // Lower-case "пн" must be absent and capitalised "Вс" present, which tells the calendars' own
    // headings from the other spelling.
    EXPECT_EQ(harness.textItem(QStringLiteral("пн")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Вс")), nullptr);
    render(QStringLiteral("one-time-date-picker"));
    harness.tapAt(QPoint(195, 30)); // beside the picker
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->property("visible").toBool(); }));
    // The press beside the picker may close only the picker; the form under it must stay open for
    // the typing that follows.
    waitForSheet("oneTimeSheet", true);
    harness.typeInto(QStringLiteral("titleField"), QStringLiteral("Наушники"));
    harness.typeInto(QStringLiteral("amountField"), QStringLiteral("1500"));
    // The remainder follows the typing before anything is saved: 5000 - 1500 = 3500.
    EXPECT_NE(harness.textItem(QStringLiteral("3\u00A0500\u00A0₽")), nullptr); // "Останется в бюджете"
    render(QStringLiteral("one-time-new"));
    harness.tapText(QStringLiteral("Сохранить"));
    waitForSheet("oneTimeSheet", false);
    endTurn();

    // It shows in the day and in the month's totals.
    EXPECT_NE(harness.textItem(QStringLiteral("Наушники")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("-1\u00A0500\u00A0₽")), nullptr);
    EXPECT_EQ(vm().expenseText(), "1\u00A0500\u00A0₽");
    // Saving also charged the budget, through the same object the test holds.
    EXPECT_EQ(food->spentAmount(), Decimal(1500));

    // Edit it to unplanned.
    harness.tapText(QStringLiteral("Наушники"));
    waitForSheet("oneTimeSheet", true);
    EXPECT_NE(harness.textItem(QStringLiteral("Изменить")), nullptr);
    harness.tapText(QStringLiteral("Вне плана (спонтанно)"));
    EXPECT_NE(harness.textItem(QStringLiteral("Спишется из «Свободных» денег на главном экране")), nullptr);
    render(QStringLiteral("one-time-editing"));
    harness.tapText(QStringLiteral("Сохранить"));
    waitForSheet("oneTimeSheet", false);
    endTurn();
    // Still one record, so the edit changed it in place; the assertion also guards the front()
    // below.
    ASSERT_EQ(store().fetch<OneTimeTransaction>().size(), 1u);
    EXPECT_EQ(store().fetch<OneTimeTransaction>().front()->note(), "unplanned");
    // Once unplanned, the expense no longer counts against the budget, which returns from 1500 to
    // 0, while the month's total below still includes it.
    EXPECT_EQ(food->spentAmount(), Decimal(0));
    EXPECT_EQ(vm().expenseText(), "1\u00A0500\u00A0₽");

    // A press on the strip above the sheet closes it while nothing was changed.
    const QPoint aboveTheSheet(195, 4);
    harness.tapText(QStringLiteral("Наушники"));
    waitForSheet("oneTimeSheet", true);
    harness.tapAt(aboveTheSheet);
    waitForSheet("oneTimeSheet", false);
    waitForSheet("daySheet", true); // the sheet below stays

    // Delete it: the wheel brings the button into view, however long the form (category
    // "Другое" adds its own field), and what was typed reads back.
    harness.tapText(QStringLiteral("Наушники"));
    waitForSheet("oneTimeSheet", true);
    EXPECT_EQ(harness.named(QStringLiteral("titleField"))->property("text").toString(), "Наушники");
    harness.typeInto(QStringLiteral("noteField"), QStringLiteral("в подарок"));
    EXPECT_EQ(harness.named(QStringLiteral("noteField"))->property("text").toString(), "в подарок");
    // With a change, the same press asks first; going on keeps what was typed.
    harness.tapAt(aboveTheSheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Отменить изменения?")) != nullptr; }));
    render(QStringLiteral("one-time-discard-question"));
    harness.tapText(QStringLiteral("Продолжить редактирование"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Отменить изменения?")) == nullptr; }));
    waitForSheet("oneTimeSheet", true);
    EXPECT_EQ(harness.named(QStringLiteral("noteField"))->property("text").toString(), "в подарок");
    harness.tap(harness.named(QStringLiteral("categoryPicker")));
    harness.tapText(QStringLiteral("Другое"));
    render(QStringLiteral("one-time-other-category"));
    QQuickItem *deleteButton = harness.named(QStringLiteral("deleteButton"));
    ASSERT_NE(deleteButton, nullptr);
    // At most twelve wheel steps, so a button that never comes into view ends the loop and fails
    // the check after it instead of hanging the test.
    for (int i = 0; i < 12 && !harness.inWindow(deleteButton); ++i)
        harness.wheel(harness.named(QStringLiteral("oneTimeForm")), -1);
    EXPECT_TRUE(harness.inWindow(deleteButton));
    render(QStringLiteral("one-time-scrolled-to-delete"));
    harness.tapText(QStringLiteral("Удалить операцию"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Удалить эту операцию?")) != nullptr; }));
    harness.tapText(QStringLiteral("Удалить"));
    waitForSheet("oneTimeSheet", false);
    endTurn();
    EXPECT_EQ(harness.textItem(QStringLiteral("Наушники")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Пустой день")), nullptr);
    EXPECT_TRUE(store().fetch<OneTimeTransaction>().empty());
    // No spending record may stay behind either, or the expense would still count in the month's
    // total.
    EXPECT_TRUE(store().fetch<SpendingRecord>().empty());
    EXPECT_EQ(vm().expenseText(), "0\u00A0₽");
}

// Runs every TEST_P above in both schemes; the lambda ends the test names in Light or Dark, as
// googletest needs unique suffixes of plain letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Schemes, CalendarScreenTest,
                         ::testing::Values(ColorSchemeOption::light, ColorSchemeOption::dark),
                         [](const ::testing::TestParamInfo<ColorSchemeOption> &info) {
                             return std::string(info.param == ColorSchemeOption::dark ? "Dark" : "Light");
                         });

} // namespace
} // namespace tarvelo::test
