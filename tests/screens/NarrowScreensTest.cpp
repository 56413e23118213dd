/*
 * Opens the app's screens, sheets and questions in a window 320 wide, in light and in dark, and
 * fails where the layout breaks, a text is cut or a warning is logged. A table pairs names with
 * functions; such a function fills the store or settings if it needs other data than the harness
 * starts with, then shows a QML file and taps or calls its way to the sheet wanted. The fill
 * functions make the data and small factories turn them into entries of the table. The one test
 * body sets scheme and width, runs the entry's function, renders and checks, then scrolls to the
 * end and checks again. The data must be in place before the screen is shown, and a failed step
 * inside a helper leaves only that helper, so callers that go on ask HasFatalFailure() first.
 */
#include "app/ScreenRoutes.h"
#include "contexts/common/ContextFrame.h"
#include "finance/home/CalendarViewModel.h"
#include "finance/home/HomeViewModel.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/InstallmentPlan.h"
#include "model/OneTimeTransaction.h"
#include "model/SavingsGoal.h"
#include "model/ShoppingItem.h"
#include "model/SpendingMirrors.h"
#include "model/SpendingMonths.h"
#include "model/SpendingRecord.h"
#include "model/contexts/work/WorkJob.h"
#include "model/settings/WorkSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/CycleSettings.h"
#include "platform/Decimal.h"
#include "platform/store/ModelContext.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "screens/HomeFixtureData.h"
#include "screens/LayoutCheck.h"
#include "screens/ScreenHarness.h"
#include "support/Household.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>

namespace tarvelo::test {
namespace {

/// The narrowest phone the app is made for; its window is not made narrower.
constexpr int narrowPhoneWidth = 320;

/// A screen, sheet or question as a user reaches it, on the narrowest phone.
struct NarrowScreen {
    // Becomes part of both the render's name and the test's name, so it must be unique in the
    // whole table and hold only letters, digits and dashes: GoogleTest refuses duplicate names,
    // and the suite turns the dashes into underscores.
    std::string name;
    /// Shows the screen and opens what is to be seen; the frame is kept for a context view.
    std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> reach;
};

// GoogleTest finds this overload by the argument's type and prints the name for a failed case;
// without it the parameter would be printed as raw bytes.
void PrintTo(const NarrowScreen &c, std::ostream *os)
{
    *os << c.name;
}

/// Taps the items named, one after another, each once it shows.
void tapEachOnceShown(ScreenHarness &harness, const QStringList &names)
{
    // The list may be empty, and then nothing is tapped. The item is looked up afresh on each
    // poll, because a page opened by the tap before may still be building. A name that never shows
    // ends this function only, not its caller.
    for (const QString &name : names) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(name) != nullptr; })) << name.toStdString();
        harness.tap(harness.named(name));
        harness.settle();
    }
}

// The caller owns the frame: it is stored in the caller's pointer and the screen gets it raw, so
// it must stay alive as long as the screen is shown. A frame made inside an entry's function and
// not handed out would be gone before the render.
QQuickItem *showContextTab(ScreenHarness &harness, std::unique_ptr<ContextFrame> &frame, AppContextID context,
                           const char *file, const char *tab)
{
    // The tab's raw name is turned into a tab and dereferenced unchecked, so `tab` must be a name
    // appTabFromRaw() knows, such as "home" or "calendar".
    frame = std::make_unique<ContextFrame>(context, *appTabFromRaw(QString::fromLatin1(tab)), Clock::system());
    return harness.showOnFrame(QString::fromLatin1(file), tab, frame.get());
}

// Day cells are found by item name, which holds the ISO date: on 5 March 2024 this gives
// "day-2024-03-05". The date is taken in the system calendar, the one the fill functions use for
// their records too.
QString todayCell()
{
    return QStringLiteral("day-") + Calendar::system().dateOf(Clock::system().now()).toString(Qt::ISODate);
}

