/*
 * Checks the list of monthly reserves: what a row shows, what one tap books and undoes for the
 * current month, and what the sheet for another amount may book. A booking has two sides that must
 * agree, the expense's reserved total and a spending record noted with a key built from the
 * expense and the current time, so the tests read both. Store changes are followed by endTurn()
 * before rows are read, and a moved clock by a recompute or an endTurn(). The tests run once per
 * time zone.
 */
#include "finance/plan/month-bookings/CustomMonthAmountViewModel.h"
#include "finance/plan/month-bookings/MonthBookings.h"
#include "model/SpendingMonths.h"
#include "finance/plan/month-bookings/MonthToggleModel.h"
#include "finance/plan/reserves/ReservesViewModel.h"

#include "finance/plan/MonthPlanFixture.h"
#include "ui/money/MoneyFormatting.h"

#include <QAbstractItemModelTester>

namespace tarvelo::test {
namespace {

// Builds on the month plan fixture, whose clock the tests move to reach later months.
class ReservesViewModelTest : public MonthPlanFixture {
protected:
    // Returns a reference into the model, so it is fetched again after each change instead of
    // being held. A function that returns a value cannot use ASSERT_EQ, so a wrong count is
    // reported but does not stop the test.
    [[nodiscard]] static const MonthToggleItem &only(const ReservesViewModel &vm)
    {
        EXPECT_EQ(vm.reserves()->count(), 1);
        return vm.reserves()->row(0);
    }
};

/// One expense with a reserve as the list shows it before and after a tap.
struct ReserveCase {
    const char *name;
    Recurrence recurrence;
    const char *amount;
    QDate due;
    // Empty means that the share is worked out from the due date; a value replaces that
    // calculation.
    std::optional<int> fixedMonthly;
    int reserved;
    const char *subtitle;
    const char *monthlyText;
    const char *leftText;
    const char *statusText;
    // Text rather than a number, because a share such as a third of 10 000 has to be compared with
    // all its digits, while the row shows it rounded to 3 333,33.
    const char *booked; ///< what one tap books
};
// Found by GoogleTest when it prints a case, so a failure names the case instead of dumping its
// bytes.
void PrintTo(const ReserveCase &c, std::ostream *os) { *os << c.name; }

// A share is the full amount divided by the whole months left, at least one: 12 000 due on 20
// September is 6 months away and gives 2 000, while 6 000 due on 10 April is less than a month
// away and gives 6 000. A tap books the share but no more than is missing, so with 11 500 reserved
// it books 500 although the row still quotes 2 000 a month.
TEST_P(ReservesViewModelTest, OneTapBooksTheMonthlyShareAndASecondTapUndoesIt)
{
    // Today is 15 March 2026.
    const ReserveCase cases[] = {
        { "yearly 12 000 due in 6 months", Recurrence::yearly, "12000", QDate(2026, 9, 20), {}, 0,
          "Платёж год · 12\u00A0000\u00A0₽", "2\u00A0000\u00A0₽/мес", "Нужно 12\u00A0000\u00A0₽", "○ — отложить 2\u00A0000\u00A0₽", "2000" },
        { "a fixed 1 500 overrides the suggestion", Recurrence::yearly, "12000", QDate(2026, 9, 20), 1500, 0,
          "Платёж год · 12\u00A0000\u00A0₽", "1\u00A0500\u00A0₽/мес", "Нужно 12\u00A0000\u00A0₽", "○ — отложить 1\u00A0500\u00A0₽", "1500" },
        { "two-yearly 10 000 due in 3 months", Recurrence::every2Years, "10000", QDate(2026, 6, 20), {}, 0,
          "Платёж 2 года · 10\u00A0000\u00A0₽", "3\u00A0333,33\u00A0₽/мес", "Нужно 10\u00A0000\u00A0₽", "○ — отложить 3\u00A0333,33\u00A0₽",
          "3333.3333333333333333333333333333333333" },
        { "500 left with a monthly 2 000", Recurrence::yearly, "12000", QDate(2026, 9, 20), {}, 11500,
          "Платёж год · 12\u00A0000\u00A0₽", "2\u00A0000\u00A0₽/мес", "Нужно 500\u00A0₽", "○ — отложить 500\u00A0₽", "500" },
        { "half-yearly due within a month asks for all", Recurrence::every6Months, "6000", QDate(2026, 4, 10), {},
          0, "Платёж 6 мес. · 6\u00A0000\u00A0₽", "6\u00A0000\u00A0₽/мес", "Нужно 6\u00A0000\u00A0₽", "○ — отложить 6\u00A0000\u00A0₽", "6000" },
        { "monthly asks for its amount", Recurrence::monthly, "800", QDate(2026, 3, 25), {}, 0,
          "Платёж мес. · 800\u00A0₽", "800\u00A0₽/мес", "Нужно 800\u00A0₽", "○ — отложить 800\u00A0₽", "800" },
        { "once more than two years ahead asks for a twelfth", Recurrence::once, "12000", QDate(2028, 6, 1), {}, 0,
          "Платёж разово · 12\u00A0000\u00A0₽", "1\u00A0000\u00A0₽/мес", "Нужно 12\u00A0000\u00A0₽", "○ — отложить 1\u00A0000\u00A0₽", "1000" },
    };
    for (const ReserveCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        // Removes the expense of the previous case, because only() expects a single row.
        for (FixedExpense *e : store->fetch<FixedExpense>())
            store->remove(e);
        endTurn();
        FixedExpense *e = reserve(QStringLiteral("Страховка"), dec(c.amount), c.recurrence,
                                  at(c.due.year(), c.due.month(), c.due.day()),
                                  c.fixedMonthly ? std::optional<Decimal>(*c.fixedMonthly) : std::nullopt, c.reserved);
        ReservesViewModel vm(env());
        // Fatal mode stops the run at the first broken model rule, and the tester stays attached
        // through both taps.
        QAbstractItemModelTester tester(vm.reserves(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        {
            const MonthToggleItem &row = only(vm);
            EXPECT_EQ(row.title, "Страховка");
            EXPECT_EQ(row.subtitle, QString::fromUtf8(c.subtitle));
            EXPECT_EQ(row.monthlyText, QString::fromUtf8(c.monthlyText));
            EXPECT_FALSE(row.monthlyRed);
            EXPECT_EQ(row.doneText, QStringLiteral("Накоплено ") + formatMoney(Decimal(c.reserved), false));
            EXPECT_EQ(row.leftText, QString::fromUtf8(c.leftText));
            EXPECT_EQ(row.statusText, QString::fromUtf8(c.statusText));
            EXPECT_FALSE(row.booked);
            EXPECT_TRUE(row.canToggle);
            EXPECT_TRUE(row.offersCustom);
        }
        // Earlier cases have already raised the counter, so the two taps are measured against this
        // value: one request for booking, one for undoing.
        const int pushes = push.requests;
        vm.toggle(e->identity());
        endTurn();
        const Decimal booked = dec(c.booked);
        EXPECT_EQ(e->reservedAmount(), Decimal(c.reserved) + booked);
        // The key is rebuilt from the same expense, time and calendar, so it finds the record of
        // this month's booking and no record should be left under it after the undo.
        const auto records = recordsNoted(SpendingTags::reserveKey(*e, now(), cal));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0]->amount(), booked);
        EXPECT_EQ(records[0]->category(), "Накопление");
        EXPECT_EQ(push.requests, pushes + 1);
        {
            const MonthToggleItem &row = only(vm);
            EXPECT_TRUE(row.booked);
            EXPECT_TRUE(row.canToggle);
            // Once the month is booked, another amount is no longer offered; the tap that remains
            // is the undo.
            EXPECT_FALSE(row.offersCustom);
            EXPECT_EQ(row.statusText, "Отложено в этом месяце");
            EXPECT_TRUE(row.statusDone);
        }
        vm.toggle(e->identity());
        endTurn();
        // The undo takes off exactly what was booked, so an expense that began with 11 500 returns
        // to 11 500 and not to 9 500.
        EXPECT_EQ(e->reservedAmount(), Decimal(c.reserved));
        EXPECT_TRUE(recordsNoted(SpendingTags::reserveKey(*e, now(), cal)).empty());
        EXPECT_EQ(push.requests, pushes + 2);
        EXPECT_FALSE(only(vm).booked);
    }
}

// Progress is the reserved part of the full amount: 2 000 of 12 000 is one sixth, and 10 000
// remains.
TEST_P(ReservesViewModelTest, ProgressOfTheFirstShare)
{
    FixedExpense *e = reserve(QStringLiteral("Подписка"), 12000, Recurrence::yearly, at(2026, 9, 20));
    ReservesViewModel vm(env());
    EXPECT_DOUBLE_EQ(only(vm).progress, 0.0);
    vm.toggle(e->identity());
    endTurn();
    EXPECT_DOUBLE_EQ(only(vm).progress, 1.0 / 6.0);
    EXPECT_EQ(only(vm).doneText, "Накоплено 2\u00A0000\u00A0₽");
    EXPECT_EQ(only(vm).leftText, "Нужно 10\u00A0000\u00A0₽");
}

// Reaching the full amount closes the row to new bookings but not to the undo of the current
// month. The last tap books 500, since 11 500 + 500 = 12 000.
TEST_P(ReservesViewModelTest, AFullyReservedExpenseCanOnlyUndoItsMonth)
{
    FixedExpense *e = reserve(QStringLiteral("Подписка"), 12000, Recurrence::yearly, at(2026, 9, 20), {}, 11500);
    ReservesViewModel vm(env());
    vm.toggle(e->identity());
    endTurn();
    EXPECT_EQ(e->reservedAmount(), Decimal(12000));
    EXPECT_EQ(only(vm).leftText, "Нужно 0\u00A0₽");
    EXPECT_TRUE(only(vm).canToggle); // this month can still be taken back
    EXPECT_FALSE(only(vm).offersCustom);

    clock.set(at(2026, 4, 15));
    // Moving the clock changes nothing in the store, so the test asks the list itself to work out
    // the new month.
    vm.recompute();
    const MonthToggleItem &row = only(vm);
    EXPECT_FALSE(row.booked);
    EXPECT_FALSE(row.canToggle);
    EXPECT_FALSE(row.offersCustom);
    EXPECT_TRUE(row.statusText.isEmpty());
    vm.toggle(e->identity()); // a disabled toggle books nothing
    endTurn();
    EXPECT_EQ(e->reservedAmount(), Decimal(12000));
    EXPECT_TRUE(recordsNoted(SpendingTags::reserveKey(*e, now(), cal)).empty());
}

// Three unrounded thirds of 10 000 fall short of the total by a tiny fraction. The row must treat
// that rest as nothing, or the expense would ask for another booking of 0 forever.
TEST_P(ReservesViewModelTest, ThreeThirdsLeaveLessThanHalfAKopeckAndCountAsComplete)
{
    FixedExpense *e = reserve(QStringLiteral("Каско"), 10000, Recurrence::every2Years, at(2026, 6, 20));
    ReservesViewModel vm(env());
    for (int month = 0; month < 3; ++month) {
        // Each month the payment moves on by a month, so it stays three months ahead.
        clock.set(at(2026, 3 + month, 15));
        e->setAnchorDate(at(2026, 6 + month, 20));
        endTurn();
        // The share is taken from the full amount, not from what is left: after the first booking
        // a split of the rest over three months would show 2 222,22 instead.
        EXPECT_EQ(only(vm).monthlyText, "3\u00A0333,33\u00A0₽/мес");
        vm.toggle(e->identity());
        endTurn();
    }
    EXPECT_EQ(e->reservedAmount(), dec("3333.3333333333333333333333333333333333") * Decimal(3));
    EXPECT_GT(e->remainingToReserve().signum(), 0); // the booked shares stay unrounded
    EXPECT_EQ(recordsIn(QStringLiteral("Накопление")).size(), 3u);
    {
        const MonthToggleItem &row = only(vm);
        EXPECT_EQ(row.leftText, "Нужно 0\u00A0₽");
        EXPECT_TRUE(row.booked);
        EXPECT_TRUE(row.canToggle);
        EXPECT_FALSE(row.offersCustom);
        EXPECT_EQ(row.statusText, "Отложено в этом месяце");
    }
    // A fourth month with no booking of its own: both the tap and the sheet must refuse, which
    // leaves the three records counted at the end.
    clock.set(at(2026, 6, 15));
    vm.recompute();
    const MonthToggleItem &row = only(vm);
    EXPECT_EQ(row.leftText, "Нужно 0\u00A0₽");
    EXPECT_FALSE(row.canToggle);
    EXPECT_FALSE(row.offersCustom);
    EXPECT_TRUE(row.statusText.isEmpty());
    vm.toggle(e->identity());
    vm.openCustomAmount(e->identity());
    endTurn();
    EXPECT_EQ(vm.customAmount(), nullptr);
    EXPECT_EQ(recordsIn(QStringLiteral("Накопление")).size(), 3u);
}

// Neither an expense without a reserve nor an inactive one with a reserve makes a row. The same
// view model is checked before and after they are added, so the check also covers the refresh.
TEST_P(ReservesViewModelTest, EmptyWithoutActiveReserves)
{
    ReservesViewModel empty(env());
    EXPECT_TRUE(empty.isEmpty());
    expense(QStringLiteral("Аренда"), 30000, 5); // no reserve
    FixedExpense *off = reserve(QStringLiteral("Страховка"), 12000, Recurrence::yearly, at(2026, 9, 20));
    off->setIsActive(false);
    endTurn();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(ReservesViewModel::labels().emptyTitle, "Нет накоплений");
    EXPECT_EQ(ReservesViewModel::labels().emptyDescription,
              "В расходах включи «Откладывать ежемесячно» для годовых подписок");
}

// Switching an expense off hides its row but keeps its savings and this month's record, so the row
// comes back with 2 000 reserved and still booked.
TEST_P(ReservesViewModelTest, AnInactiveExpenseLeavesAndReturnsWithItsTotal)
{
    FixedExpense *e = reserve(QStringLiteral("Страховка"), 12000, Recurrence::yearly, at(2026, 9, 20));
    reserve(QStringLiteral("Домен"), 1200, Recurrence::yearly, at(2026, 12, 1));
    ReservesViewModel vm(env());
    vm.toggle(e->identity());
    endTurn();
    // By day of month: the 1st before the 20th.
    ASSERT_EQ(vm.reserves()->count(), 2);
    EXPECT_EQ(vm.reserves()->row(0).title, "Домен");
    e->setIsActive(false);
    endTurn();
    ASSERT_EQ(vm.reserves()->count(), 1);
    EXPECT_EQ(vm.reserves()->row(0).title, "Домен");
    e->setIsActive(true);
    endTurn();
    ASSERT_EQ(vm.reserves()->count(), 2);
    EXPECT_EQ(vm.reserves()->row(1).doneText, "Накоплено 2\u00A0000\u00A0₽");
    EXPECT_TRUE(vm.reserves()->row(1).booked);
}

// The list does not open the editor itself but emits a signal with the identity. An identity that
// matches no expense emits nothing, so two calls give one signal.
TEST_P(ReservesViewModelTest, EditAsksForTheExpenseEditor)
{
    FixedExpense *e = reserve(QStringLiteral("Страховка"), 12000, Recurrence::yearly, at(2026, 9, 20));
    ReservesViewModel vm(env());
    QSignalSpy spy(&vm, &ReservesViewModel::editExpenseRequested);
    vm.editExpense(e->identity());
    vm.editExpense(QStringLiteral("FixedExpense/00000000000000000000000000000000"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), e->identity());
}

/// What the "Отложить" sheet books for a typed amount.
struct CustomCase {
    const char *name;
    const char *typed;
    bool canSubmit;
    const char *booked; ///< nullptr: nothing
};
void PrintTo(const CustomCase &c, std::ostream *os) { *os << c.name; }

// The sheet accepts more than is missing and lowers it when booking: 3 000 typed with 500 left
// books 500. A typed 300 is below the limit and is booked as it is.
TEST_P(ReservesViewModelTest, AnotherAmountIsCappedAtWhatIsLeft)
{
    const CustomCase cases[] = {
        { "3 000 with 500 left books 500", "3 000", true, "500" },
        { "300 books 300", "300", true, "300" },
        { "0 books nothing", "0", false, nullptr },
        { "empty books nothing", "", false, nullptr },
        { "a lone comma books nothing", ",", false, nullptr },
    };
    for (const CustomCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        for (FixedExpense *old : store->fetch<FixedExpense>())
            store->remove(old);
        endTurn();
        FixedExpense *e = reserve(QStringLiteral("Подписка"), 12000, Recurrence::yearly, at(2026, 9, 20), {}, 11500);
        ReservesViewModel vm(env());
        vm.openCustomAmount(e->identity());
        CustomMonthAmountViewModel *sheet = vm.customAmount();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->navigationTitle(), "Отложить");
        EXPECT_EQ(sheet->confirmText(), "Готово");
        EXPECT_EQ(sheet->subjectTitle(), "Подписка");
        EXPECT_EQ(sheet->fieldTitle(), "Сумма");
        // The prompt shows the regular monthly share, 12 000 / 6 = 2 000, whereas the field starts
        // with what can still be booked, the smaller 500.
        EXPECT_EQ(sheet->prompt(), "2000");
        EXPECT_EQ(sheet->amountText(), "500");
        EXPECT_EQ(sheet->maximumText(), "Максимум: 500\u00A0₽");
        sheet->setAmountText(QString::fromUtf8(c.typed));
        EXPECT_EQ(sheet->canSubmit(), c.canSubmit);
        const int pushes = push.requests;
        EXPECT_EQ(sheet->submit(), c.canSubmit);
        endTurn();
        const auto records = recordsNoted(SpendingTags::reserveKey(*e, now(), cal));
        if (c.booked) {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0]->amount(), dec(c.booked));
            EXPECT_EQ(e->reservedAmount(), Decimal(11500) + dec(c.booked));
            EXPECT_EQ(push.requests, pushes + 1);
            // A booking closes the sheet, so the pointer taken above must not be used past this
            // point in this branch.
            EXPECT_EQ(vm.customAmount(), nullptr);
        } else {
            EXPECT_TRUE(records.empty());
            EXPECT_EQ(e->reservedAmount(), Decimal(11500));
            EXPECT_EQ(vm.customAmount(), sheet); // still open: nothing was booked
        }
    }
}

