/*
 * Drives the reserves and installments screens of the plan tab and checks that taps, typed amounts
 * and undone payments both show on screen and land in the store. A test loads a QML view with
 * show(), fills the store through reserve() and plan(), and ends the turn before it looks for
 * texts. The view model is read from the loaded root, so show() has to come before vm(). The suite
 * runs once per colour scheme, except that the long scripted scenario skips the dark one. The
 * shared theme outlives a single test, so it is set before a test and put back to light after it.
 */
#include "finance/plan/installments/AddInstallmentViewModel.h"
#include "finance/plan/month-bookings/CustomMonthAmountViewModel.h"
#include "finance/plan/month-bookings/MonthBookings.h"
#include "finance/plan/installments/InstallmentPaymentsModel.h"
#include "finance/plan/installments/InstallmentsViewModel.h"
#include "finance/plan/month-bookings/MonthToggleModel.h"
#include "finance/plan/reserves/ReservesViewModel.h"
#include "model/FixedExpense.h"
#include "model/InstallmentPlan.h"
#include "model/SpendingLedger.h"
#include "model/SpendingMonths.h"
#include "model/SpendingRecord.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/screen/ScreenEnvironment.h"
#include "ui/theme/Theme.h"
#include "model/settings/LookSettings.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The reserves and installments sections of the plan tab in the screen harness, over an
/// emptied fixture store, with the app's clock and calendar.
class MonthPlanScreenTest : public ::testing::TestWithParam<ColorSchemeOption> {
protected:
    void SetUp() override
    {
        // The shell's root applies the scheme; these screens are shown without it.
        harness.settings().look().setColorSchemeOption(GetParam());
        Theme::shared()->setDark(GetParam() == ColorSchemeOption::dark);
        // Emptied so that the counts below are exact, such as two reserves or three plans, and so
        // that the empty-state texts can appear at all.
        harness.store().replaceAll({});
    }
    void TearDown() override
    {
        // The theme is a shared object that outlives the fixture, so a dark run would otherwise
        // leave later tests dark.
        Theme::shared()->setDark(false);
        // The turn ends before the warnings are read, so a warning raised while it ends also fails
        // the test.
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    }