// For literals of this file only: the parse result is dereferenced without a check, so the text
// must be a plain number with a dot, such as "1234567.89". Parsing text keeps the kopecks exact,
// which a floating-point literal would not promise.
Decimal roubles(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

/// Sums of a household of many years in the fixture store: millions a month, hundreds of
/// thousands a day, incomes and expenses on most days of the month.
void fillWithLargeSums(ModelContext &store)
{
    // The clock is read once and reused, so that the records share one creation time and one idea
    // of today.
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::system();
    const QDateTime today = calendar.startOfDay(now);
    // The days are 1, 4, 7 and so on to 28, ten passes in all. That makes ten incomes of
    // 1234567.89, together 12345678.90, and ten expenses of 987654.32, together 9876543.20. Each
    // expense falls on the day after its income, so the two kinds never share a day.
    for (int day = 1; day <= 28; day += 3) {
        store.insert(Income::create({ .title = QStringLiteral("Доход %1").arg(day), .amount = roubles("1234567.89"),
                                      .dayOfMonth = day },
                                    now));
        store.insert(FixedExpense::create({ .title = QStringLiteral("Платёж %1").arg(day), .amount = roubles("987654.32"),
                                            .dayOfMonth = day + 1 },
                                          now));
    }
    // The spent amount repeats the 345678.90 of the planned purchase below, and that purchase's
    // note holds this budget's title after "budget:". Change the title or the amount in both
    // places, or the two records no longer agree.
    store.insert(FlexibleBudget::create({ .title = QStringLiteral("Бюджет 239"), .totalAmount = roubles("2500000"),
                                          .spentAmount = roubles("345678.90"), .startDate = calendar.addingDays(-3, today),
                                          .endDate = calendar.addingDays(11, today), .category = QStringLiteral("Другое") },
                                        now));
    store.insert(SpendingRecord::create({ .title = QStringLiteral("Подарок"), .amount = roubles("345678.90"), .date = now,
                                          .category = QStringLiteral("Другое"), .budgetCategory = QStringLiteral("Другое"),
                                          .isPlanned = true, .note = QStringLiteral("budget:Бюджет 239") },
                                        now));
    // Has no budget category, plan mark or note, so it stands as a spending outside the budget,
    // next to the one that belongs to it.
    store.insert(SpendingRecord::create({ .title = QStringLiteral("Молоко"), .amount = roubles("123456.78"), .date = now,
                                          .category = QStringLiteral("Одежда") },
                                        now));
    // Dated two days ahead, so the large one-time sum is still to come and not part of what is
    // spent today.
    store.insert(OneTimeTransaction::create({ .title = QStringLiteral("Ремонт"), .amount = roubles("4567890.12"),
                                              .date = calendar.addingDays(2, today), .category = QStringLiteral("Дом") },
                                            now));
}

/// A household spending far past its incomes: eight-digit amounts, the period's balances and
/// forecast below zero, a budget overspent, a goal and plans of millions.
void fillWithOverspending(ModelContext &store)
{
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::system();
    const QDateTime today = calendar.startOfDay(now);
    // The only income is 2345678.91, while the ten payments that follow come to 12345678.90. The
    // difference is -9999999.99, which is how the balances get below zero.
    store.insert(Income::create({ .title = QStringLiteral("Зарплата"), .amount = roubles("2345678.91"), .dayOfMonth = 1 }, now));
    for (int day = 1; day <= 28; day += 3)
        store.insert(FixedExpense::create({ .title = QStringLiteral("Платёж %1").arg(day), .amount = roubles("1234567.89"),
                                            .dayOfMonth = day, .monthlyReserveEnabled = true,
                                            .monthlyReserveAmount = roubles("1234567.89") },
                                          now));
    // Spent is above the total by 12345678.90 - 9876543.21 = 2469135.69. The planned purchase
    // below has the same amount as the spent sum and names the budget in its note, so the two must
    // be changed together.
    store.insert(FlexibleBudget::create({ .title = QStringLiteral("Продукты"), .totalAmount = roubles("9876543.21"),
                                          .spentAmount = roubles("12345678.90"), .startDate = calendar.addingDays(-3, today),
                                          .endDate = calendar.addingDays(11, today), .category = QStringLiteral("Еда") },
                                        now));
    store.insert(SpendingRecord::create({ .title = QStringLiteral("Продукты"), .amount = roubles("12345678.90"), .date = now,
                                          .category = QStringLiteral("Еда"), .budgetCategory = QStringLiteral("Еда"),
                                          .isPlanned = true, .note = QStringLiteral("budget:Продукты") },
                                        now));
    store.insert(SpendingRecord::create({ .title = QStringLiteral("Ремонт"), .amount = roubles("7654321.09"), .date = now,
                                          .category = QStringLiteral("Дом") },
                                        now));
    // The total is exactly 24 payments: 24 x 1234567.89 = 29629629.36. The start lies a month
    // back, so the plan is already running today.
    store.insert(InstallmentPlan::create({ .title = QStringLiteral("Машина"), .monthlyPayment = roubles("1234567.89"),
                                           .totalAmount = roubles("29629629.36"), .startDate = calendar.addingMonths(-1, today),
                                           .endDate = calendar.addingMonths(22, today) },
                                         now));
    // The goal lacks 98765432.10 - 12345678.90 = 86419753.20, about seventy of its monthly sums,
    // while its date is forty months away; the plan therefore cannot reach it in time.
    store.insert(SavingsGoal::create({ .title = QStringLiteral("Дом"), .targetAmount = roubles("98765432.10"),
                                       .savedAmount = roubles("12345678.90"), .targetDate = calendar.addingMonths(40, today),
                                       .plannedMonthly = roubles("1234567.89") },
                                     now));
    // Three at 1234567.89 make 3703703.67, so both the unit price and the line's total are seven
    // digits long.
    store.insert(ShoppingItem::create({ .name = QStringLiteral("Мебель"), .quantity = 3, .unitPrice = roubles("1234567.89"),
                                        .budgetCategory = QStringLiteral("Дом") },
                                      now));
}

/// A year of the benchmarks' generated household, ending today: its balances of the month and
/// the year run to seven and eight digits below zero, as ten years' do (which take a quarter of
/// a minute to make in an unoptimised build).
void fillWithGeneratedYear(ModelContext &store)
{
    // Only the number of years is set; the rest of the shape keeps its defaults. The generated
    // data end on today's date, so the current month and year are filled whenever the test runs.
    bench::HouseholdShape shape;
    shape.years = 1;
    const Calendar calendar = Calendar::system();
    bench::generateHousehold(store, calendar, calendar.dateOf(Clock::system().now()), shape);
}

/// A finance screen over the store `fill` makes, on the year when `period` says so.
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> financeOver(void (*fill)(ModelContext &), const char *file,
                                                                                 const char *period = nullptr)
{
    // Everything is captured by copy, because the function runs long after this factory has
    // returned. `fill`, `file` and `period` are plain pointers, so they must point to functions
    // and string literals, which live as long as the program.
    return [=](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
        // The harness starts with a store that already holds data; emptying it first leaves just
        // the records of `fill`, so the sums on the screen are the ones chosen here.
        harness.store().replaceAll({});
        fill(harness.store());
        QQuickItem *root = harness.show(QString::fromLatin1(file));
        ASSERT_NE(root, nullptr) << harness.warningText();
        if (period) {
            // The period is set by property name, so the view-model's header is not needed. It is
            // changed after the screen is up, as a user would do it, and settle() lets the new
            // figures be laid out before the render.
            ScreenHarness::objectProperty(root, "viewModel")->setProperty("period", QString::fromLatin1(period));
            harness.settle();
        }
    };
}

/// A finance screen over the large sums.
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> withLargeSums(const char *file)
{
    return financeOver(fillWithLargeSums, file);
}

/// A finance screen over fillWithOverspending(), on the year when `period` says so.
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> overspent(const char *file, const char *period = nullptr)
{
    return financeOver(fillWithOverspending, file, period);
}

/// The plan's month rows and budgets over everyday titles of two words and large sums.
void fillPlan(ModelContext &store)
{
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::system();
    const QDateTime today = calendar.startOfDay(now);
    // The monthly reserve is a twelfth of the yearly sum: 36000 / 12 = 3000. fillEveryday() books
    // that same 3000 as a contribution, so a change here belongs there too.
    store.insert(FixedExpense::create({ .title = QStringLiteral("Страховка машины"), .amount = roubles("36000"),
                                        .dayOfMonth = 20, .category = QStringLiteral("Транспорт"),
                                        .recurrence = Recurrence::yearly, .monthlyReserveEnabled = true,
                                        .monthlyReserveAmount = roubles("3000") },
                                      now));
    // Twelve payments of 4990 make the total of 59880, and the months from one back to ten ahead
    // are twelve as well.
    store.insert(InstallmentPlan::create({ .title = QStringLiteral("Платёж за холодильник"), .monthlyPayment = roubles("4990"),
                                           .totalAmount = roubles("59880"), .startDate = calendar.addingMonths(-1, today),
                                           .endDate = calendar.addingMonths(10, today) },
                                         now));
    // The only budget this function adds. fillEveryday() takes the first budget of the store and
    // relies on it being this one.
    store.insert(FlexibleBudget::create({ .title = QStringLiteral("Продукты на месяц"), .totalAmount = roubles("958558.5"),
                                          .spentAmount = roubles("12345.67"), .startDate = calendar.addingDays(-3, today),
                                          .endDate = calendar.addingDays(12, today), .category = QStringLiteral("Еда") },
                                        now));
}

/// A plan screen over fillPlan().
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> planScreen(const char *file)
{
    // The frame stays unnamed and empty, since a finance screen is shown without one; it is in the
    // signature because the table's functions all share it.
    return [=](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
        harness.store().replaceAll({});
        fillPlan(harness.store());
        ASSERT_NE(harness.show(QString::fromLatin1(file)), nullptr) << harness.warningText();
    };
}

/// A household's everyday plan over fillPlan(): today a purchase from the budget, a one-time
/// expense, this month's reserve contribution and instalment payment, and a shopping item; a
/// job paid monthly into the finances; short names.
void fillEveryday(ScreenHarness &harness)
{
    // Takes the harness and not just the store, because it also writes the work and cycle
    // settings, which live outside the store.
    ModelContext &store = harness.store();
    store.replaceAll({});
    fillPlan(store);
    const Calendar calendar = Calendar::system();
    // One scope carries the store, the calendar and a single reading of the clock, so the booked
    // purchase, contribution and payment fall on the same day and in the same month.
    const LedgerScope scope { store, calendar, Clock::system().now() };
    const QDateTime today = scope.today();
    // front() needs a record to be there: the store was emptied above and fillPlan() has just
    // added one budget. The two calls must stay in this order and before this line.
    const FlexibleBudget *food = store.fetch<FlexibleBudget>().front();
    store.insert(Income::create({ .title = QStringLiteral("Зарплата"), .amount = roubles("85000"), .dayOfMonth = 10 },
                                scope.now));
    // The purchase is titled by a shorter word than the budget, so the link is made by passing the
    // budget's own title from the stored record; a retitled budget in fillPlan() still matches.
    SpendingMirrors::recordSpendToday(QStringLiteral("Продукты"), roubles("2350.50"), QStringLiteral("Еда"),
                                      QStringLiteral("Еда"), food->title(), true, scope.now, scope);
    // insert() gives back the stored record, and that one is passed on to the mirror below, so the
    // transaction has to be in the store first.
    OneTimeTransaction *oneTime = store.insert(OneTimeTransaction::create(
        { .title = QStringLiteral("Подарок маме"), .amount = roubles("12500"), .date = today,
          .category = QStringLiteral("Подарки") },
        scope.now));
    SpendingMirrors::syncOneTimeTransaction(*oneTime, scope);
    // Again the single record of its kind from fillPlan(), the yearly insurance with its reserve.
    // Another fixed expense added there could make front() pick the wrong one.
    FixedExpense *insurance = store.fetch<FixedExpense>().front();
    SpendingMonths::addReserveContribution(*insurance, roubles("3000"), scope);
    // No amount is given for the payment, in contrast to the reserve contribution above, which
    // names its 3000.
    SpendingMonths::addInstallmentPayment(*store.fetch<InstallmentPlan>().front(), std::nullopt, scope);
    // Two at 1249.90 make 2499.80, a line whose price and total both have kopecks.
    store.insert(ShoppingItem::create({ .name = QStringLiteral("Стиральный порошок"), .quantity = 2,
                                        .unitPrice = roubles("1249.90"), .budgetCategory = QStringLiteral("Быт") },
                                      scope.now));
    // The id is fixed because the settings list names its rows after it: the "work-job-editor"
    // entry taps "job-JOB". Another id here would leave that tap waiting for an item that never
    // shows.
    WorkJob job = WorkJob::makeDefault(Clock::system(), calendar);
    job.id = QStringLiteral("JOB");
    job.name = QStringLiteral("Склад");
    job.syncPayToFinance = true;
    job.financeIncomeTitle = QStringLiteral("Зарплата");
    // The job is stored before its id is made the active one, so the active id always refers to a
    // job in the list.
    harness.settings().work().setWorkJobs({ job });
    harness.settings().work().setActiveWorkJobId(job.id);
    // The fixture's long type name is cut by design; an everyday one is short.
    harness.settings().cycle().upsertIntimateType(
        { .id = QStringLiteral("long-type"), .name = QStringLiteral("Вечер вдвоём"), .isBuiltIn = false });
}

/// The plan alone, its months not yet booked.
void fillPlanOnly(ScreenHarness &harness)
{
    // Serves the sheets that set the amount of one month. fillEveryday() would already have booked
    // this month's contribution and payment, and those sheets are to be opened for a month still
    // open.
    harness.store().replaceAll({});
    fillPlan(harness.store());
}

/// A household of seven- to nine-digit sums under everyday titles: a title of one long word
/// beside an eight-digit amount, rows told apart only by the number that ends their titles, a
/// budget of two words allowing seven digits a day and one whose title takes two lines, a
/// purchase of eight digits today and a spending under a category of a long word.
void fillNineDigits(ScreenHarness &harness)
{
    // Begins from an empty store like the other fills, so the harness's own records do not mix
    // with these sums.
    ModelContext &store = harness.store();
    store.replaceAll({});
    const Calendar calendar = Calendar::system();
    const LedgerScope scope { store, calendar, Clock::system().now() };
    const QDateTime today = scope.today();
    store.insert(Income::create({ .title = QStringLiteral("Зарплата"), .amount = roubles("12345678.90"), .dayOfMonth = 10 },
                                scope.now));
    // Three rows with the same words, the same 234567.89 and the same day, 703703.67 together.
    // Only the last number tells them apart, so a title cut at its end would make them look alike.
    for (int flat : { 12, 14, 27 })
        store.insert(Income::create({ .title = QStringLiteral("Аренда квартиры %1").arg(flat),
                                      .amount = roubles("234567.89"), .dayOfMonth = 5 },
                                    scope.now));
    // Both the expense of nine digits and its monthly reserve of eight are shown by the expense
    // and reserve screens. It is the only fixed expense here, so firstOf<FixedExpense>() opens
    // this one.
    store.insert(FixedExpense::create({ .title = QStringLiteral("Ипотека"), .amount = roubles("123456789.01"),
                                        .dayOfMonth = 20, .category = QStringLiteral("Дом"),
                                        .monthlyReserveEnabled = true, .monthlyReserveAmount = roubles("12345678.90") },
                                      scope.now));
    // From today to thirteen days ahead is fourteen days counting both ends, and 31687242.86 / 14
    // = 2263374.49, the seven digits a day the budget allows. It is inserted first among the
    // budgets, before the long-titled pair.
    store.insert(FlexibleBudget::create({ .title = QStringLiteral("Ремонт квартиры"), .totalAmount = roubles("31687242.86"),
                                          .startDate = today, .endDate = calendar.addingDays(13, today),
                                          .category = QStringLiteral("Дом") },
                                        scope.now));
    // Two budgets told apart only by the number at the end of a title of two lines.
    for (int flat : { 12, 14 })
        store.insert(FlexibleBudget::create({ .title = QStringLiteral("Капитальный ремонт квартиры %1").arg(flat),
                                              .totalAmount = roubles("98765432.10"), .startDate = today,
                                              .endDate = calendar.addingDays(13, today),
                                              .category = QStringLiteral("Дом") },
                                            scope.now));
    // The same total and dates as the first budget, so again 2263374.49 a day, this time beside a
    // title of four words.
    store.insert(FlexibleBudget::create({ .title = QStringLiteral("Продукты на всю семью"),
                                          .totalAmount = roubles("31687242.86"), .startDate = today,
                                          .endDate = calendar.addingDays(13, today), .category = QStringLiteral("Еда") },
                                        scope.now));
    // The budget is named by its title in a literal, which must stay equal to the title of the
    // first budget above. The purchase leaves 31687242.86 - 23456789.01 = 8230453.85 of it.
    SpendingMirrors::recordSpendToday(QStringLiteral("Холодильник"), roubles("23456789.01"), QStringLiteral("Дом"),
                                      QStringLiteral("Дом"), QStringLiteral("Ремонт квартиры"), true, scope.now, scope);
    // Inserted directly and with no budget, since its point is the long category word next to a
    // nine-digit sum.
    store.insert(SpendingRecord::create({ .title = QStringLiteral("Шины"), .amount = roubles("123456789.01"), .date = scope.now,
                                          .category = QStringLiteral("Автомобильные расходы") },
                                        scope.now));
    OneTimeTransaction *oneTime = store.insert(OneTimeTransaction::create(
        { .title = QStringLiteral("Отпуск на море"), .amount = roubles("345678901.23"), .date = today,
          .category = QStringLiteral("Отдых") },
        scope.now));
    // Called with the stored record, after the insert, as in fillEveryday(); the large one-time
    // sum thus goes through the same path as an everyday one.
    SpendingMirrors::syncOneTimeTransaction(*oneTime, scope);
    // Eight payments make the total: 8 x 123456789.01 = 987654312.08, so the payment and the total
    // are both nine digits long. The pointer is kept for the payment booked below.
    InstallmentPlan *car = store.insert(InstallmentPlan::create(
        { .title = QStringLiteral("Машина"), .monthlyPayment = roubles("123456789.01"),
          .totalAmount = roubles("987654312.08"), .startDate = calendar.addingMonths(-1, today),
          .endDate = calendar.addingMonths(7, today) },
        scope.now));
    // Last month's payment: the editor's history shows it, this month's stays open.
    SpendingMonths::addInstallmentPayment(*car, std::nullopt, { store, calendar, calendar.addingMonths(-1, scope.now) });
    // What is missing is 987654321 - 123456789 = 864197532, also nine digits, so the saved,
    // missing and target sums are all of the greatest width used here.
    store.insert(SavingsGoal::create({ .title = QStringLiteral("Новая квартира"), .targetAmount = roubles("987654321.00"),
                                       .savedAmount = roubles("123456789.00"), .targetDate = calendar.addingMonths(40, today),
                                       .plannedMonthly = roubles("12345678.90") },
                                     scope.now));
    store.insert(ShoppingItem::create({ .name = QStringLiteral("Телевизор"), .quantity = 1,
                                        .unitPrice = roubles("12345678.90"), .budgetCategory = QStringLiteral("Дом") },
                                      scope.now));
}

/// A screen over the store `fill` makes.
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> screenOver(const char *file,
                                                                                void (*fill)(ScreenHarness &))
{
    // Unlike financeOver(), `fill` gets the whole harness and must empty the store itself; this
    // function only calls it and then shows the screen. The order matters: the screen is built
    // over data that are already complete.
    return [=](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
        fill(harness);
        ASSERT_NE(harness.show(QString::fromLatin1(file)), nullptr) << harness.warningText();
    };
}

/// A screen over fillEveryday().
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> everydayScreen(const char *file)
{
    return screenOver(file, fillEveryday);
}

/// The identity of the first record of the kind in the store.
template <class T> QString firstOf(ScreenHarness &harness)
{
    // With no record of the kind the result is an empty string and no failure, so a fill that
    // forgets the record is noticed only later, when the sheet is waited for. Which record is
    // first depends on the order fetch() returns.
    const std::vector<T *> records = harness.store().fetch<T>();
    return records.empty() ? QString() : records.front()->identity();
}

/// A finance screen over fillEveryday() whose view-model opens the sheet: `method` of its
/// view-model is called with the identity of the first record of `T`, or with none.
template <class T = void>
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)>
financeSheet(const char *file, const char *method, const char *sheet, void (*fill)(ScreenHarness &) = fillEveryday)
{
    // Calling by name through the meta-object lets one factory serve view-models of different
    // classes. The method must therefore be a slot or invokable, with either no argument or one
    // QString.
    return [=](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
        fill(harness);
        QQuickItem *root = harness.show(QString::fromLatin1(file));
        ASSERT_NE(root, nullptr) << harness.warningText();
        QObject *vm = ScreenHarness::objectProperty(root, "viewModel");
        ASSERT_NE(vm, nullptr);
        // Decided at compile time, because firstOf<void>() could not be compiled. `void` stands
        // for methods such as "newSpending" that start something new and need no record.
        if constexpr (std::is_void_v<T>) {
            // invokeMethod() returns false when no method of this name and argument list exists,
            // so a renamed method fails here and not as a sheet that never comes.
            ASSERT_TRUE(QMetaObject::invokeMethod(vm, method));
        } else {
            ASSERT_TRUE(QMetaObject::invokeMethod(vm, method, Q_ARG(QString, firstOf<T>(harness))));
        }
        // The sheet opens after the call has returned, so it is waited for; rendering at once
        // could show the screen without it or in the middle of its movement.
        ASSERT_TRUE(harness.waitForSheet(QString::fromLatin1(sheet), true)) << sheet;
    };
}