// The sheet checks the state of the month again when it submits, not just when it opens. A booking
// made elsewhere in the meantime blocks it, so the month cannot be booked twice.
TEST_P(ReservesViewModelTest, AnotherAmountIsOfferedOnlyWhileTheMonthIsOpen)
{
    FixedExpense *e = reserve(QStringLiteral("Подписка"), 12000, Recurrence::yearly, at(2026, 9, 20));
    ReservesViewModel vm(env());
    vm.openCustomAmount(e->identity());
    CustomMonthAmountViewModel *sheet = vm.customAmount();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->canSubmit());
    // The month gets booked while the sheet is open (another device, say).
    const LedgerScope scope = env().ledgerScope();
    // Books through the ledger directly and passes by the view model, with the same share of 2 000
    // that a tap would use.
    SpendingMonths::addReserveContribution(*e, MonthBookings::reserveMonthlyAmount(*e, scope.calendar, scope.now),
                                           scope);
    endTurn();
    EXPECT_FALSE(sheet->canSubmit());
    EXPECT_FALSE(sheet->submit());
    EXPECT_EQ(e->reservedAmount(), Decimal(2000));
    vm.closeCustomAmount();
    endTurn();
    // Ten thousand is still missing here, so it is the booked month and not a full reserve that
    // keeps the sheet from opening.
    vm.openCustomAmount(e->identity());
    EXPECT_EQ(vm.customAmount(), nullptr);
}

