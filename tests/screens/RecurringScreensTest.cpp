/*
 * Works the incomes and fixed-expenses sections the way a user does: opens their editor sheets,
 * types, saves, cancels, switches off and deletes, then checks the visible texts, the view models
 * and the records in the harness's store. Most tests empty the store or use its fixture records,
 * call show() and go on through taps on visible texts and named items. A sheet is waited for after
 * each opening and before the next step that needs it gone. The same editors are also opened from
 * the calendar and from PlanEditorSheets.qml.
 */
#include "finance/home/HomeViewModel.h"
#include "finance/home/SpendTodayViewModel.h" // HomeViewModel.h needs it whole
#include "finance/plan/incomes-and-expenses/AddExpenseViewModel.h"
#include "finance/plan/incomes-and-expenses/AddIncomeViewModel.h"
#include "finance/plan/incomes-and-expenses/ExpensesViewModel.h"
#include "finance/plan/incomes-and-expenses/IncomesViewModel.h"
#include "finance/plan/host/PlanViewModel.h"
#include "finance/plan/incomes-and-expenses/RecurringRowsModel.h"
#include "model/FixedExpense.h"
#include "model/Income.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/FinanceSettings.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

using S = PlanSectionID;

/// The incomes and fixed-expenses sections of the plan tab and their editors in the screen
/// harness, in both colour schemes.
class RecurringScreenTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        Theme::shared()->setDark(GetParam());
        // Set before the first show(), so that the screen is built with a chip for every section
        // and choose() can find the one it wants.
        harness.settings().finance().setPlanSectionOrder({ allPlanSections.begin(), allPlanSections.end() });
    }
    void TearDown() override
    {
        Theme::shared()->setDark(false);
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    }
    QString scheme() const { return GetParam() ? QStringLiteral("dark-") : QString(); }

    // Without an argument this shows the plan tab; other screens are given by their path. Each
    // call replaces the screen before, while the store and its records stay, so one test can
    // follow a record from screen to screen.
    void show(const char *file = "Finance/Plan/PlanView.qml")
    {
        root = harness.show(QString::fromLatin1(file));
        ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    // Searches the whole window and not just root, because the items of an open sheet lie on the
    // window's overlay. Hidden items are not found.
    [[nodiscard]] QQuickItem *find(const QString &name) const { return harness.named(name); }
    QQuickItem *section() const { return root->property("sectionItem").value<QQuickItem *>(); }
    // Null when no section is loaded and also when its view model is of another type, so a check
    // against null tells which section is shown as well.
    template <class VM> VM *sectionModel() const
    {
        QQuickItem *item = section();
        return item ? item->property("viewModel").value<VM *>() : nullptr;
    }
    /// Scrolls the chip row to a section's chip, as a finger would, and taps it.
    void choose(PlanSectionID s) const
    {
        QQuickItem *item = find(QStringLiteral("planChip-") + rawValue(s));
        ASSERT_NE(item, nullptr) << rawValue(s).toStdString();
        QQuickItem *row = find(QStringLiteral("planChips"));
        const qreal maxX = std::max(0.0, row->property("contentWidth").toReal() - row->width());
        // A chip near the end of the row cannot be scrolled to the left edge; the row then stops
        // at its end, where that chip is in view.
        row->setProperty("contentX", std::clamp(item->x(), 0.0, maxX));
        harness.settle();
        tap(item);
        // Lets the tap take effect, so that a caller may ask for the new section's view model
        // straight away.
        harness.settle();
    }
    [[nodiscard]] QQuickItem *textItem(const QString &text) const { return harness.textItem(text); }
    void tap(QQuickItem *item) const { harness.tap(item); }
    void tapText(const QString &text) const { harness.tapText(text); }
    void pressPlus() const { tap(find(QStringLiteral("plusButton"))); }
    QObject *sheet(const char *name) const { return root->findChild<QObject *>(QString::fromLatin1(name)); }
    [[nodiscard]] bool waitForSheet(const char *name, bool open) const
    {
        // Open means that the sheet has finished sliding in; closed means that its object is gone,
        // not merely hidden.
        return harness.waitForSheet(QString::fromLatin1(name), open);
    }
    void typeInto(const char *objectName, const QString &text) const
    {
        harness.typeInto(QString::fromLatin1(objectName), text);
    }

    mutable ScreenHarness harness;
    QQuickItem *root = nullptr;
};