/// Today's sheet of the finance calendar over fillEveryday(), and what its `method` opens.
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)>
daySheet(const char *method = nullptr, const char *sheet = nullptr, void (*fill)(ScreenHarness &) = fillEveryday)
{
    // `method` and `sheet` go together: give both or neither. With neither the function stops at
    // the day sheet itself.
    return [=](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
        fill(harness);
        QQuickItem *root = harness.show(QStringLiteral("Finance/Home/CalendarView.qml"));
        ASSERT_NE(root, nullptr) << harness.warningText();
        // The sheet is opened by a tap on today's cell, the way a user does it, so the cell must
        // be found and reachable at this width too.
        tapEachOnceShown(harness, { todayCell() });
        ASSERT_TRUE(harness.waitForSheet(QStringLiteral("daySheet"), true));
        if (!method)
            return;
        // The sheet's view-model is a property of the calendar's view-model, so it is fetched in
        // two steps.
        QObject *vm = ScreenHarness::objectProperty(ScreenHarness::objectProperty(root, "viewModel"), "daySheet");
        ASSERT_NE(vm, nullptr);
        // The two editing methods need the identity of a record, the others are called with none.
        // A further method that takes an identity needs its own branch here; falling to the last
        // one, it would not be found and the call would fail.
        if (QString::fromLatin1(method) == u"editOneTime") {
            ASSERT_TRUE(QMetaObject::invokeMethod(vm, method, Q_ARG(QString, firstOf<OneTimeTransaction>(harness))));
        } else if (QString::fromLatin1(method) == u"editSpending") {
            ASSERT_TRUE(QMetaObject::invokeMethod(vm, method, Q_ARG(QString, firstOf<SpendingRecord>(harness))));
        } else {
            ASSERT_TRUE(QMetaObject::invokeMethod(vm, method));
        }
        ASSERT_TRUE(harness.waitForSheet(QString::fromLatin1(sheet), true)) << sheet;
    };
}

