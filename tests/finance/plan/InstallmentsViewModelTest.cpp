/*
 * Checks the installments list: what a row says about the current month, and what a tap, a swipe,
 * another amount or the editor does to the plan and its records. A typical test stores a plan,
 * builds the view model on env(), acts through the plan's identity() and calls endTurn() before
 * reading the result. That result shows in three places that have to agree: the row, the plan's
 * paidAmount() and the spending records, which are tied to a plan and month by their note.
 */
#include "finance/plan/installments/AddInstallmentViewModel.h"
#include "finance/plan/month-bookings/CustomMonthAmountViewModel.h"
#include "finance/plan/installments/InstallmentsViewModel.h"
#include "finance/plan/month-bookings/MonthToggleModel.h"

#include "finance/plan/MonthPlanFixture.h"

#include <QAbstractItemModelTester>

namespace tarvelo::test {
namespace {

class InstallmentsViewModelTest : public MonthPlanFixture {
protected:
    // The row of the single plan in the store; the caller must have put in exactly one. The count
    // uses EXPECT_EQ because gtest's ASSERT macros cannot be used in a function that returns a
    // value. Fetch the row again after a change instead of keeping the reference.
    [[nodiscard]] static const MonthToggleItem &only(const InstallmentsViewModel &vm)
    {
        EXPECT_EQ(vm.plans()->count(), 1);
        return vm.plans()->row(0);
    }
};

TEST_P(InstallmentsViewModelTest, OneTapPaysTheMonthAndASecondTapUndoesIt)
{
    // Nothing is paid yet and 60 000 is owed. The term counts both end months: from March 2026 to
    // February 2027 is 11 months, plus 1 gives the 12 expected below.
    InstallmentPlan *p = plan(QStringLiteral("Кредитка"), 5000, 60000, 0, at(2027, 2, 15));
    InstallmentsViewModel vm(env());
    // Has to exist before the first toggle: it follows the model's signals, and in Fatal mode a
    // broken row update aborts the run.
    QAbstractItemModelTester tester(vm.plans(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    {
        const MonthToggleItem &row = only(vm);
        EXPECT_EQ(row.title, "Кредитка");
        EXPECT_TRUE(row.subtitle.isEmpty());
        EXPECT_EQ(row.monthlyText, "5\u00A0000\u00A0₽/мес");
        EXPECT_TRUE(row.monthlyRed);
        EXPECT_EQ(row.doneText, "Выплачено 0\u00A0₽");
        EXPECT_EQ(row.leftText, "Осталось 60\u00A0000\u00A0₽");
        EXPECT_EQ(row.statusText, "○ — 5\u00A0000\u00A0₽");
        EXPECT_FALSE(row.statusDone);
        EXPECT_EQ(row.termText, "12 мес.");
        EXPECT_TRUE(row.canToggle);
        EXPECT_TRUE(row.offersCustom);
    }
    vm.toggle(p->identity());
    endTurn();
    EXPECT_EQ(p->paidAmount(), Decimal(5000));
    const auto records = recordsNoted(SpendingTags::installmentKey(*p, now(), cal));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->category(), "Рассрочка");
    EXPECT_EQ(push.requests, 1);
    {
        const MonthToggleItem &row = only(vm);
        EXPECT_DOUBLE_EQ(row.progress, 1.0 / 12.0);
        EXPECT_FALSE(row.progressDone);
        EXPECT_TRUE(row.booked);
        EXPECT_EQ(row.statusText, "Платёж за месяц внесён");
        EXPECT_TRUE(row.statusDone);
        EXPECT_FALSE(row.offersCustom);
    }
    // The same call now undoes the booking. The record is taken away, not balanced by a second
    // one, and the undo asks for a push of its own, hence 2.
    vm.toggle(p->identity());
    endTurn();
    EXPECT_EQ(p->paidAmount(), Decimal(0));
    EXPECT_TRUE(recordsNoted(SpendingTags::installmentKey(*p, now(), cal)).empty());
    EXPECT_EQ(push.requests, 2);
    EXPECT_FALSE(only(vm).booked);
}

TEST_P(InstallmentsViewModelTest, TheLastPaymentIsWhatIsLeftAndTurnsTheBarGreen)
{
    // Only 3 000 is left, so the month asks for min(5 000, 60 000 − 57 000) = 3 000. The 57 000
    // has no records behind it, which is why March still counts as open.
    InstallmentPlan *p = plan(QStringLiteral("Телефон"), 5000, 60000, 57000, at(2026, 5, 15));
    InstallmentsViewModel vm(env());
    EXPECT_EQ(only(vm).statusText, "○ — 3\u00A0000\u00A0₽");
    vm.toggle(p->identity());
    endTurn();
    EXPECT_EQ(p->paidAmount(), Decimal(60000));
    EXPECT_EQ(recordsNoted(SpendingTags::installmentKey(*p, now(), cal)).at(0)->amount(), Decimal(3000));
    EXPECT_EQ(only(vm).leftText, "Осталось 0\u00A0₽");
    EXPECT_TRUE(only(vm).progressDone);
    // Nothing is owed any more, but March is booked and the toggle has to stay usable to undo it.
    EXPECT_TRUE(only(vm).canToggle);

    // April has no booking to undo and nothing left to pay, so the row closes. What a row offers
    // depends on the current month, so recompute() follows the clock change.
    clock.set(at(2026, 4, 15));
    vm.recompute();
    EXPECT_FALSE(only(vm).canToggle);
    EXPECT_FALSE(only(vm).offersCustom);
    EXPECT_TRUE(only(vm).statusText.isEmpty());
}

/// A plan whose figures leave nothing to pay, or nothing to book.
struct DegenerateCase {
    const char *name;
    int monthly;
    int total;
    bool canToggle;
    const char *status;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the case
// type. PrintToString() then puts the case name in the trace instead of the struct's raw bytes.
void PrintTo(const DegenerateCase &c, std::ostream *os) { *os << c.name; }

TEST_P(InstallmentsViewModelTest, ZeroTotalAndZeroMonthlyBookNothing)
{
    // With a total of 0 nothing is owed and the row is closed. With a monthly payment of 0 the
    // plan still owes 60 000, so the row stays open and offers another amount, but a plain tap has
    // 0 to book and leaves no record.
    const DegenerateCase cases[] = {
        { "a total of 0", 5000, 0, false, "" },
        { "a monthly payment of 0", 0, 60000, true, "○ — 0\u00A0₽" },
    };
    for (const DegenerateCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        // The store is shared by all turns of the loop, so the previous case's plan has to go or
        // only() would see two rows.
        for (InstallmentPlan *old : store->fetch<InstallmentPlan>())
            store->remove(old);
        endTurn();
        InstallmentPlan *p = plan(QStringLiteral("План"), c.monthly, c.total, 0, at(2027, 1, 1));
        InstallmentsViewModel vm(env());
        const MonthToggleItem &row = only(vm);
        EXPECT_EQ(row.canToggle, c.canToggle);
        EXPECT_EQ(row.offersCustom, c.canToggle);
        EXPECT_EQ(row.statusText, QString::fromUtf8(c.status));
        EXPECT_DOUBLE_EQ(row.progress, 0.0);
        vm.toggle(p->identity());
        endTurn();
        EXPECT_TRUE(recordsIn(QStringLiteral("Рассрочка")).empty());
        EXPECT_EQ(p->paidAmount(), Decimal(0));
    }
}

/// "N мес." or "Завершено" for an end date seen on 15 March 2026.
struct TermCase {
    const char *name;
    QDate end;
    const char *term;
    bool done;
};
void PrintTo(const TermCase &c, std::ostream *os) { *os << c.name; }

TEST_P(InstallmentsViewModelTest, TermFollowsTheEndDate)
{
    // The count is the distance in months from March plus 1: June gives 6 − 3 + 1 = 4. Within the
    // current month the day plays no part, so 1 March, already past, still reads as one month,
    // while February counts as finished.
    const TermCase cases[] = {
        { "15 February", QDate(2026, 2, 15), "Завершено", true },
        { "earlier this month", QDate(2026, 3, 1), "1 мес.", false },
        { "today", QDate(2026, 3, 15), "1 мес.", false },
        { "later this month", QDate(2026, 3, 31), "1 мес.", false },
        { "15 April", QDate(2026, 4, 15), "2 мес.", false },
        { "15 June", QDate(2026, 6, 15), "4 мес.", false },
    };
    for (const TermCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        for (InstallmentPlan *old : store->fetch<InstallmentPlan>())
            store->remove(old);
        endTurn();
        plan(QStringLiteral("План"), 5000, 60000, 10000, at(c.end.year(), c.end.month(), c.end.day()));
        InstallmentsViewModel vm(env());
        EXPECT_EQ(only(vm).termText, QString::fromUtf8(c.term));
        EXPECT_EQ(only(vm).termDone, c.done);
        // Money still owed keeps the month open whatever the end date says.
        EXPECT_EQ(only(vm).statusText, "○ — 5\u00A0000\u00A0₽");
        EXPECT_TRUE(only(vm).canToggle);
    }
}

TEST_P(InstallmentsViewModelTest, PlansByEndDateActiveOrPaidOff)
{
    // Inserted with the earliest end date in the middle, so the expected order cannot come from
    // insertion. The inactive plan is listed too, placed by its date like the others.
    plan(QStringLiteral("Поздний"), 1000, 12000, 0, at(2027, 6, 1));
    InstallmentPlan *done = plan(QStringLiteral("Выплачен"), 1000, 12000, 12000, at(2026, 1, 1));
    done->setIsActive(false);
    plan(QStringLiteral("Средний"), 1000, 12000, 0, at(2026, 8, 1));
    InstallmentsViewModel vm(env());
    ASSERT_EQ(vm.plans()->count(), 3);
    EXPECT_EQ(vm.plans()->row(0).title, "Выплачен");
    EXPECT_EQ(vm.plans()->row(1).title, "Средний");
    EXPECT_EQ(vm.plans()->row(2).title, "Поздний");
    EXPECT_TRUE(vm.plans()->row(0).progressDone);
}

TEST_P(InstallmentsViewModelTest, EmptyList)
{
    InstallmentsViewModel vm(env());
    EXPECT_TRUE(vm.isEmpty());
    EXPECT_EQ(InstallmentsViewModel::labels().emptyTitle, "Нет рассрочек");
    EXPECT_EQ(InstallmentsViewModel::labels().emptyDescription,
              "Кредитка, рассрочка — ежемесячный платёж до даты окончания");
}

TEST_P(InstallmentsViewModelTest, ASwipeDeletesThePlanAndKeepsItsPayments)
{
    InstallmentPlan *p = plan(QStringLiteral("Кредитка"), 5000, 60000, 0, at(2027, 2, 15));
    InstallmentsViewModel vm(env());
    vm.toggle(p->identity());
    endTurn();
    // Taken after the toggle, whose push is already counted, so the last check sees the deletion's
    // push alone.
    const int pushes = push.requests;
    vm.deletePlan(p->identity());
    endTurn();
    EXPECT_TRUE(vm.isEmpty());
    EXPECT_TRUE(store->fetch<InstallmentPlan>().empty());
    // Looked up by category because the note key is built from the plan, which is gone from the
    // store by now.
    const auto kept = recordsIn(QStringLiteral("Рассрочка"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->amount(), Decimal(5000));
    EXPECT_EQ(push.requests, pushes + 1);
}

struct PaymentCase {
    const char *name;
    const char *typed;
    bool canSubmit;
    int paid; ///< 0: nothing
};
void PrintTo(const PaymentCase &c, std::ostream *os) { *os << c.name; }

TEST_P(InstallmentsViewModelTest, AnotherAmountIsCappedAtWhatIsOwed)
{
    const PaymentCase cases[] = {
        { "10 000 with 3 000 left pays 3 000", "10 000", true, 3000 },
        { "1 000,50 pays it", "1000,50", true, 0 },
        { "0 pays nothing", "0", false, 0 },
    };
    for (const PaymentCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        for (InstallmentPlan *old : store->fetch<InstallmentPlan>())
            store->remove(old);
        endTurn();
        InstallmentPlan *p = plan(QStringLiteral("Телефон"), 5000, 60000, 57000, at(2026, 5, 15));
        InstallmentsViewModel vm(env());
        vm.openCustomAmount(p->identity());
        CustomMonthAmountViewModel *sheet = vm.customAmount();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->navigationTitle(), "Платёж");
        EXPECT_EQ(sheet->confirmText(), "Внести");
        EXPECT_EQ(sheet->fieldTitle(), "Сумма платежа");
        // The prompt is the plan's monthly payment, while the field starts with what can still be
        // paid: min(5 000, 3 000).
        EXPECT_EQ(sheet->prompt(), "5000");
        EXPECT_EQ(sheet->amountText(), "3000");
        EXPECT_EQ(sheet->maximumText(), "Максимум: 3\u00A0000\u00A0₽");
        sheet->setAmountText(QString::fromUtf8(c.typed));
        EXPECT_EQ(sheet->canSubmit(), c.canSubmit);
        EXPECT_EQ(sheet->submit(), c.canSubmit);
        endTurn();
        const auto records = recordsNoted(SpendingTags::installmentKey(*p, now(), cal));
        if (!c.canSubmit) {
            EXPECT_TRUE(records.empty());
            EXPECT_EQ(p->paidAmount(), Decimal(57000));
            continue;
        }
        ASSERT_EQ(records.size(), 1u);
        // An int cannot hold 1000.5, so here a paid of 0 stands for it; the case that pays nothing
        // has already left through continue. The plan ends at 60 000 or at 58 000.5.
        const Decimal paid = c.paid ? Decimal(c.paid) : dec("1000.5");
        EXPECT_EQ(records[0]->amount(), paid);
        EXPECT_EQ(p->paidAmount(), Decimal(57000) + paid);
        EXPECT_EQ(vm.customAmount(), nullptr);
    }
}

TEST_P(InstallmentsViewModelTest, AnotherAmountIsNotOfferedOnceTheMonthIsPaid)
{
    InstallmentPlan *p = plan(QStringLiteral("Кредитка"), 5000, 60000, 0, at(2027, 2, 15));
    InstallmentsViewModel vm(env());
    vm.toggle(p->identity());
    endTurn();
    // March is already booked, so the request is ignored and the 5 000 stays the only payment.
    vm.openCustomAmount(p->identity());
    EXPECT_EQ(vm.customAmount(), nullptr);
    EXPECT_EQ(p->paidAmount(), Decimal(5000));
}

TEST_P(InstallmentsViewModelTest, EditorsOpenForNewAndExistingPlans)
{
    InstallmentPlan *p = plan(QStringLiteral("Кредитка"), 5000, 60000, 0, at(2027, 2, 15));
    InstallmentsViewModel vm(env());
    vm.newPlan();
    ASSERT_NE(vm.editor(), nullptr);
    EXPECT_FALSE(vm.editor()->isEditing());
    vm.editPlan(p->identity());
    ASSERT_NE(vm.editor(), nullptr);
    EXPECT_TRUE(vm.editor()->isEditing());
    EXPECT_EQ(vm.editor()->title(), "Кредитка");
    vm.editor()->cancel();
    EXPECT_EQ(vm.editor(), nullptr);
}

// The TEST_P bodies run through this line, once for each zone. Terms and month keys come from the
// local calendar and must come out the same in each.
INSTANTIATE_TEST_SUITE_P(Zones, InstallmentsViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
