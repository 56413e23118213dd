/*
 * Drives the finance home screen from end to end: records go into the harness's store, the QML
 * view is shown, and taps and typing go through the harness. Results are then checked in three
 * places: the texts on screen, the view model behind the view, and the records left in the store.
 * After a change to the store or a save, the tests call endTurn() before they read the screen
 * again. Most expected sums come from one rule, a budget's amount spread over its days, less what
 * was spent today. The last tests look at drawn geometry and pixels instead, for long lists and
 * the dark scheme.
 */
#include "finance/home/HomeViewModel.h"
#include "finance/home/ActiveBudgetsModel.h"
#include "finance/home/SpendTodayViewModel.h"
#include "finance/home/TodaySpendingModel.h"
#include "finance/home/UpcomingPaymentsModel.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/SpendingRecord.h"
#include "model/SpendingTags.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "screens/HomeFixtureData.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/forms/RecordGone.h"
#include "ui/theme/Theme.h"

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
    // Several tests count records or expect an empty list, so each one starts from an empty store.
    void SetUp() override { harness.store().replaceAll({}); }
    void TearDown() override
    {
        // The theme is one shared object, so a dark scheme left on would carry over into the next
        // test.
        Theme::shared()->setDark(false);
        endTurn();
        // Read last, so that a warning raised by the theme switch or by the turn after it also
        // fails the test.
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }

    // Has to return void, because the ASSERT macros leave the function without a value. Calling it
    // again replaces `root`, so pointers to items of the earlier view should not be kept across
    // calls.
    void show()
    {
        root = harness.show(QStringLiteral("Finance/Home/HomeView.qml"));
        ASSERT_NE(root, nullptr) << harness.warningText();
    }
    // Reads the property afresh on each call, so it follows `root` when a test shows the view a
    // second time. It dereferences both pointers, so the view has to be shown first.
    HomeViewModel &vm() const { return *root->property("viewModel").value<HomeViewModel *>(); }
    ModelContext &store() { return harness.store(); }
    QImage render(const QString &name) { return harness.render(name); }

    // Null stands for a closed sheet in these tests.
    QObject *sheet() const { return root->findChild<QObject *>(QStringLiteral("spendSheet")); }
    // Uses EXPECT, so a sheet that does not open or close in time is reported and the test goes on
    // to its next step.
    void waitForSheet(bool open) const
    {
        EXPECT_TRUE(harness.waitForSheet(QStringLiteral("spendSheet"), open))
            << (open ? "sheet did not open" : "sheet did not close");
    }

    ScreenHarness harness;
    // Null until show() sets it, or until a first-frame test assigns it directly from the harness.
    QQuickItem *root = nullptr;
};