/// A context's tab, and the sheet the items named open one after another.
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)>
contextSheet(AppContextID context, const char *file, const char *tab, QStringList taps, const char *sheet)
{
    // The frame goes to the caller through the reference, so it outlives this function and the
    // screen can be rendered with it.
    return [=](ScreenHarness &harness, std::unique_ptr<ContextFrame> &frame) {
        fillEveryday(harness);
        ASSERT_NE(showContextTab(harness, frame, context, file, tab), nullptr) << harness.warningText();
        // The tab is let to come to rest before the first tap, so that the tap meets the item at
        // its final place.
        harness.settle();
        tapEachOnceShown(harness, taps);
        ASSERT_TRUE(harness.waitForSheet(QString::fromLatin1(sheet), true)) << sheet;
    };
}

/// A page of the settings, or a sheet on it, that the items named open one after another.
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> inSettings(QStringList taps,
                                                                                const char *sheet = nullptr)
{
    // An empty list of taps leaves the settings' first page, which is what the "settings" entry
    // shows. Otherwise the last tap ends on a page, or on a sheet if one is named.
    return [=](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
        fillEveryday(harness);
        ASSERT_NE(harness.show(QStringLiteral("Settings/SettingsView.qml")), nullptr) << harness.warningText();
        tapEachOnceShown(harness, taps);
        // Without a sheet nothing more is waited for, as tapEachOnceShown() settles the window
        // after its last tap.
        if (sheet) {
            ASSERT_TRUE(harness.waitForSheet(QString::fromLatin1(sheet), true)) << sheet;
        }
    };
}