TEST_P(RecurringScreenTest, BothSectionsAndBothEditorsOverTheFixture)
{
    show();
    ASSERT_NE(sectionModel<IncomesViewModel>(), nullptr);
    EXPECT_NE(textItem(QStringLiteral("В месяц")), nullptr);
    harness.render(scheme() + QStringLiteral("finance-plan-incomes-list"));
    pressPlus();
    ASSERT_TRUE(waitForSheet("incomeSheet", true));
    EXPECT_NE(textItem(QStringLiteral("Новый доход")), nullptr);
    harness.render(scheme() + QStringLiteral("finance-plan-income-editor"));
    // Closes through the view model rather than the cancel button; the wait below keeps the sheet
    // from lying over the chip row when the next section is chosen.
    sectionModel<IncomesViewModel>()->closeEditor();
    ASSERT_TRUE(waitForSheet("incomeSheet", false));

    choose(S::expenses);
    auto *expenses = sectionModel<ExpensesViewModel>();
    ASSERT_NE(expenses, nullptr);
    harness.render(scheme() + QStringLiteral("finance-plan-expenses-list"));
    pressPlus();
    ASSERT_TRUE(waitForSheet("expenseSheet", true));
    // Null when the section's editor is of another type, so the check below also proves that plus
    // opened the expense editor.
    auto *editor = qobject_cast<AddExpenseViewModel *>(expenses->editor());
    ASSERT_NE(editor, nullptr);
    // Set on the view model directly: a yearly expense with the monthly reserve on brings up the
    // extra rows looked for below and makes the form long enough for the scrolling check.
    editor->setAmountText(QStringLiteral("12000"));
    editor->setRecurrence(Recurrence::yearly);
    editor->setMonthlyReserveEnabled(true);
    harness.settle();
    EXPECT_NE(textItem(QStringLiteral("Накопление")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Откладывать ежемесячно")), nullptr);
    QTest::qWait(300); // the switch slides over
    harness.render(scheme() + QStringLiteral("finance-plan-expense-editor"));
    // On a shorter screen the form is taller than the sheet: it scrolls, and the field that
    // takes the focus comes back into view.
    const QSize phone = harness.window()->size();
    harness.window()->resize(phone.width(), 560);
    // The harness sizes a screen once, when it places it, so the root has to be made shorter by
    // hand along with the window.
    root->setHeight(560);
    harness.settle();
    QQuickItem *form = find(QStringLiteral("recurringForm"));
    // A form that fits could not scroll, and the checks below would say nothing.
    ASSERT_GT(form->property("contentHeight").toReal(), form->height());
    // The lowest scroll position: a form of 900 px in a view of 500 px goes to 400.
    form->setProperty("contentY", form->property("contentHeight").toReal() - form->height()); // scrolled down
    harness.settle();
    EXPECT_TRUE(harness.inWindow(find(QStringLiteral("reserveField"))));
    QQuickItem *titleField = find(QStringLiteral("titleField"));
    // The title has to be out of view first, or its return below would prove nothing.
    EXPECT_FALSE(harness.inWindow(titleField));
    // Gives the field the focus without scrolling to it, so only the form itself can bring it back
    // into view.
    typeInto("titleField", QStringLiteral("Страховка"));
    harness.settle();
    EXPECT_TRUE(harness.inWindow(titleField));
    // Back to the full size for the pictures that follow.
    harness.window()->resize(phone);
    root->setHeight(phone.height());
    harness.settle();
    expenses->closeEditor();
    ASSERT_TRUE(waitForSheet("expenseSheet", false));

    if (!expenses->isEmpty()) {
        // Opens by the key of the first row, so the editor comes up for an existing record, with
        // the title for changing it and a delete button.
        expenses->edit(expenses->rows()->row(0).key);
        ASSERT_TRUE(waitForSheet("expenseSheet", true));
        EXPECT_NE(textItem(QStringLiteral("Изменить расход")), nullptr);
        EXPECT_NE(textItem(QStringLiteral("Удалить расход")), nullptr);
        harness.render(scheme() + QStringLiteral("finance-plan-expense-edit"));
        expenses->closeEditor();
    }
}

/// The swipe rows below `item`, in tree order.
void collectSwipeRows(QQuickItem *item, QList<QQuickItem *> &rows)
{
    // Nothing below a hidden item can be seen, so its whole branch is left out.
    if (!item->isVisible())
        return;
    if (ScreenHarness::isOfType(item, "SwipeDeleteRow"))
        rows << item;
    // Children are visited after their parent and in order, so rows.first() is the first row in
    // the tree.
    for (QQuickItem *child : item->childItems())
        collectSwipeRows(child, rows);
}

// A row's card takes a tap anywhere on it, its 16 px padding at each end too (only its middle
// did).
TEST_P(RecurringScreenTest, ARowTakesTapsToItsCardEdges)
{
    show();
    QList<QQuickItem *> rows;
    // The tab opens on the incomes, the first section of the stored order, and the fixture holds
    // an income; the row found here therefore opens incomeSheet.
    collectSwipeRows(root, rows);
    ASSERT_FALSE(rows.isEmpty());
    QQuickItem *row = rows.first();
    // Scrolled before it is measured, since scrolling would move the row away from the box taken
    // below.
    harness.scrollIntoView(row);
    const QRectF box = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
    // Both points lie 4 px inside an edge, within the padding: a row from x 16 to 374 is tapped at
    // 20 and at 370.
    for (const qreal x : { box.left() + 4, box.right() - 4 }) {
        harness.tapAt(QPointF(x, box.center().y()).toPoint());
        EXPECT_TRUE(waitForSheet("incomeSheet", true)) << "a tap " << x - box.left() << " px into the row did nothing";
        sectionModel<IncomesViewModel>()->closeEditor();
        // The second tap would land on the sheet if the first one were still open.
        ASSERT_TRUE(waitForSheet("incomeSheet", false));
    }
}

TEST_P(RecurringScreenTest, EmptySectionsShowTheirEmptyState)
{
    // The harness has already filled the store, so its records are cleared before the screen is
    // built.
    harness.store().replaceAll({});
    show();
    EXPECT_NE(textItem(QStringLiteral("Нет доходов")), nullptr);
    // The monthly total belongs to a list with incomes in it and is left out when there are none.
    EXPECT_EQ(textItem(QStringLiteral("В месяц")), nullptr);
    harness.render(scheme() + QStringLiteral("finance-plan-incomes-empty"));
    choose(S::expenses);
    EXPECT_NE(textItem(QStringLiteral("Нет обязательных расходов")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Аренда, подписки раз в год, кредиты")), nullptr);
    harness.render(scheme() + QStringLiteral("finance-plan-expenses-empty"));
}

TEST_P(RecurringScreenTest, PlusOpensTheShownSectionsEditorOnEveryPress)
{
    show();
    for (PlanSectionID s : { S::incomes, S::expenses }) {
        SCOPED_TRACE(rawValue(s).toStdString());
        choose(s);
        const char *name = s == S::incomes ? "incomeSheet" : "expenseSheet";
        // The second press shows that an editor which was cancelled can be opened again without
        // leaving the section.
        for (int press = 0; press < 2; ++press) {
            pressPlus();
            ASSERT_TRUE(waitForSheet(name, true)) << "press " << press;
            tapText(QStringLiteral("Отмена"));
            ASSERT_TRUE(waitForSheet(name, false)) << "press " << press;
        }
    }
}

// A newcomer adds a monthly salary, finds it in the list and on the home screen's payday
// card, switches it off, and deletes it.
TEST_P(RecurringScreenTest, NewcomerAddsASalarySwitchesItOffAndDeletesIt)
{
    harness.store().replaceAll({});
    show();
    EXPECT_NE(textItem(QStringLiteral("Нет доходов")), nullptr);
    pressPlus();
    ASSERT_TRUE(waitForSheet("incomeSheet", true));
    typeInto("titleField", QStringLiteral("Зарплата"));
    typeInto("amountField", QStringLiteral("80000"));
    // The editor works out its averages while the amount is being typed, before anything is saved:
    // 80000 a month makes 12 × 80000 = 960000 a year. The digits are grouped with no-break spaces,
    // and textItem() compares whole strings, so the expected text needs them too.
    EXPECT_NE(textItem(QStringLiteral("В среднем")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("960\u00A0000\u00A0₽")), nullptr); // "В год"
    tapText(QStringLiteral("Сохранить"));
    ASSERT_TRUE(waitForSheet("incomeSheet", false));
    endTurn();
    harness.settle();
    // Has to hold before front() is called on the list below.
    ASSERT_EQ(harness.store().fetch<Income>().size(), 1u);
    Income *salary = harness.store().fetch<Income>().front();
    // The test typed only a title and an amount, so the 15th is what the editor offers by itself.
    EXPECT_EQ(salary->dayOfMonth(), 15);
    EXPECT_TRUE(salary->isActive());
    EXPECT_NE(textItem(QStringLiteral("Зарплата")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("15-е число")), nullptr);
    EXPECT_EQ(sectionModel<IncomesViewModel>()->monthlyTotalText(), "80\u00A0000\u00A0₽");
    harness.render(scheme() + QStringLiteral("finance-plan-newcomer-salary"));

    // Built over the same store, so the home screen reads the salary that was just saved.
    show("Finance/Home/HomeView.qml");
    auto *home = root->property("viewModel").value<HomeViewModel *>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->paydayTitle(), "До зарплата");
    EXPECT_EQ(home->expectedAmountText(), "80\u00A0000\u00A0₽");

    // Comes back to the plan tab with a new screen. The salary pointer was fetched from the store
    // and not from the screen, so it is read again below.
    show();
    tapText(QStringLiteral("Зарплата"));
    ASSERT_TRUE(waitForSheet("incomeSheet", true));
    EXPECT_NE(textItem(QStringLiteral("Изменить доход")), nullptr);
    // The income was saved active, so a single tap switches it off; the record is checked once the
    // editor is saved and closed.
    tap(find(QStringLiteral("activeSwitch")));
    tapText(QStringLiteral("Сохранить"));
    ASSERT_TRUE(waitForSheet("incomeSheet", false));
    endTurn();
    EXPECT_FALSE(salary->isActive());
    // An income that is switched off adds nothing to the total, yet keeps its row, which is drawn
    // dimmed.
    EXPECT_EQ(sectionModel<IncomesViewModel>()->monthlyTotalText(), "0\u00A0₽");
    EXPECT_TRUE(sectionModel<IncomesViewModel>()->rows()->row(0).dimmed);

    tapText(QStringLiteral("Зарплата"));
    ASSERT_TRUE(waitForSheet("incomeSheet", true));
    tap(find(QStringLiteral("deleteButton")));
    // The question comes up some time after the tap. The button below it is then found by its
    // whole text, so neither the question nor a longer label is taken for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textItem(QStringLiteral("Удалить доход?")) != nullptr; }));
    tapText(QStringLiteral("Удалить"));
    ASSERT_TRUE(waitForSheet("incomeSheet", false));
    endTurn();
    // The record has left the store, so salary is not read from here on.
    EXPECT_TRUE(harness.store().fetch<Income>().empty());
    EXPECT_NE(textItem(QStringLiteral("Нет доходов")), nullptr);
}

// The calendar's day sheet opens the plan's editors from its planned rows.
// Beside a large amount the schedule line keeps the row's whole width: the category and the
// reserve mark stand whole under the amount, not cut to one letter beside it.
TEST_P(RecurringScreenTest, LargeAmountsLeaveTheScheduleLineWhole)
{
    harness.store().replaceAll({});
    const Calendar calendar = Calendar::system();
    const QDateTime now = Clock::system().now();
    // Both expenses are anchored at the start of the day 60 days back, so their schedules have
    // begun whatever day the test runs on.
    const QDateTime anchor = calendar.startOfDay(calendar.dateOf(now)).addDays(-60);
    // The amount is parsed from text, which keeps its hundredths from passing through a double.
    // This expense has a short category and the reserve mark; the next one has a long category and
    // no mark.
    harness.store().insert(FixedExpense::create({ .title = QStringLiteral("Ипотека"),
                                                  .amount = *Decimal::parse(std::string_view("9999999.99")),
                                                  .dayOfMonth = 15,
                                                  .category = QStringLiteral("Жильё"),
                                                  .anchorDate = anchor,
                                                  .monthlyReserveEnabled = true },
                                                now));
    harness.store().insert(FixedExpense::create({ .title = QStringLiteral("Страховка"),
                                                  .amount = *Decimal::parse(std::string_view("987654.32")),
                                                  .dayOfMonth = 3,
                                                  .category = QStringLiteral("Есть и пить вне дома"),
                                                  .anchorDate = anchor },
                                                now));
    show();
    choose(S::expenses);
    harness.render(scheme() + QStringLiteral("finance-plan-expenses-large"));
    for (const char *caption : { "Жильё", "Есть и пить вне дома" }) {
        // The captions are plain char strings with Cyrillic in them, so they have to be read as
        // UTF-8.
        QQuickItem *item = textItem(QString::fromUtf8(caption));
        ASSERT_NE(item, nullptr) << caption;
        // A Text item reports truncated when it had to shorten what it shows, though its text
        // property stays whole; finding the caption is therefore not enough.
        EXPECT_FALSE(item->property("truncated").toBool()) << caption << " cut to " << item->width() << " px";
    }
}

TEST_P(RecurringScreenTest, DaySheetPlannedRowsOpenTheIncomeAndExpenseEditors)
{
    harness.store().replaceAll({});
    const Calendar calendar = Calendar::system();
    const QDateTime now = Clock::system().now();
    const QDate today = calendar.dateOf(now);
    // Both records fall on today's day of the month and are anchored 60 days back, so they are
    // planned for the day tapped below on any date the test runs.
    Income *salary = harness.store().insert(Income::create(
        { .title = "Зарплата", .amount = 90000, .dayOfMonth = today.day(),
          .anchorDate = calendar.startOfDay(today).addDays(-60) },
        now));
    FixedExpense *rent = harness.store().insert(FixedExpense::create(
        { .title = "Аренда", .amount = 30000, .dayOfMonth = today.day(),
          .anchorDate = calendar.startOfDay(today).addDays(-60) },
        now));
    show("Finance/Home/CalendarView.qml");
    // Day cells are named by their ISO date, as in day-2026-03-10.
    tap(find(QStringLiteral("day-") + today.toString(Qt::ISODate)));
    ASSERT_TRUE(waitForSheet("daySheet", true));

    tapText(QStringLiteral("Зарплата"));
    ASSERT_TRUE(waitForSheet("incomeSheet", true));
    EXPECT_NE(textItem(QStringLiteral("Изменить доход")), nullptr);
    harness.render(scheme() + QStringLiteral("finance-calendar-day-income-editor"));
    typeInto("amountField", QStringLiteral("95000"));
    tapText(QStringLiteral("Сохранить"));
    ASSERT_TRUE(waitForSheet("incomeSheet", false));
    endTurn();
    // The pointer from insert() shows the new amount, so the editor changed the stored record
    // itself and did not add another one.
    EXPECT_EQ(salary->amount(), Decimal(95000));

    // The day sheet was not opened again, so this tap also shows that it stayed in place under the
    // first editor.
    tapText(QStringLiteral("Аренда"));
    ASSERT_TRUE(waitForSheet("expenseSheet", true));
    EXPECT_NE(textItem(QStringLiteral("Изменить расход")), nullptr);
    harness.render(scheme() + QStringLiteral("finance-calendar-day-expense-editor"));
    tapText(QStringLiteral("Отмена"));
    ASSERT_TRUE(waitForSheet("expenseSheet", false));
    // Cancelling leaves the amount as it was inserted.
    EXPECT_EQ(rent->amount(), Decimal(30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return root->findChild<QObject *>(QStringLiteral("daySheet")) != nullptr; }));
}

// The piece that opens the income and fixed-expense editors from outside the plan's lists (the
// reserves, the calendar's day sheet) shows one editor sheet at a time and none for a record
// that is gone.
TEST_P(RecurringScreenTest, PlanEditorSheetsShowOneEditorAtATime)
{
    harness.store().replaceAll({});
    const QDateTime now = Clock::system().now();
    // Only the identities are kept, because that is how open() is told which record to edit.
    const QString salary = harness.store()
                               .insert(Income::create({ .title = QStringLiteral("Зарплата"), .amount = Decimal(90000),
                                                        .dayOfMonth = 10 },
                                                      now))
                               ->identity();
    const QString rent = harness.store()
                             .insert(FixedExpense::create({ .title = QStringLiteral("Аренда"), .amount = Decimal(30000),
                                                            .dayOfMonth = 5 },
                                                          now))
                             ->identity();
    show("Finance/Plan/PlanEditorSheets.qml");
    // Calls the QML function open(kind, identity), whose arguments and result travel as QVariant.
    // A call that finds no such function fails the check and leaves opened empty, which counts as
    // false.
    const auto open = [&](const char *kind, const QString &identity) {
        QVariant opened;
        EXPECT_TRUE(QMetaObject::invokeMethod(root, "open", Q_RETURN_ARG(QVariant, opened),
                                              Q_ARG(QVariant, QString::fromLatin1(kind)), Q_ARG(QVariant, identity)));
        return opened.toBool();
    };
    const auto editorView = [&] { return root->property("editorView").value<QQuickItem *>(); };

    EXPECT_TRUE(open("income", salary));
    EXPECT_TRUE(waitForSheet("incomeSheet", true));
    EXPECT_NE(textItem(QStringLiteral("Зарплата")), nullptr);
    harness.render(scheme() + QStringLiteral("finance-plan-editor-sheets-income"));

    // Opened while the income editor is still up: the first sheet has to go by itself and the
    // second take its place.
    EXPECT_TRUE(open("expense", rent));
    EXPECT_TRUE(waitForSheet("incomeSheet", false));
    EXPECT_TRUE(waitForSheet("expenseSheet", true));
    ASSERT_NE(editorView(), nullptr);

    // Two refusals of different kinds: a known kind with an identity no record has, then an
    // unknown kind with the identity of a real record.
    EXPECT_FALSE(open("income", QStringLiteral("Income/00000000000000000000000000000000")));
    EXPECT_FALSE(open("budget", rent));
    EXPECT_TRUE(waitForSheet("expenseSheet", true)) << "a refused open closed the open editor";

    tapText(QStringLiteral("Отмена"));
    EXPECT_TRUE(waitForSheet("expenseSheet", false));
    // The view is let go some time after its sheet closes, so this has to wait as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editorView() == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Schemes, RecurringScreenTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "dark" : "light");
                         });

} // namespace
} // namespace tarvelo::test