    // Returns void because gtest's ASSERT_ macros only compile in functions that return nothing.
    // The wait for exposure comes after the null check, since it reads the window from root.
    void show(const char *file)
    {
        root = harness.show(QString::fromLatin1(file));
        ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    // Needs a prior show(), and VM has to match the type behind the root's viewModel property: for
    // another type value<VM *>() gives null, which is dereferenced here.
    template <class VM> VM &vm() const { return *root->property("viewModel").value<VM *>(); }
    ModelContext &store() { return harness.store(); }
    QString scheme() const { return GetParam() == ColorSchemeOption::dark ? "dark" : "light"; }
    // The scheme is part of the picture's name, so the two runs keep separate pictures:
    // render("reserves") gives finance-reserves-dark in the dark run and finance-reserves-light in
    // the light one.
    void render(const QString &name) { harness.render(QStringLiteral("finance-%1-%2").arg(name, scheme())); }

    [[nodiscard]] QDateTime now() const { return Clock::system().now(); }
    /// The ledger over the harness store with the app's clock and calendar.
    [[nodiscard]] LedgerScope scope()
    {
        // The environment is kept in a member so that it still exists while the caller uses the
        // returned scope. The next call replaces it, so take a fresh scope instead of holding on
        // to an old one.
        ledgerEnv = ScreenEnvironment::forStore(&store());
        return ledgerEnv.ledgerScope();
    }

    // Inserts an expense with monthly reserving switched on. The day of the month is taken from
    // the due date, so it agrees with the anchor date: due on the 15th gives 15. Leaving out the
    // monthly amount passes an empty optional, not zero. Tests keep the returned pointer to read
    // the reserved amount after acting on the screen.
    FixedExpense *reserve(const QString &title, Decimal amount, Recurrence recurrence, const QDateTime &due,
                          std::optional<Decimal> monthly = {}, Decimal reserved = {})
    {
        return store().insert(FixedExpense::create({ .title = title,
                                                     .amount = amount,
                                                     .dayOfMonth = calendar.dateOf(due).day(),
                                                     .recurrence = recurrence,
                                                     .anchorDate = due,
                                                     .monthlyReserveEnabled = true,
                                                     .monthlyReserveAmount = monthly,
                                                     .reservedAmount = reserved },
                                                   now()));
    }
    // Places the plan around today, so the tests do not depend on the date they run on: it starts
    // six months back and ends endInMonths from now. A negative value puts the end in the past, as
    // -2 does for a plan that is already over.
    InstallmentPlan *plan(const QString &title, Decimal monthly, Decimal total, Decimal paid, int endInMonths)
    {
        return store().insert(InstallmentPlan::create({ .title = title,
                                                        .monthlyPayment = monthly,
                                                        .totalAmount = total,
                                                        .paidAmount = paid,
                                                        .startDate = calendar.addingMonths(-6, now()),
                                                        .endDate = calendar.addingMonths(endInMonths, now()) },
                                                      now()));
    }

    [[nodiscard]] QQuickItem *textItem(const QString &text) const { return harness.textItem(text); }
    [[nodiscard]] QQuickItem *named(const QString &name) const { return harness.named(name); }
    void tap(QQuickItem *item) const { harness.tap(item); }
    void tapText(const QString &text) const { harness.tapText(text); }
    [[nodiscard]] static QPoint centre(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // Polls until the text is present, or absent when shown is false, and fails on timeout without
    // stopping the test. Use it after a tap whose effect may take several event loop passes; a
    // plain textItem() check looks only once.
    void waitForText(const QString &text, bool shown = true) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return (textItem(text) != nullptr) == shown; }))
            << text.toStdString() << (shown ? " did not show" : " did not go");
    }
    void waitForSheet(const char *name, bool open = true) const
    {
        EXPECT_TRUE(harness.waitForSheet(QString::fromLatin1(name), open))
            << name << (open ? " did not open" : " did not close");
    }
    /// Finishes the trailing swipe of the row holding `item`, as a full swipe does. The harness
    /// cannot drive the swipe gesture of a row inside a sheet yet, so the row's own signal stands
    /// in for the gesture's end.
    static void completeSwipe(QQuickItem *item)
    {
        ASSERT_NE(item, nullptr);
        // Climbs from the text to its nearest swipe row. The type is matched by class name because
        // Qt declares QQuickSwipeDelegate only in a private header, and the match also holds for
        // QML types derived from it.
        for (QQuickItem *p = item; p; p = p->parentItem())
            if (p->inherits("QQuickSwipeDelegate")) {
                // A QML signal can be invoked by name like a method, which runs the handlers
                // connected to it.
                QMetaObject::invokeMethod(p, "deleteRequested");
                return;
            }
        FAIL() << "no swipe row";
    }
    void typeInto(const char *objectName, const QString &text) const
    {
        harness.typeInto(QString::fromLatin1(objectName), text);
    }

    Calendar calendar = Calendar::system();
    ScreenEnvironment ledgerEnv;
    ScreenHarness harness;
    // Set by show() and null until then. The fixture does not own it and never deletes it.
    QQuickItem *root = nullptr;
};