/// The taps from the settings tab to a settings page ("link-AboutSettingsView.qml").
QStringList settingsPage(const char *link)
{
    // The order is the path of the user: first the link on the settings tab, then the page's own
    // link, which can be found once that list is open.
    return { QStringLiteral("settingsLink"), QString::fromLatin1(link) };
}

/// The taps from the settings tab to a context's calendar settings.
QStringList calendarSettingsTaps(const char *context)
{
    // The + binds tighter than the <<, so the joined name is added as one tap. For "work" the list
    // is "settingsLink", "link-CalendarsListSettingsView.qml", "calendar-work".
    return settingsPage("link-CalendarsListSettingsView.qml") << QStringLiteral("calendar-") + QString::fromLatin1(context);
}

/// Every finance screen and sheet over fillNineDigits().
std::vector<NarrowScreen> nineDigitScreens()
{
    // Being constexpr, `fill` can be used inside the lambdas below without a capture. Made an
    // ordinary local variable, it would no longer compile there.
    constexpr auto fill = fillNineDigits;
    const auto over = [](const char *file) { return screenOver(file, fill); };
    return {
        { "nine-digits-home", over("Finance/Home/HomeView.qml") },
        { "nine-digits-calendar", over("Finance/Home/CalendarView.qml") },
        { "nine-digits-overview", over("Finance/Home/OverviewView.qml") },
        { "nine-digits-overview-year",
          [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
              // Written out here because financeOver(), which knows about periods, takes a fill
              // over the store, while fillNineDigits() takes the harness.
              fill(harness);
              QQuickItem *root = harness.show(QStringLiteral("Finance/Home/OverviewView.qml"));
              ASSERT_NE(root, nullptr) << harness.warningText();
              ScreenHarness::objectProperty(root, "viewModel")->setProperty("period", QStringLiteral("year"));
              harness.settle();
          } },
        { "nine-digits-plan", over("Finance/Plan/PlanView.qml") },
        { "nine-digits-incomes", over("Finance/Plan/IncomesView.qml") },
        { "nine-digits-expenses", over("Finance/Plan/ExpensesView.qml") },
        { "nine-digits-reserves", over("Finance/Plan/ReservesView.qml") },
        { "nine-digits-installments", over("Finance/Plan/InstallmentsView.qml") },
        { "nine-digits-budgets", over("Finance/Plan/BudgetsView.qml") },
        { "nine-digits-shopping", over("Finance/Plan/ShoppingView.qml") },
        { "nine-digits-savings", over("Finance/Plan/SavingsView.qml") },
        { "nine-digits-spend-today", financeSheet("Finance/Home/HomeView.qml", "newSpending", "spendSheet", fill) },
        // The budget picker with the second of two long titles chosen, and its menu open.
        { "nine-digits-budget-picker",
          [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &frame) {
              // financeSheet() returns a function, which is called on the spot to open the sheet
              // first; the picker is then worked from there.
              financeSheet("Finance/Home/HomeView.qml", "newSpending", "spendSheet", fillNineDigits)(harness, frame);
              // An ASSERT in the function just called returned from that function alone. Without
              // this check the steps below would run on a sheet that is not open.
              ASSERT_FALSE(::testing::Test::HasFatalFailure());
              QQuickItem *picker = harness.named(QStringLiteral("budgetPicker"));
              ASSERT_NE(picker, nullptr);
              // -1 stands for not found and is caught after the loop. The index is looked up and
              // not fixed, so it does not depend on the order of the budgets or on entries the
              // picker adds itself.
              int second = -1;
              for (int i = 0; i < picker->property("count").toInt(); ++i) {
                  QString text;
                  QMetaObject::invokeMethod(picker, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, i));
                  // The text has to match the title made in fillNineDigits(). Comparing only its
                  // start allows the picker to show more after the title, and the 14 keeps the
                  // twin with 12 out.
                  if (text.startsWith(QStringLiteral("Капитальный ремонт квартиры 14")))
                      second = i;
              }
              ASSERT_GE(second, 0);
              // Emits the combo box's signal for a choice made by the user. Setting the current
              // index from code does not emit it, so the sheet would not hear of the choice.
              QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, second));
              harness.settle();
              // The picker may lie below the visible part of the form at this size, and a tap
              // aimed there would miss it.
              harness.scrollIntoView(picker);
              harness.tap(picker);
              // "opened" turns true once the menu is fully shown, after its opening transition;
              // "visible" would already be true while it still moves.
              ASSERT_TRUE(QTest::qWaitFor([&] { return picker->property("popup").value<QObject *>()->property("opened").toBool(); }));
          } },
        { "nine-digits-spend-today-edit",
          financeSheet<SpendingRecord>("Finance/Home/HomeView.qml", "editSpending", "spendSheet", fill) },
        { "nine-digits-day-sheet", daySheet(nullptr, nullptr, fill) },
        { "nine-digits-day-sheet-spending", daySheet("editSpending", "spendSheet", fill) },
        { "nine-digits-one-time-new", daySheet("addOneTime", "oneTimeSheet", fill) },
        { "nine-digits-one-time-edit", daySheet("editOneTime", "oneTimeSheet", fill) },
        { "nine-digits-income-editor", financeSheet<Income>("Finance/Plan/IncomesView.qml", "edit", "incomeSheet", fill) },
        { "nine-digits-expense-editor",
          financeSheet<FixedExpense>("Finance/Plan/ExpensesView.qml", "edit", "expenseSheet", fill) },
        { "nine-digits-installment-editor",
          financeSheet<InstallmentPlan>("Finance/Plan/InstallmentsView.qml", "editPlan", "installmentSheet", fill) },
        { "nine-digits-installment-month-amount",
          financeSheet<InstallmentPlan>("Finance/Plan/InstallmentsView.qml", "openCustomAmount", "customAmountSheet", fill) },
        { "nine-digits-reserve-month-amount",
          financeSheet<FixedExpense>("Finance/Plan/ReservesView.qml", "openCustomAmount", "customAmountSheet", fill) },
        { "nine-digits-budget-editor",
          financeSheet<FlexibleBudget>("Finance/Plan/BudgetsView.qml", "editBudget", "budgetSheet", fill) },
        { "nine-digits-budget-new", financeSheet("Finance/Plan/BudgetsView.qml", "newBudget", "budgetSheet", fill) },
        { "nine-digits-shopping-item-editor",
          financeSheet<ShoppingItem>("Finance/Plan/ShoppingView.qml", "editItem", "shoppingItemSheet", fill) },
        { "nine-digits-savings-goal-new", financeSheet("Finance/Plan/SavingsView.qml", "newGoal", "goalSheet", fill) },
    };
}