TEST_F(HomeScreenTest, ShowsEveryBlock)
{
    ASSERT_TRUE(loadHomeFixture(QStringLiteral("every-block.json"), store(), Calendar::system(), Clock::system().now()));
    show();
    // These counts belong to every-block.json: a record added there for one block changes the
    // numbers here.
    EXPECT_EQ(vm().todayRecords()->count(), 6);
    EXPECT_EQ(vm().budgets()->count(), 2);
    EXPECT_EQ(vm().upcoming()->count(), 5);
    EXPECT_TRUE(vm().freeBalanceIsNegative());
    for (const char *word : { "из бюджета", "вне плана", "покупка", "календарь", "рассрочка", "накопление" })
        EXPECT_NE(harness.textItem(QString::fromUtf8(word)), nullptr) << word;
    EXPECT_NE(harness.textItem(QStringLiteral("Сумма по 2 активным бюджетам")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Ближайшие платежи")), nullptr);
    render(QStringLiteral("finance-home-every-block"));
    QObject *scroll = root->findChild<QObject *>(QStringLiteral("homeScroll"));
    ASSERT_NE(scroll, nullptr);
    auto *flick = scroll->property("contentItem").value<QObject *>();
    ASSERT_NE(flick, nullptr);
    // The furthest scroll position is the content's height less the visible height: 2000 of
    // content in a view of 800 gives 1200. This brings the end of the page into the second
    // picture.
    flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->property("height").toReal());
    EXPECT_NE(harness.textItem(QStringLiteral("Свободно после обязательного")), nullptr);
    render(QStringLiteral("finance-home-every-block-end"));

    // Finds a record's key by its title, since the keys are not known to the test. The first match
    // wins, so titles used here have to be unique among today's rows; with no match the result is
    // a null string.
    const auto keyOf = [this](const QString &title) {
        for (const TodaySpendingRow &row : vm().todayRecords()->rows())
            if (row.title == title)
                return row.key;
        return QString();
    };
    vm().editSpending(keyOf(QStringLiteral("Сыр и хлеб")));
    waitForSheet(true);
    EXPECT_NE(harness.textItem(QStringLiteral("После траты")), nullptr);
    render(QStringLiteral("finance-spend-today-editing"));
    // The first sheet has to be closed before the next record is opened, or the wait for an open
    // sheet would be met by the old one.
    vm().editor()->cancel();
    waitForSheet(false);

    // A month's contribution opens for what it is: no budget to draw from.
    vm().editSpending(keyOf(QStringLiteral("Отпуск")));
    waitForSheet(true);
    // The expected month is fixed while the fixture's days move with the clock, so this holds only
    // if the month is read from the stored record and not from today.
    EXPECT_NE(harness.textItem(QStringLiteral("Отложено на «Отпуск» за март 2025 — не из бюджета")), nullptr);
    EXPECT_EQ(harness.textItem(QStringLiteral("После траты")), nullptr);
    EXPECT_EQ(harness.textItem(QStringLiteral("Из плана?")), nullptr);
    render(QStringLiteral("finance-spend-today-reserve"));
}

TEST_F(HomeScreenTest, NewcomerRecordsEditsAndDeletesASpending)
{
    show();
    EXPECT_NE(harness.textItem(QStringLiteral("Добавь бюджет в Плане или запиши трату")), nullptr);
    EXPECT_EQ(harness.textItem(QStringLiteral("Активные бюджеты")), nullptr);

    // A budget made in the plan tab shows up at once.
    const Calendar calendar = Calendar::system();
    const QDate today = calendar.dateOf(Clock::system().now());
    // Both end days count, so today to today + 9 is ten days, and 1000 over ten days gives the
    // allowance of 100 expected below.
    store().insert(FlexibleBudget::create({ .title = QStringLiteral("Продукты"), .totalAmount = 1000,
                                           .spentAmount = 0, .startDate = calendar.startOfDay(today),
                                           .endDate = calendar.startOfDay(today.addDays(9)),
                                           .category = QStringLiteral("Еда") },
                                         Clock::system().now()));
    endTurn();
    EXPECT_EQ(vm().allowanceText(), "100\u00A0₽");
    EXPECT_NE(harness.textItem(QStringLiteral("Активные бюджеты")), nullptr);

    // From here on the steps go through buttons and fields, as a user would take them, and not
    // through the view model's methods.
    harness.tap(root->findChild<QQuickItem *>(QStringLiteral("spendButton")));
    waitForSheet(true);
    EXPECT_NE(harness.textItem(QStringLiteral("Потратил сегодня")), nullptr);
    harness.typeInto(QStringLiteral("titleField"), QStringLiteral("Кофе"));
    harness.typeInto(QStringLiteral("amountField"), QStringLiteral("150"));
    ASSERT_NE(vm().editor(), nullptr);
    EXPECT_EQ(vm().editor()->title(), "Кофе");
    EXPECT_TRUE(vm().editor()->canSave());
    EXPECT_NE(harness.textItem(QStringLiteral("850\u00A0₽")), nullptr); // "Останется в бюджете"
    render(QStringLiteral("finance-spend-today-new"));
    harness.tapText(QStringLiteral("Записать"));
    waitForSheet(false);
    endTurn();

    EXPECT_NE(harness.textItem(QStringLiteral("Кофе")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("из бюджета")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Сегодня потрачено · 150\u00A0₽")), nullptr);
    EXPECT_EQ(vm().allowanceText(), "0\u00A0₽"); // 100 for today, 150 spent
    EXPECT_NE(harness.textItem(QStringLiteral("Дальше 85\u00A0₽/день")), nullptr); // the row: 850 over 10 days
    // The day's share stays at 100 after the spending: it is worked out from what was left before
    // today, 850 + 150 over 10 days, and today's 150 is shown beside it.
    EXPECT_NE(harness.textItem(QStringLiteral("Продукты · 100\u00A0₽ на сегодня · потрачено сегодня 150\u00A0₽")), nullptr);

    harness.tapText(QStringLiteral("Кофе"));
    waitForSheet(true);
    EXPECT_NE(harness.textItem(QStringLiteral("Изменить трату")), nullptr);
    // The new amount replaces the old one in the budget as well. Were 50 added on top of 150, the
    // budget would stand at 200 spent; with 50 spent the day's share is still (950 + 50) / 10 =
    // 100.
    harness.typeInto(QStringLiteral("amountField"), QStringLiteral("50"));
    harness.tapText(QStringLiteral("Сохранить"));
    waitForSheet(false);
    endTurn();
    EXPECT_NE(harness.textItem(QStringLiteral("Сегодня потрачено · 50\u00A0₽")), nullptr);
    EXPECT_EQ(vm().allowanceText(), "50\u00A0₽"); // 100 for today, less 50

    harness.tapText(QStringLiteral("Кофе"));
    waitForSheet(true);
    harness.tapText(QStringLiteral("Удалить трату"));
    // The plain «Удалить» is a second text that appears after the tap on «Удалить трату», so it
    // has to be waited for before it can be tapped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Удалить")) != nullptr; }));
    harness.tapText(QStringLiteral("Удалить"));
    waitForSheet(false);
    endTurn();
    EXPECT_EQ(harness.textItem(QStringLiteral("Кофе")), nullptr);
    EXPECT_EQ(vm().todayRecords()->count(), 0);
    EXPECT_EQ(vm().allowanceText(), "100\u00A0₽");
    // Deleting the spending has to give its amount back to the budget: spent went from 0 to 150,
    // then to 50, and ends at 0 again.
    EXPECT_EQ(store().fetch<FlexibleBudget>().front()->spentAmount(), Decimal(0));
}

// The spending deleted on another device while its sheet is open: «Сохранить» writes nothing and
// the sheet stays, saying so; «Сохранить как новую» keeps the sheet's version.
TEST_F(HomeScreenTest, ASheetWhoseSpendingWasDeletedThereSaysSoAndKeepsItAsNew)
{
    show();
    store().insert(SpendingRecord::create({ .title = QStringLiteral("Кофе"), .amount = 150,
                                            .date = Clock::system().now(), .category = QStringLiteral("Еда"),
                                            .note = QStringLiteral("unplanned") },
                                          Clock::system().now()));
    endTurn();
    harness.tapText(QStringLiteral("Кофе"));
    waitForSheet(true);
    harness.typeInto(QStringLiteral("amountField"), QStringLiteral("170"));
    // Emptying the store stands for the deletion on the other device. The amount of 170 has been
    // typed by now but not saved, so it exists only in the open sheet.
    store().replaceAll({});
    endTurn();
    // The deletion alone puts no notice into the sheet; it appears on the attempt to save.
    EXPECT_EQ(harness.textItem(recordgone::text()), nullptr);

    harness.tapText(QStringLiteral("Сохранить"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(recordgone::text()) != nullptr; }));
    EXPECT_NE(sheet(), nullptr) << "the sheet closed as if saved";
    EXPECT_TRUE(store().fetch<SpendingRecord>().empty());
    render(QStringLiteral("finance-spend-today-deleted-there"));

    harness.tapText(recordgone::keepAsNewText());
    waitForSheet(false);
    endTurn();
    const std::vector<SpendingRecord *> kept = store().fetch<SpendingRecord>();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front()->title(), QStringLiteral("Кофе"));
    // 170 is the typed amount, which shows that the new record is built from the sheet and not
    // from the deleted record's 150.
    EXPECT_EQ(kept.front()->amount(), Decimal(170));
}

// A yearly payment with 2 000 put aside today beside a budget of 30 000 over ten days with 500
// spent today: the contribution saved untouched changes nothing, and the allowance stays
// 3 000 for the day less the 500 spent. A new spending reads the budget's title and, whole,
// what is left of it.
TEST_F(HomeScreenTest, AContributionSavedUntouchedLeavesTheAllowance)
{
    const Calendar calendar = Calendar::system();
    const QDateTime now = Clock::system().now();
    const QDateTime today = calendar.startOfDay(now);
    // The pointers returned by insert() are kept and read again after each save, so the test
    // relies on a save changing these same objects in place. The 500 already spent is set by hand
    // to match the record below, which goes straight into the store without the editor.
    FlexibleBudget *food = store().insert(FlexibleBudget::create({ .title = QStringLiteral("Еда на неделю"),
                                                                   .totalAmount = 30000,
                                                                   .spentAmount = 500,
                                                                   .startDate = today,
                                                                   .endDate = calendar.addingDays(9, today),
                                                                   .category = QStringLiteral("Еда") },
                                                                 now.addSecs(-120)));
    // The note names the budget by its title after "budget:", so it has to match the title given
    // above exactly.
    store().insert(SpendingRecord::create({ .title = QStringLiteral("Продукты"), .amount = 500, .date = today,
                                            .category = QStringLiteral("Еда"), .budgetCategory = QStringLiteral("Еда"),
                                            .isPlanned = true, .note = QStringLiteral("budget:Еда на неделю") },
                                          now.addSecs(-60)));
    // A twelfth of 24 000 is 2 000, the monthly reserve. The amount already reserved equals one
    // such contribution, the record inserted below.
    FixedExpense *insurance = store().insert(FixedExpense::create({ .title = QStringLiteral("Страховка"),
                                                                    .amount = 24000,
                                                                    .category = QStringLiteral("Страховка"),
                                                                    .recurrence = Recurrence::yearly,
                                                                    .anchorDate = calendar.addingMonths(11, today),
                                                                    .monthlyReserveEnabled = true,
                                                                    .monthlyReserveAmount = Decimal(2000),
                                                                    .reservedAmount = 2000 },
                                                                  now));
    // The key is made from the payment, so the payment has to exist first. It goes into the
    // contribution's note, which ties that record to this payment.
    const QString key = SpendingTags::reserveKey(*insurance, now, calendar);
    SpendingRecord *contribution = store().insert(SpendingRecord::create(
        { .title = QStringLiteral("Страховка"), .amount = 2000, .date = today,
          .category = SpendingTags::reserveCategory, .isPlanned = true, .note = key },
        now));
    show();
    EXPECT_EQ(vm().allowanceText(), "2\u00A0500\u00A0₽");

    // The dark pass runs on the data the light pass has saved, so the contribution is saved twice
    // in all. A save that counted it again would show up as a reserve of 4 000 or a smaller
    // allowance.
    for (const bool dark : { false, true }) {
        Theme::shared()->setDark(dark);
        harness.tapText(QStringLiteral("Страховка"));
        waitForSheet(true);
        EXPECT_NE(harness.textItem(QStringLiteral("Накопление")), nullptr);
        const QQuickItem *picker = harness.named(QStringLiteral("budgetPicker"));
        // The picker may be missing or merely hidden; either way the user is offered no budget.
        EXPECT_TRUE(!picker || !picker->isVisible()) << "no budget is offered";
        render(dark ? QStringLiteral("finance-spend-today-contribution-dark")
                    : QStringLiteral("finance-spend-today-contribution"));
        harness.tapText(QStringLiteral("Сохранить"));
        waitForSheet(false);
        endTurn();
        EXPECT_EQ(vm().allowanceText(), "2\u00A0500\u00A0₽");
        EXPECT_EQ(food->spentAmount(), Decimal(500));
        EXPECT_EQ(contribution->note(), key);
        EXPECT_EQ(contribution->budgetCategory(), std::nullopt);
        EXPECT_EQ(insurance->reservedAmount(), Decimal(2000));

        harness.tap(root->findChild<QQuickItem *>(QStringLiteral("spendButton")));
        waitForSheet(true);
        // 30 000 less the 500 spent; the 2 000 put aside takes nothing from this budget. The text
        // has to be shown whole, hence the check that it is not elided.
        QQuickItem *left = harness.textItem(QStringLiteral("(29\u00A0500\u00A0₽ ост.)"));
        ASSERT_NE(left, nullptr);
        EXPECT_FALSE(left->property("truncated").toBool());
        render(dark ? QStringLiteral("finance-spend-today-budget-dark") : QStringLiteral("finance-spend-today-budget"));
        // Cancelled so that the next pass finds the same records and the same sums.
        harness.tapText(QStringLiteral("Отмена"));
        waitForSheet(false);
    }
}

// A record's category from outside the editor's list (a household member's own) shows in the
// category picker, and is kept by a save that changed something else.
TEST_F(HomeScreenTest, AStoredCategoryOutsideTheListIsShown)
{
    const QDateTime now = Clock::system().now();
    // The category is set directly on the record, because the editor's own list does not offer it.
    SpendingRecord *lunch = store().insert(SpendingRecord::create(
        { .title = QStringLiteral("Обед"), .amount = 450, .date = Calendar::system().startOfDay(now),
          .category = QStringLiteral("Кафе"), .isPlanned = false },
        now));
    show();
    harness.tapText(QStringLiteral("Обед"));
    waitForSheet(true);
    QQuickItem *picker = harness.named(QStringLiteral("categoryPicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->property("displayText").toString(), "Кафе");
    EXPECT_NE(harness.textItem(QStringLiteral("Кафе")), nullptr);
    render(QStringLiteral("finance-spend-today-foreign-category"));
    // Changing the amount makes the save a real one, so the unchanged category below proves that
    // saving does not swap it for an entry of the list.
    harness.typeInto(QStringLiteral("amountField"), QStringLiteral("500"));
    harness.tapText(QStringLiteral("Сохранить"));
    waitForSheet(false);
    endTurn();
    EXPECT_EQ(lunch->category(), "Кафе");
    EXPECT_EQ(lunch->amount(), Decimal(500));
}

// The one budget's line under the allowance stays within two lines: a long title is cut, the
// figures after it stay whole, on a wide and a narrow phone.
TEST_F(HomeScreenTest, AllowanceLineCutsALongBudgetTitleAndKeepsItsFigures)
{
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::system();
    const QDateTime today = calendar.startOfDay(now);
    // The phrase is 29 characters long with its final space, so the loop stops after seven rounds
    // at 203 characters, far more than two lines can hold.
    QString title;
    while (title.size() < 200)
        title += QStringLiteral("Еда на неделю для всей семьи ");
    store().insert(FlexibleBudget::create({ .title = title, .totalAmount = Decimal(30000), .spentAmount = Decimal(500),
                                            .startDate = today, .endDate = calendar.addingDays(9, today),
                                            .category = QStringLiteral("Еда") },
                                          now));
    store().insert(SpendingRecord::create({ .title = QStringLiteral("Рынок"), .amount = Decimal(500), .date = now,
                                            .category = QStringLiteral("Еда"), .budgetCategory = QStringLiteral("Еда"),
                                            .isPlanned = true, .note = QStringLiteral("budget:") + title },
                                          now));
    endTurn();
    for (const int width : { 390, 320 }) {
        SCOPED_TRACE(width);
        // The window is resized before the view is shown, so the view is laid out at the width
        // under test from the start.
        harness.window()->resize(width, 844);
        show();
        // 30 000 over ten days is 3 000 for today, with the 500 spent today named separately.
        const QString figures = QStringLiteral(" · 3\u00A0000\u00A0₽ на сегодня · потрачено сегодня 500\u00A0₽");
        EXPECT_EQ(vm().allowanceFootnoteDetail(), figures);
        QQuickItem *line = harness.named(QStringLiteral("allowanceFootnote"));
        ASSERT_NE(line, nullptr);
        const QString shown = line->property("text").toString();
        EXPECT_TRUE(shown.endsWith(figures)) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Еда на"))) << shown.toStdString();
        // Shorter than the full title and figures together, yet not truncated by the text item:
        // the title is shortened within the string itself. Eliding at the end of the line would
        // have cut off the figures instead.
        EXPECT_LT(shown.size(), title.size() + figures.size());
        EXPECT_LE(line->property("lineCount").toInt(), 2);
        EXPECT_FALSE(line->property("truncated").toBool());
        render(QStringLiteral("finance-home-long-budget-title-%1").arg(width));
    }
}

// A long press on a record opens its menu; lifting the finger leaves the menu open and opens
// no editor. The menu's entries then work as taps.
TEST_F(HomeScreenTest, LongPressOnARecordOpensOnlyTheMenu)
{
    ASSERT_TRUE(loadHomeFixture(QStringLiteral("every-block.json"), store(), Calendar::system(), Clock::system().now()));
    show();
    // Any record would do; the first row is taken by its title, so the test does not depend on the
    // fixture's wording.
    QQuickItem *record = harness.textItem(vm().todayRecords()->row(0).title);
    ASSERT_NE(record, nullptr);
    harness.hold(record);
    // The checks below expect that nothing opens, and there is no event to wait for in that case.
    // The fixed pause gives an editor opened by the release time to appear.
    QTest::qWait(200);
    endTurn();

    EXPECT_EQ(vm().editor(), nullptr) << "the release opened the editor";
    EXPECT_EQ(sheet(), nullptr);
    QQuickItem *edit = harness.textItem(QStringLiteral("Изменить"));
    ASSERT_NE(edit, nullptr) << "the menu did not stay open";
    render(QStringLiteral("finance-home-record-menu"));

    // The same entry now answers an ordinary tap, which shows that the long press has left the
    // menu usable.
    harness.tap(edit);
    waitForSheet(true);
    EXPECT_NE(vm().editor(), nullptr);
}

/// Every row of today's list lies below the heading and below the row before it, in scene
/// coordinates as drawn.
void expectRowsBelowHeading(QQuickItem *heading)
{
    ASSERT_NE(heading, nullptr);
    // Maps the item's whole rectangle to the scene, so that items with different parents can be
    // compared.
    const auto box = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    qreal above = box(heading).bottom();
    int rows = 0;
    // Takes the heading's siblings in child order, so the rows have to share its parent and be
    // listed from top to bottom.
    for (QQuickItem *row : heading->parentItem()->childItems()) {
        // Hidden or zero-height children draw nothing and would only confuse the comparison.
        if (row == heading || !row->isVisible() || row->height() <= 0)
            continue;
        const QRectF drawn = box(row);
        // Touching is allowed: with a heading that ends at 120, a first row from 120 to 176
        // passes, and the next one has to start at 176 or lower.
        EXPECT_GE(drawn.top(), above) << "row " << rows << " at " << drawn.top() << ", what is above ends at " << above;
        above = drawn.bottom();
        ++rows;
    }
    // Without this, a list with no rows at all would pass.
    EXPECT_GT(rows, 0);
}

/// Today's records and ten years of older ones, newest first.
void fillManyRecords(ModelContext &store)
{
    const Calendar calendar = Calendar::system();
    const QDateTime now = Clock::system().now();
    // All 60 records share one date, so only the creation time, a second earlier each time, tells
    // them apart; «Покупка 0» is the newest. Their amounts run from 100 to 159.
    for (int i = 0; i < 60; ++i)
        store.insert(SpendingRecord::create({ .title = QStringLiteral("Покупка %1").arg(i), .amount = 100 + i,
                                              .date = calendar.startOfDay(now), .category = QStringLiteral("Еда"),
                                              .isPlanned = false },
                                            now.addSecs(-i)));
    // One record for each earlier day, 3649 in all, which makes the store large without adding to
    // today's list.
    for (int day = 1; day < 3650; ++day)
        store.insert(SpendingRecord::create({ .title = QStringLiteral("Раньше %1").arg(day), .amount = 50,
                                              .date = calendar.startOfDay(now).addDays(-day),
                                              .category = QStringLiteral("Еда"), .isPlanned = true },
                                            now.addDays(-day)));
}

// The first frame of a long list already has every row below the heading.
TEST_F(HomeScreenTest, FirstFrameKeepsTheHeadingAboveManyRecords)
{
    // The records are in place before the view loads, so the very first layout has to deal with
    // the full list.
    fillManyRecords(store());
    endTurn();
    // No wait or endTurn() may come between this and the rendering below: it could let the layout
    // settle, and the test would then look at a later frame.
    root = harness.showUnsettled(QStringLiteral("Finance/Home/HomeView.qml"));
    ASSERT_NE(root, nullptr);
    const QImage first = harness.renderFirstFrame(QStringLiteral("finance-home-many-records-first-frame"));
    ASSERT_FALSE(first.isNull());
    QQuickItem *heading = harness.textItem(vm().todayHeading());
    QQuickItem *firstRow = harness.textItem(QStringLiteral("Покупка 0"));
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(firstRow, nullptr);
    const QRectF headingBox = heading->mapRectToScene(QRectF(0, 0, heading->width(), heading->height()));
    const QRectF rowBox = firstRow->mapRectToScene(QRectF(0, 0, firstRow->width(), firstRow->height()));
    EXPECT_LE(headingBox.bottom(), rowBox.top()) << "heading at " << headingBox.top() << ", first row at "
                                                 << rowBox.top();
    expectRowsBelowHeading(heading);
}

// The same in the whole shell, as the app starts: the first frame that shows the home screen.
TEST_F(HomeScreenTest, FirstShellFrameKeepsTheHeadingAboveManyRecords)
{
    fillManyRecords(store());
    endTurn();
    root = harness.showUnsettled(QStringLiteral("App/RootView.qml"));
    ASSERT_NE(root, nullptr);
    QQuickItem *heading = nullptr;
    // Each turn renders first and looks for the heading after that. Events are processed only
    // while the heading is missing, so the geometry is checked on the first frame found to contain
    // it and not on a later, settled one.
    for (int turn = 0; turn < 20 && !heading; ++turn) {
        harness.renderFirstFrame(QStringLiteral("finance-home-many-records-shell-frame"));
        // 60 × 100 plus the sum of 0 to 59, which is 1770, makes 7770. The text is written out
        // because `root` is the shell here, not the home view that vm() reads from.
        heading = harness.textItem(QStringLiteral("Сегодня потрачено · 7\u00A0770\u00A0₽")); // 100 ₽ to 159 ₽
        if (!heading)
            QCoreApplication::processEvents();
    }
    ASSERT_NE(heading, nullptr) << "the home screen never showed its list";
    expectRowsBelowHeading(heading);
}

// The editor in the dark scheme: typed text and the category list stay readable.
TEST_F(HomeScreenTest, EditorRendersInTheDarkScheme)
{
    // Set before the view is shown, so that it is built in the dark scheme and not switched to it
    // afterwards.
    Theme::shared()->setDark(true);
    ASSERT_TRUE(loadHomeFixture(QStringLiteral("every-block.json"), store(), Calendar::system(), Clock::system().now()));
    show();
    render(QStringLiteral("dark-finance-home-every-block"));
    harness.tap(root->findChild<QQuickItem *>(QStringLiteral("spendButton")));
    waitForSheet(true);
    harness.typeInto(QStringLiteral("titleField"), QStringLiteral("Кофе"));
    harness.typeInto(QStringLiteral("amountField"), QStringLiteral("150"));
    const QImage image = render(QStringLiteral("dark-finance-spend-today-new"));
    auto *field = root->findChild<QQuickItem *>(QStringLiteral("titleField"));
    ASSERT_NE(field, nullptr);
    // A point 4 units in from the bottom right corner shows the field's background, clear of the
    // short text typed at the other end. Using it as a pixel position takes one image pixel per
    // scene unit.
    const QPointF corner = field->mapToScene(QPointF(field->width() - 4, field->height() - 4));
    const QColor behind = image.pixelColor(corner.toPoint());
    // Lightness runs from 0 for black to 255 for white, so a field left with a light background
    // fails by a wide margin.
    EXPECT_LT(behind.lightness(), 80) << "field background " << behind.name().toStdString();
    EXPECT_EQ(field->property("color").value<QColor>(), Theme::shared()->label());
}

} // namespace
} // namespace tarvelo::test