TEST_P(MonthPlanScreenTest, ReservesShowOpenAndBookedMonths)
{
    show("Finance/Plan/ReservesView.qml");
    EXPECT_TRUE(vm<ReservesViewModel>().isEmpty());
    EXPECT_NE(textItem(QStringLiteral("Нет накоплений")), nullptr);
    render(QStringLiteral("reserves-empty"));

    reserve(QStringLiteral("Страховка"), 12000, Recurrence::yearly, calendar.addingMonths(6, now()));
    // Starts with 900 reserved and a fixed 300 a month, so booking this month brings it to 1200,
    // the amount looked for below.
    FixedExpense *domain = reserve(QStringLiteral("Подписка на облако"), 3600, Recurrence::yearly,
                                   calendar.addingMonths(9, now()), Decimal(300), Decimal(900));
    // One scope serves both the amount and the booking, so both are worked out for the same
    // calendar and moment.
    const LedgerScope booking = scope();
    SpendingMonths::addReserveContribution(
        *domain, MonthBookings::reserveMonthlyAmount(*domain, booking.calendar, booking.now), booking);
    endTurn();
    ASSERT_EQ(vm<ReservesViewModel>().reserves()->count(), 2);
    EXPECT_EQ(textItem(QStringLiteral("Нет накоплений")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Отложено в этом месяце")), nullptr);
    // The spaces inside amounts are no-break spaces (U+00A0), as the screen formats them. An
    // ordinary space in the literal would not match.
    EXPECT_NE(textItem(QStringLiteral("Накоплено 1\u00A0200\u00A0₽")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Платёж год · 12\u00A0000\u00A0₽")), nullptr);
    render(QStringLiteral("reserves"));

    const MonthToggleModel &rows = *vm<ReservesViewModel>().reserves();
    // Exactly one of the two reserves is booked. Picking the row by its booked flag keeps the test
    // free of assumptions about the sort order.
    const MonthToggleItem &open = rows.row(0).booked ? rows.row(1) : rows.row(0);
    vm<ReservesViewModel>().openCustomAmount(open.key);
    waitForSheet("customAmountSheet");
    EXPECT_NE(textItem(QStringLiteral("Отложить")), nullptr);
    // Nothing is reserved for this expense yet, so the most that can be put aside is its whole
    // price, 12000.
    EXPECT_NE(textItem(QStringLiteral("Максимум: 12\u00A0000\u00A0₽")), nullptr);
    render(QStringLiteral("reserves-custom-amount"));
}

// A tap on a reserve opens its expense in the fixed-expense editor.
TEST_P(MonthPlanScreenTest, ReserveRowTapOpensTheExpenseEditor)
{
    show("Finance/Plan/ReservesView.qml");
    // Inserted after the view is up, so the row also has to appear in a list that was first shown
    // empty.
    reserve(QStringLiteral("Страховка"), 12000, Recurrence::yearly, calendar.addingMonths(6, now()));
    endTurn();

    tapText(QStringLiteral("Страховка"));
    // The editor view is a property of the root that is null until the editor exists, so the title
    // field is looked up only after this wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return root->property("expenseEditorView").value<QQuickItem *>() != nullptr; }));
    QQuickItem *title = named(QStringLiteral("titleField"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Страховка"));
    render(QStringLiteral("reserves-expense-editor"));
}

TEST_P(MonthPlanScreenTest, InstallmentsShowPaidAndOpenMonthsAndTheEditorWithItsHistory)
{
    show("Finance/Plan/InstallmentsView.qml");
    EXPECT_NE(textItem(QStringLiteral("Нет рассрочек")), nullptr);
    render(QStringLiteral("installments-empty"));

    // The three plans cover the three states of a row: open this month, paid this month, and
    // finished, with 24000 of 24000 paid and an end two months ago.
    plan(QStringLiteral("Ноутбук"), 5000, 60000, 0, 11);
    InstallmentPlan *card = plan(QStringLiteral("Кредитка"), 3000, 36000, 9000, 8);
    plan(QStringLiteral("Телефон"), 2000, 24000, 24000, -2);
    // No amount is given, so the plan's own monthly payment of 3000 is booked.
    SpendingMonths::addInstallmentPayment(*card, std::nullopt, scope());
    endTurn();
    auto &list = vm<InstallmentsViewModel>();
    ASSERT_EQ(list.plans()->count(), 3);
    EXPECT_NE(textItem(QStringLiteral("Платёж за месяц внесён")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("○ — 5\u00A0000\u00A0₽")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Завершено")), nullptr);
    render(QStringLiteral("installments"));

    list.editPlan(card->identity());
    waitForSheet("installmentSheet");
    EXPECT_NE(textItem(QStringLiteral("История платежей — свайп, чтобы отменить")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Удалить рассрочку")), nullptr);
    // The total of 36000 less the 9000 paid at the start and the 3000 booked above leaves 24000.
    EXPECT_NE(textItem(QStringLiteral("24\u00A0000\u00A0₽")), nullptr); // "Осталось"
    render(QStringLiteral("installment-editor"));
    list.closeEditor();
    // Waiting for the sheet to close matters because the new plan opens a sheet of the same name;
    // otherwise the next wait could be met by the old one.
    waitForSheet("installmentSheet", false);

    list.newPlan();
    waitForSheet("installmentSheet");
    EXPECT_NE(textItem(QStringLiteral("Новая рассрочка")), nullptr);
    EXPECT_EQ(textItem(QStringLiteral("Удалить рассрочку")), nullptr);
    render(QStringLiteral("installment-editor-new"));
}

// Amounts of six digits and kopecks: the paid and left captions, the status and the term stand
// whole, one under the other when they cannot stand side by side.
TEST_P(MonthPlanScreenTest, LargeInstallmentAmountsStandWhole)
{
    show("Finance/Plan/InstallmentsView.qml");
    // Parses the amounts from text so that kopecks stay exact instead of passing through a double.
    // The result is dereferenced unchecked, so the literals have to be valid decimals.
    const auto dec = [](const char *text) { return *Decimal::parse(std::string_view(text)); };
    // Twelve of 24 payments are made: 12 × 10078.69 = 120944.28 of 241888.56. Booking one more
    // leaves 110865.59, so both captions carry six digits and kopecks.
    InstallmentPlan *large = plan(QStringLiteral("Ипотека"), dec("10078.69"), dec("241888.56"), dec("120944.28"), 12);
    plan(QStringLiteral("Машина"), dec("98765.43"), dec("2370370.32"), dec("0"), 24);
    SpendingMonths::addInstallmentPayment(*large, std::nullopt, scope());
    endTurn();
    ASSERT_EQ(vm<InstallmentsViewModel>().plans()->count(), 2);
    render(QStringLiteral("installments-large"));
}

// Beside a large monthly amount the second line of a reserve runs on under the amount and
// shows whole ("Платёж год · 9 …" before).
TEST_P(MonthPlanScreenTest, LargeReserveAmountsLeaveTheSecondLineWhole)
{
    show("Finance/Plan/ReservesView.qml");
    const auto dec = [](const char *text) { return *Decimal::parse(std::string_view(text)); };
    reserve(QStringLiteral("Страховка дома"), dec("9999999.99"), Recurrence::yearly, calendar.addingMonths(5, now()));
    reserve(QStringLiteral("Ремонт"), dec("4800000"), Recurrence::every2Years, calendar.addingMonths(20, now()));
    endTurn();
    render(QStringLiteral("reserves-large"));
    // The first amount shows its kopecks after a comma, while the second is a whole number and
    // shows none.
    for (const char *subtitle : { "Платёж год · 9\u00A0999\u00A0999,99\u00A0₽", "Платёж 2 года · 4\u00A0800\u00A0000\u00A0₽" }) {
        QQuickItem *item = textItem(QString::fromUtf8(subtitle));
        ASSERT_NE(item, nullptr) << subtitle;
        // Qt Quick's Text sets truncated when it elides or cuts its content. The text property
        // keeps the full string even then, so finding the item does not prove that it is shown
        // whole.
        EXPECT_FALSE(item->property("truncated").toBool()) << subtitle << " cut to " << item->width() << " px";
    }
}

// A newcomer reserves a month and takes it back, adds an installment plan, pays another amount
// this month, undoes that payment in the plan's history and saves the plan.
TEST_P(MonthPlanScreenTest, NewcomerReservesAMonthAndUndoesAnInstallmentPayment)
{
    if (GetParam() == ColorSchemeOption::dark)
        GTEST_SKIP() << "one scripted run, in the light scheme";
    // Has a fixed 2000 a month, so one toggle reserves 2000 of 12000 and leaves 10000 needed.
    FixedExpense *insurance
        = reserve(QStringLiteral("Страховка"), 12000, Recurrence::yearly, calendar.addingMonths(6, now()), Decimal(2000));
    show("Finance/Plan/PlanView.qml");

    tapText(QStringLiteral("Накопл."));
    waitForText(QStringLiteral("Страховка"));
    EXPECT_EQ(named(QStringLiteral("plusButton")), nullptr); // the reserves have no editor of their own
    tap(named(QStringLiteral("monthToggle")));
    waitForText(QStringLiteral("Отложено в этом месяце"));
    EXPECT_EQ(insurance->reservedAmount(), Decimal(2000));
    EXPECT_NE(textItem(QStringLiteral("Нужно 10\u00A0000\u00A0₽")), nullptr);
    // The same toggle now takes the month back. The button is looked up again by name, so the test
    // does not rely on the row's item surviving the update.
    tap(named(QStringLiteral("monthToggle")));
    waitForText(QStringLiteral("○ — отложить 2\u00A0000\u00A0₽"));
    EXPECT_EQ(insurance->reservedAmount(), Decimal(0));

    tapText(QStringLiteral("Рассроч."));
    waitForText(QStringLiteral("Нет рассрочек"));
    tap(named(QStringLiteral("plusButton")));
    waitForSheet("installmentSheet");
    EXPECT_NE(textItem(QStringLiteral("Новая рассрочка")), nullptr);
    typeInto("installmentTitleField", QStringLiteral("Холодильник"));
    typeInto("monthlyField", QStringLiteral("5000"));
    typeInto("totalField", QStringLiteral("60000"));
    waitForText(QStringLiteral("60\u00A0000\u00A0₽")); // "Осталось"
    tapText(QStringLiteral("Сохранить"));
    waitForText(QStringLiteral("Холодильник"));
    // The editor has to be gone before the row is held, since the sheet would lie over the list.
    waitForText(QStringLiteral("Новая рассрочка"), false);
    // Fatal on purpose, because front() on an empty result is undefined behaviour.
    ASSERT_EQ(store().fetch<InstallmentPlan>().size(), 1u);
    InstallmentPlan *fridge = store().fetch<InstallmentPlan>().front();

    harness.hold(textItem(QStringLiteral("Холодильник")));
    waitForText(QStringLiteral("Внести другую сумму"));
    tapText(QStringLiteral("Внести другую сумму"));
    waitForSheet("customAmountSheet");
    EXPECT_NE(textItem(QStringLiteral("Максимум: 60\u00A0000\u00A0₽")), nullptr);
    // Differs from the regular 5000, so the paid amount below shows that the typed sum was booked
    // and not the monthly one.
    typeInto("customAmountField", QStringLiteral("3000"));
    tapText(QStringLiteral("Внести"));
    waitForText(QStringLiteral("Платёж за месяц внесён"));
    EXPECT_EQ(fridge->paidAmount(), Decimal(3000));

    tapText(QStringLiteral("Холодильник"));
    waitForSheet("installmentSheet");
    EXPECT_NE(textItem(QStringLiteral("История платежей — свайп, чтобы отменить")), nullptr);
    render(QStringLiteral("installment-editor-history"));
    completeSwipe(textItem(QStringLiteral("3\u00A0000\u00A0₽")));
    // The heading goes once the only payment is undone. The paid amount is back to 0 while the
    // editor is still open, before anything is saved.
    waitForText(QStringLiteral("История платежей — свайп, чтобы отменить"), false);
    EXPECT_EQ(fridge->paidAmount(), Decimal(0));
    tapText(QStringLiteral("Сохранить"));
    waitForText(QStringLiteral("○ — 5\u00A0000\u00A0₽"));
    // Checked again after saving: the editor was opened when 3000 was paid, and saving must not
    // write that old amount back over the undo.
    EXPECT_EQ(fridge->paidAmount(), Decimal(0));
    // Taking the reserve back and undoing the payment must leave no spending behind, not just
    // reset the two amounts.
    EXPECT_TRUE(store().fetch<SpendingRecord>().empty());
}

// The last argument names the runs, so a test ends in /light or /dark instead of an index. gtest
// requires these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Schemes, MonthPlanScreenTest,
                         ::testing::Values(ColorSchemeOption::light, ColorSchemeOption::dark),
                         [](const ::testing::TestParamInfo<ColorSchemeOption> &info) {
                             return info.param == ColorSchemeOption::dark ? std::string("dark")
                                                                          : std::string("light");
                         });

} // namespace
} // namespace tarvelo::test