/// Every tab of a life context over the fixture's store, its long names made everyday ones.
std::function<void(ScreenHarness &, std::unique_ptr<ContextFrame> &)> contextTab(AppContextID context, const char *tab)
{
    // Keeps the harness's own store, unlike contextSheet(), which replaces it by fillEveryday().
    // Only the two names are changed, as they are long on purpose and would be reported as cut.
    return [=](ScreenHarness &harness, std::unique_ptr<ContextFrame> &frame) {
        // Needs at least one job in the fixture, since first() on an empty list is not allowed.
        // The copy keeps its id, so the upsert below changes that job and adds no second one.
        WorkJob job = harness.settings().work().workJobs().first();
        job.name = QStringLiteral("Склад");
        harness.settings().work().upsertWorkJob(job);
        harness.settings().cycle().upsertIntimateType(
            { .id = QStringLiteral("long-type"), .name = QStringLiteral("Вечер вдвоём"), .isBuiltIn = false });
        // The route's path begins with "/Tarvelo/", which is dropped to get the relative name the
        // harness takes, in the form "Contexts/Mood/MoodContextView.qml". The prefix is cut by
        // length without being compared.
        const QString file = ScreenRoutes::contextView(context).path().mid(QStringLiteral("/Tarvelo/").size());
        // The temporary bytes last until the whole expression is done, and showContextTab() turns
        // them into a QString before it returns, so no pointer to them is kept.
        ASSERT_NE(showContextTab(harness, frame, context, file.toLatin1().constData(), tab), nullptr)
            << harness.warningText();
        harness.settle();
    };
}

/// The home, calendar and overview of every life context.
std::vector<NarrowScreen> contextTabs()
{
    std::vector<NarrowScreen> tabs;
    // Goes over the app's own list, so a context added there gets its three tests without a change
    // here. Finance is left out because its screens are not shown in a context frame and have
    // entries of their own.
    for (AppContextID context : allAppContexts) {
        if (context == AppContextID::finance)
            continue;
        for (const char *tab : { "home", "calendar", "overview" })
            tabs.push_back({ "tab-" + rawValue(context).toStdString() + "-" + tab, contextTab(context, tab) });
    }
    return tabs;
}