// Covers both orders of events: the list refreshes first and closes its own sheet, or the sheet is
// confirmed before any refresh has happened.
TEST_P(ReservesViewModelTest, TheSheetClosesWithoutWritingWhenItsExpenseVanishes)
{
    FixedExpense *e = reserve(QStringLiteral("Подписка"), 12000, Recurrence::yearly, at(2026, 9, 20));
    ReservesViewModel vm(env());
    vm.openCustomAmount(e->identity());
    ASSERT_NE(vm.customAmount(), nullptr);
    store->remove(e);
    endTurn();
    EXPECT_EQ(vm.customAmount(), nullptr);

    // Confirmed before the list noticed: nothing is booked, and the sheet stays to say so.
    FixedExpense *other = reserve(QStringLiteral("Домен"), 1200, Recurrence::yearly, at(2026, 12, 1));
    endTurn();
    // Created without a list, so that nothing but the sheet itself can react to the missing
    // expense.
    CustomMonthAmountViewModel sheet(env(), CustomMonthAmountViewModel::Kind::reserve, other->identity());
    QSignalSpy closed(&sheet, &CustomMonthAmountViewModel::closeRequested);
    // No endTurn() before submit(): the point is that the sheet notices the removal by itself,
    // refuses, stays open and shows the text for a vanished record.
    store->remove(other);
    EXPECT_FALSE(sheet.submit());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(sheet.goneText(), recordgone::text());
    endTurn();
    EXPECT_TRUE(recordsIn(QStringLiteral("Накопление")).empty());
    EXPECT_EQ(push.requests, 0);
}

// Due dates and the current month depend on the calendar of the zone, so the same expectations
// have to hold in each zone of the list.
INSTANTIATE_TEST_SUITE_P(Zones, ReservesViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