// Building the table shows nothing: an entry only holds what to do, and the harness is handed in
// by the test. One entry more means two tests more, one for each scheme. Entries with special
// steps are written as lambdas, the rest come from the factories above.
const NarrowScreen narrowScreens[] = {
    { "plan-reserves", planScreen("Finance/Plan/ReservesView.qml") },
    { "plan-installments", planScreen("Finance/Plan/InstallmentsView.qml") },
    { "plan-budgets", planScreen("Finance/Plan/BudgetsView.qml") },
    // The phase card and the quick mark of the cycle's home.
    { "cycle-home",
      [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &frame) {
          const Calendar calendar = Calendar::system();
          // With the start eleven days back, today is the twelfth day counted from it. It is set
          // before the tab is shown, so the home is built with a cycle already known.
          harness.settings().cycle().setCyclePeriodStart(calendar.startOfDay(calendar.addingDays(-11, Clock::system().now())));
          ASSERT_NE(showContextTab(harness, frame, AppContextID::cycle, "Contexts/Cycle/CycleContextView.qml", "home"),
                    nullptr)
              << harness.warningText();
      } },
    { "finance-home-large-sums", withLargeSums("Finance/Home/HomeView.qml") },
    { "finance-calendar-large-sums", withLargeSums("Finance/Home/CalendarView.qml") },
    { "finance-overview-large-sums", withLargeSums("Finance/Home/OverviewView.qml") },
    // Balances of eight and nine digits below zero, and a year of a generated household.
    { "finance-overview-overspent", overspent("Finance/Home/OverviewView.qml") },
    { "finance-overview-overspent-year", overspent("Finance/Home/OverviewView.qml", "year") },
    { "finance-overview-household", financeOver(fillWithGeneratedYear, "Finance/Home/OverviewView.qml") },
    { "finance-overview-household-year", financeOver(fillWithGeneratedYear, "Finance/Home/OverviewView.qml", "year") },
    { "finance-home-overspent", overspent("Finance/Home/HomeView.qml") },
    { "plan-incomes-overspent", overspent("Finance/Plan/IncomesView.qml") },
    { "plan-expenses-overspent", overspent("Finance/Plan/ExpensesView.qml") },
    { "plan-reserves-overspent", overspent("Finance/Plan/ReservesView.qml") },
    { "plan-installments-overspent", overspent("Finance/Plan/InstallmentsView.qml") },
    { "plan-budgets-overspent", overspent("Finance/Plan/BudgetsView.qml") },
    { "plan-shopping-overspent", overspent("Finance/Plan/ShoppingView.qml") },
    { "savings-overspent", overspent("Finance/Plan/SavingsView.qml") },
    // Today's spending, the budgets and the payments, and the quick spending editor.
    { "finance-home",
      [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
          // The store is emptied first, so that the blocks of the home come from the JSON fixture
          // alone. A fixture that fails to load ends the entry here, before an empty home could
          // pass for a good one.
          harness.store().replaceAll({});
          ASSERT_TRUE(loadHomeFixture(QStringLiteral("every-block.json"), harness.store(), Calendar::system(),
                                      Clock::system().now()));
          ASSERT_NE(harness.show(QStringLiteral("Finance/Home/HomeView.qml")), nullptr) << harness.warningText();
      } },
    { "spend-today",
      [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
          QQuickItem *root = harness.show(QStringLiteral("Finance/Home/HomeView.qml"));
          ASSERT_NE(root, nullptr) << harness.warningText();
          // The view-model is fetched with its real type, so the compiler checks this call, while
          // financeSheet() calls by name. The store is the harness's own; the same sheet over
          // everyday data is "spend-today-from-budget".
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
          // The cell's name is the same in the contexts' calendars as in the finance calendar, so
          // todayCell() serves here too.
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
          // The sheet is asked for through the frame, which stands in for the add button around
          // the context's screen.
          frame->requestAdd();
          ASSERT_TRUE(harness.waitForSheet(QStringLiteral("importantDateSheet"), true));
          // The typed title is what makes the question appear: a sheet with nothing changed has
          // nothing to discard.
          harness.typeInto(QStringLiteral("titleField"), QStringLiteral("Экзамен"));
          // The tap at (160, 4), in the middle of the window and just under its top edge, falls
          // outside the sheet and asks to close it. A sheet reaching that high would take the tap
          // itself and the wait below would fail.
          harness.tapAt(QPoint(narrowPhoneWidth / 2, 4));
          ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Отменить изменения?")) != nullptr; }));
      } },
    // The finances and the plan's lists over an everyday household, then every editor sheet.
    { "finance-home-everyday", everydayScreen("Finance/Home/HomeView.qml") },
    { "finance-overview-everyday", everydayScreen("Finance/Home/OverviewView.qml") },
    { "plan-incomes-everyday", everydayScreen("Finance/Plan/IncomesView.qml") },
    { "plan-expenses-everyday", everydayScreen("Finance/Plan/ExpensesView.qml") },
    { "plan-shopping-everyday", everydayScreen("Finance/Plan/ShoppingView.qml") },
    { "savings-everyday", everydayScreen("Finance/Plan/SavingsView.qml") },
    { "spend-today-from-budget", financeSheet("Finance/Home/HomeView.qml", "newSpending", "spendSheet") },
    { "spend-today-edit-purchase", financeSheet<SpendingRecord>("Finance/Home/HomeView.qml", "editSpending", "spendSheet") },
    { "finance-day-sheet-everyday", daySheet() },
    { "one-time-new", daySheet("addOneTime", "oneTimeSheet") },
    { "one-time-edit", daySheet("editOneTime", "oneTimeSheet") },
    { "income-editor", financeSheet<Income>("Finance/Plan/IncomesView.qml", "edit", "incomeSheet") },
    { "expense-editor", financeSheet<FixedExpense>("Finance/Plan/ExpensesView.qml", "edit", "expenseSheet") },
    { "installment-editor", financeSheet<InstallmentPlan>("Finance/Plan/InstallmentsView.qml", "editPlan", "installmentSheet") },
    { "installment-month-amount",
      financeSheet<InstallmentPlan>("Finance/Plan/InstallmentsView.qml", "openCustomAmount", "customAmountSheet",
                                    fillPlanOnly) },
    { "reserve-month-amount", financeSheet<FixedExpense>("Finance/Plan/ReservesView.qml", "openCustomAmount", "customAmountSheet",
                                 fillPlanOnly) },
    { "budget-editor", financeSheet<FlexibleBudget>("Finance/Plan/BudgetsView.qml", "editBudget", "budgetSheet") },
    { "shopping-item-editor", financeSheet<ShoppingItem>("Finance/Plan/ShoppingView.qml", "editItem", "shoppingItemSheet") },
    { "savings-goal-editor", financeSheet("Finance/Plan/SavingsView.qml", "newGoal", "goalSheet") },
    // The settings' pages and editors.
    { "settings", inSettings({}) },
    { "settings-about", inSettings(settingsPage("link-AboutSettingsView.qml")) },
    { "settings-notifications", inSettings(settingsPage("link-NotificationsSettingsView.qml")) },
    { "settings-interface", inSettings(settingsPage("link-InterfaceSettingsView.qml")) },
    { "settings-context-order", inSettings(settingsPage("link-InterfaceSettingsView.qml") << QStringLiteral("link-contextOrder")) },
    { "settings-tab-order", inSettings(settingsPage("link-InterfaceSettingsView.qml") << QStringLiteral("link-tabOrder")) },
    { "settings-plan-order", inSettings(settingsPage("link-InterfaceSettingsView.qml") << QStringLiteral("link-planOrder")) },
    { "calendar-settings-finance", inSettings(calendarSettingsTaps("finance")) },
    { "calendar-settings-cycle", inSettings(calendarSettingsTaps("cycle")) },
    { "calendar-settings-intimate", inSettings(calendarSettingsTaps("intimate")) },
    { "calendar-settings-work", inSettings(calendarSettingsTaps("work")) },
    { "calendar-settings-notes", inSettings(calendarSettingsTaps("notes")) },
    { "calendar-settings-milestones", inSettings(calendarSettingsTaps("milestones")) },
    { "calendar-settings-mood", inSettings(calendarSettingsTaps("mood")) },
    { "calendar-settings-lunar", inSettings(calendarSettingsTaps("lunar")) },
    { "work-job-editor", inSettings(calendarSettingsTaps("work") << QStringLiteral("job-JOB"), "workJobSheet") },
    { "intimate-type-editor",
      [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &frame) {
          inSettings(calendarSettingsTaps("intimate"))(harness, frame);
          ASSERT_FALSE(::testing::Test::HasFatalFailure());
          // Two lookups: first the row of the type "solo", then the edit button inside it. The
          // button's name alone does not tell which type it belongs to.
          harness.tap(harness.named(harness.named(QStringLiteral("intimateType-solo")), QStringLiteral("editType")));
          ASSERT_TRUE(harness.waitForSheet(QStringLiteral("intimateTypeSheet"), true));
      } },
    { "account-sheet", inSettings({ QStringLiteral("accountRow") }, "accountSheet") },
    // The contexts' day sheets and editors.
    { "cycle-day-sheet", contextSheet(AppContextID::cycle, "Contexts/Cycle/CycleContextView.qml", "calendar", { todayCell() }, "cycleDaySheet") },
    { "cycle-phase-sheet",
      [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &frame) {
          const Calendar calendar = Calendar::system();
          // Set before contextSheet() runs its fillEveryday(). That is possible because the fill
          // replaces the store and one type of the cycle settings but leaves the period's start as
          // it is.
          harness.settings().cycle().setCyclePeriodStart(calendar.startOfDay(calendar.addingDays(-11, Clock::system().now())));
          contextSheet(AppContextID::cycle, "Contexts/Cycle/CycleContextView.qml", "home", { QStringLiteral("phaseInfoButton") },
                       "cyclePhaseSheet")(harness, frame);
      } },
    { "intimate-day-sheet", contextSheet(AppContextID::intimate, "Contexts/Cycle/IntimateContextView.qml", "calendar", { todayCell() }, "intimateDaySheet") },
    { "lunar-note-sheet", contextSheet(AppContextID::lunar, "Contexts/Mood/LunarContextView.qml", "calendar", { todayCell() }, "lunarNoteSheet") },
    { "note-editor",
      [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &frame) {
          // The editor is reached in two stages: the day sheet first, then its add button. The
          // second sheet opens over the first, so both are in the window when it is rendered.
          contextSheet(AppContextID::notes, "Contexts/Dates/NotesContextView.qml", "calendar", { todayCell() },
                       "notesDaySheet")(harness, frame);
          ASSERT_FALSE(::testing::Test::HasFatalFailure());
          tapEachOnceShown(harness, { QStringLiteral("addNote") });
          ASSERT_TRUE(harness.waitForSheet(QStringLiteral("noteEventSheet"), true));
      } },
    { "important-date-editor",
      [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &frame) {
          fillEveryday(harness);
          QQuickItem *root = showContextTab(harness, frame, AppContextID::milestones,
                                            "Contexts/Dates/MilestonesContextView.qml", "home");
          ASSERT_NE(root, nullptr) << harness.warningText();
          // The date argument must be passed as a QDateTime, since the method is matched by its
          // argument types as well as its name.
          ASSERT_TRUE(QMetaObject::invokeMethod(ScreenHarness::objectProperty(root, "viewModel"), "addNew",
                                                Q_ARG(QDateTime, Clock::system().now())));
          ASSERT_TRUE(harness.waitForSheet(QStringLiteral("importantDateSheet"), true));
      } },
    { "notes-day-sheet", contextSheet(AppContextID::notes, "Contexts/Dates/NotesContextView.qml", "calendar", { todayCell() }, "notesDaySheet") },
    { "milestone-day-sheet", contextSheet(AppContextID::milestones, "Contexts/Dates/MilestonesContextView.qml", "calendar", { todayCell() }, "milestoneDaySheet") },
    { "work-shift-day-sheet", contextSheet(AppContextID::work, "Contexts/Work/WorkContextView.qml", "calendar", { todayCell() }, "workShiftDaySheet") },
    { "work-vacation-sheet", contextSheet(AppContextID::work, "Contexts/Work/WorkContextView.qml", "home", { QStringLiteral("addVacation") }, "workVacationSheet") },
    // The scheme tiles and the five accent swatches in one card.
    { "design-settings",
      [](ScreenHarness &harness, std::unique_ptr<ContextFrame> &) {
          ASSERT_NE(harness.show(QStringLiteral("Settings/SettingsView.qml")), nullptr) << harness.warningText();
          tapEachOnceShown(harness, { QStringLiteral("settingsLink"), QStringLiteral("link-DesignSettingsView.qml") });
          // No sheet opens on this page, so the accent picker is waited for as the sign that it
          // has been built.
          ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(QStringLiteral("accentPicker")) != nullptr; }));
      } },
};

/// Scrolls every view of the window that scrolls up and down, a sheet's form as well as the
/// screen under it, to its end; whether any moved.
bool scrollEveryViewToItsEnd(QQuickWindow &window)
{
    // Stays false when nothing could scroll, which lets the test skip a second render of the same
    // picture.
    bool moved = false;
    // A std::function, because the lambda has to call itself by name for the children.
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        // Leaves out the hidden item with all that lies under it, so pages that are kept but not
        // shown are not moved.
        if (!item->isVisible())
            return;
        // The furthest contentY at which the content still fills the view: with an origin of 0, a
        // content of 1200 and a height of 568 it is 632. The origin counts because a list view may
        // start its content elsewhere than at 0. Items without these properties read as 0 and are
        // sorted out below.
        const qreal end = item->property("originY").toReal() + item->property("contentHeight").toReal()
            - item->height();
        // Content wider than the view means a row that scrolls sideways, which is left alone. The
        // 1 on both sides absorbs rounding. A content of 300 in a view of 568 gives an end of
        // -268, so short views do not move, nor do those already at their end.
        if (item->inherits("QQuickFlickable") && item->property("contentWidth").toReal() <= item->width() + 1
            && end > item->property("contentY").toReal() + 1) {
            item->setProperty("contentY", end);
            moved = true;
        }
        // The children are walked for a scrolled view too, so a view nested inside another is also
        // brought to its end.
        for (QQuickItem *child : walkedChildItems(item))
            walk(child);
    };
    walk(window.contentItem());
    return moved;
}

// The parameter is a pair of screen and scheme, so the single test body runs once for every
// combination of the two.
class NarrowScreenTest : public ::testing::TestWithParam<std::tuple<NarrowScreen, ColorSchemeOption>> {
protected:
    // The theme is one shared object for the whole process, so a dark run would leave the next
    // test dark. TearDown() also runs after a failed ASSERT, which a last line in the test body
    // would not.
    void TearDown() override { Theme::shared()->setDark(false); }
};

// On the narrowest phone, light and dark, every text and control stays inside the window and
// its card: the layout check of the render finds no fault (each fails the test); no amount or
// number is cut, and no label is cut or broken inside a word.
TEST_P(NarrowScreenTest, FitsTheNarrowestPhone)
{
    // `c` is a reference into the parameter, which GoogleTest keeps for the length of the test, so
    // nothing is copied.
    const auto &[c, scheme] = GetParam();
    const QString name = QStringLiteral("narrow-") + QString::fromStdString(c.name) + QLatin1Char('-') + rawValue(scheme);
    ScreenHarness harness;
    harness.useScheme(scheme);
    // Scheme and width are set before the screen is reached, so that it is built and its sheets
    // are opened at the narrow size. Only the width changes; the height stays the harness's own.
    harness.window()->resize(narrowPhoneWidth, harness.window()->height());
    // Stays empty for the finance and settings screens. It is declared here and not inside the
    // entry's function, so that the frame is still there for both renders.
    std::unique_ptr<ContextFrame> frame;
    c.reach(harness, frame);
    // An ASSERT inside reach() ends reach() but not this body. Going on would check a half-opened
    // screen and bury the real cause under further failures.
    ASSERT_FALSE(HasFatalFailure());
    harness.render(name);
    // Compared as one joined text and not by count, so a failure prints every cut that was found.
    // It is an EXPECT, so the lower half is checked even when the upper one has faults.
    EXPECT_EQ(textCuts(*harness.window()).join(u'\n'), QString());
    // What lies below the fold is outside the first picture, so the checks are repeated at the end
    // of the content. settle() comes first, because lists create their last rows only when
    // scrolled to.
    if (scrollEveryViewToItsEnd(*harness.window())) {
        harness.settle();
        harness.render(name + QStringLiteral("-end"));
        EXPECT_EQ(textCuts(*harness.window()).join(u'\n'), QString());
    }
    endTurn();
    // Read last, so that it covers the whole run: building the screen, opening sheets, scrolling
    // and both renders.
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
}

INSTANTIATE_TEST_SUITE_P(Screens, NarrowScreenTest,
                         ::testing::Combine(::testing::ValuesIn([] {
                                                // The three sources are joined into one list in a
                                                // lambda called on the spot, since ValuesIn() wants
                                                // a single container. This happens while the tests
                                                // are being registered, before any of them runs.
                                                std::vector<NarrowScreen> all(std::begin(narrowScreens), std::end(narrowScreens));
                                                for (const std::vector<NarrowScreen> &more : { contextTabs(), nineDigitScreens() })
                                                    all.insert(all.end(), more.begin(), more.end());
                                                return all;
                                            }()),
                                            ::testing::Values(ColorSchemeOption::light, ColorSchemeOption::dark)),
                         [](const auto &info) {
                             // GoogleTest allows only letters, digits and underscores in a test's
                             // name, so "plan-budgets" becomes "plan_budgets", followed by the
                             // scheme. Two screen names that differ only in a dash and an
                             // underscore would therefore collide.
                             return QString::fromStdString(std::get<0>(info.param).name).replace(u'-', u'_').toStdString()
                                 + "_" + rawValue(std::get<1>(info.param)).toStdString();
                         });

} // namespace
} // namespace tarvelo::test
