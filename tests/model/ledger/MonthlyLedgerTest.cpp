/*
 * Covers the bookings made once a month: reserves put aside for an expense and payments on an
 * instalment plan. Each booking is a spending record whose note holds a key made of the object's
 * identity, the year and the month, and that key decides whether the month is paid. A running
 * total on the expense or plan moves along with the record when it is added, edited, undone or
 * deleted. The tests change the fixture's time to step between months and check record, total and
 * push count together.
 */
#include "model/ledger/LedgerFixture.h"

#include "model/SpendingMirrors.h"
#include "model/SpendingMonths.h"
#include "engine/SuggestedMonthlyReserve.h"

namespace tarvelo::test {
namespace {

using namespace SpendingLedger;
using namespace SpendingMonths;
using namespace SpendingTags;

class MonthlyLedger : public LedgerTest {
protected:
    // The defaults place the yearly due day on 12 September, exactly six months after the
    // fixture's 12 March. Passing nullopt as the monthly amount makes reserveDue fall back to the
    // suggested one.
    FixedExpense *expense(const char *amount, std::optional<Decimal> monthly, const char *reserved = "0",
                          Recurrence recurrence = Recurrence::yearly, QDate anchor = { 2025, 9, 12 })
    {
        return store->insert(FixedExpense::create({ .title = QStringLiteral("Страховка"),
                                                    .amount = dec(amount),
                                                    .dayOfMonth = 12,
                                                    .recurrence = recurrence,
                                                    .anchorDate = cal.startOfDay(anchor),
                                                    .monthlyReserveEnabled = true,
                                                    .monthlyReserveAmount = std::move(monthly),
                                                    .reservedAmount = dec(reserved) },
                                                  now));
    }
    /// The month's reserve as a screen books it: the expense's own, else the suggested one.
    Decimal reserveDue(const FixedExpense &e) const
    {
        return e.monthlyReserveAmount().value_or(suggestedMonthlyReserve(e, cal, now));
    }
    // The plan runs through 2025, so the months that the tests move to lie within it. The paid
    // amount is set directly, without payment records behind it.
    InstallmentPlan *plan(const char *monthly, const char *total, const char *paid = "0")
    {
        return store->insert(InstallmentPlan::create({ .title = QStringLiteral("Телефон"),
                                                       .monthlyPayment = dec(monthly),
                                                       .totalAmount = dec(total),
                                                       .paidAmount = dec(paid),
                                                       .startDate = at(2025, 1, 1),
                                                       .endDate = at(2025, 12, 31) },
                                                     now));
    }
};

TEST_P(MonthlyLedger, KeysPrintYearAndMonthWithoutPadding)
{
    FixedExpense *e = expense("100", std::nullopt);
    InstallmentPlan *p = plan("10", "100");
    // The month is written as 3, not 03. Keys are compared as text, so a padded form would no
    // longer match records already stored.
    EXPECT_EQ(reserveKey(*e, at(2025, 3, 1), cal), "reserve-" + e->identity() + "-2025-3");
    // One minute before midnight on 31 December still belongs to December 2024, as the month comes
    // from the local calendar.
    EXPECT_EQ(installmentKey(*p, at(2024, 12, 31, 23, 59), cal), "installment-" + p->identity() + "-2024-12");
}

TEST_P(MonthlyLedger, AContributionIsCappedAtWhatRemainsAndRecordedOncePerMonth)
{
    FixedExpense *e = expense("12000", dec("5000"), "10000");
    addReserveContribution(*e, reserveDue(*e), scope());
    ASSERT_EQ(records().size(), 1u);
    const SpendingRecord *r = records().front();
    EXPECT_EQ(r->title(), "Страховка");
    // 12000 less the 10000 already reserved leaves 2000, so the 5000 asked for is cut to that.
    EXPECT_EQ(r->amount(), dec("2000"));
    // The record is dated to the start of the local day, while its creation time keeps the full
    // moment of 14:00.
    EXPECT_EQ(r->date(), at(2025, 3, 12));
    EXPECT_EQ(r->category(), "Накопление");
    EXPECT_FALSE(r->budgetCategory());
    EXPECT_TRUE(r->isPlanned());
    EXPECT_EQ(r->note(), reserveKey(*e, now, cal));
    EXPECT_EQ(r->createdAt(), now);
    EXPECT_EQ(e->reservedAmount(), dec("12000"));
    EXPECT_EQ(push.requests, 1);
    EXPECT_TRUE(isReservePaid(*e, links(), cal, now));

    // Emptying the reserve makes room again, so only the existing record for March can stop the
    // second booking. No push is asked for when nothing is booked.
    e->setReservedAmount(dec("0"));
    addReserveContribution(*e, reserveDue(*e), scope());
    EXPECT_EQ(records().size(), 1u) << "the month is already recorded";
    EXPECT_EQ(push.requests, 1);

    // The reverse case: April has no record yet, but the reserve is full, so nothing is left to
    // book.
    e->setReservedAmount(dec("12000"));
    now = at(2025, 4, 1, 9);
    EXPECT_FALSE(isReservePaid(*e, links(), cal, now));
    addReserveContribution(*e, reserveDue(*e), scope());
    EXPECT_EQ(records().size(), 1u) << "fully reserved";
    EXPECT_EQ(push.requests, 1);
}

TEST_P(MonthlyLedger, CustomAmountsMustBePositiveAndAreCut)
{
    FixedExpense *e = expense("12000", dec("5000"), "11000");
    // Zero and negative amounts are refused outright, so no record appears for them.
    addReserveContribution(*e, dec("0"), scope());
    addReserveContribution(*e, dec("-10"), scope());
    EXPECT_TRUE(records().empty());
    addReserveContribution(*e, dec("3000"), scope());
    ASSERT_EQ(records().size(), 1u);
    // A custom amount meets the same cap: 12000 less 11000 leaves 1000 of the 3000.
    EXPECT_EQ(records().front()->amount(), dec("1000"));

    InstallmentPlan *p = plan("4000", "10000", "8500");
    addInstallmentPayment(*p, dec("0"), scope());
    EXPECT_EQ(records().size(), 1u);
    // Without an amount the plan's monthly payment of 4000 is taken, then cut to the 1500 still
    // owed, since 8500 of 10000 is paid.
    addInstallmentPayment(*p, std::nullopt, scope());
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records().back()->amount(), dec("1500"));
    EXPECT_EQ(records().back()->category(), "Рассрочка");
    EXPECT_EQ(p->paidAmount(), dec("10000"));

    // Moves to a new month so that the March record cannot be the reason for the refusal; the plan
    // being paid off is.
    now = at(2025, 4, 2);
    addInstallmentPayment(*p, std::nullopt, scope());
    EXPECT_EQ(records().size(), 2u) << "paid off";
}

TEST_P(MonthlyLedger, WithoutAMonthlyAmountTheSuggestedReserveIsUsed)
{
    // Next due day 12 September: six whole months from 12 March.
    FixedExpense *e = expense("12000", std::nullopt);
    EXPECT_EQ(suggestedMonthlyReserve(*e, cal, now), dec("2000"));
    addReserveContribution(*e, reserveDue(*e), scope());
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front()->amount(), dec("2000"));
}

TEST_P(MonthlyLedger, SuggestedReserve)
{
    struct Case {
        const char *name;
        Recurrence recurrence;
        QDate anchor;
        Decimal expected;
    };
    const Decimal amount = dec("1200");
    // The amount is divided by the whole months left until the next due day. Six months give 200,
    // and less than two months give the full 1200.
    const std::vector<Case> cases = {
        { "monthly: the amount", Recurrence::monthly, { 2020, 1, 1 }, amount },
        { "yearly, 6 months ahead", Recurrence::yearly, { 2024, 9, 12 }, dec("200") },
        { "yearly, one month ahead", Recurrence::yearly, { 2024, 4, 12 }, amount },
        { "yearly, due today", Recurrence::yearly, { 2024, 3, 12 }, amount },
        { "every 2 years, due tomorrow", Recurrence::every2Years, { 2023, 3, 13 }, amount },
        { "every 2 years, 23 months ahead", Recurrence::every2Years, { 2025, 3, 11 }, amount / Decimal(23) },
        { "once, 2 months ahead", Recurrence::once, { 2025, 5, 12 }, dec("600") },
        { "once, on the last day looked at", Recurrence::once, { 2027, 3, 12 }, dec("50") },
        { "once, beyond two years", Recurrence::once, { 2027, 3, 13 }, dec("100") },
        { "once, past", Recurrence::once, { 2025, 1, 12 }, dec("100") },
    };
    for (const Case &c : cases) {
        FixedExpense *e = expense("1200", std::nullopt, "0", c.recurrence, c.anchor);
        EXPECT_EQ(suggestedMonthlyReserve(*e, cal, now), c.expected) << c.name;
    }
    FixedExpense *unknown = expense("1200", std::nullopt, "0", Recurrence::once, { 2025, 5, 12 });
    // An unknown rule yields the full amount. Read as "once", the same expense would have given
    // 600 for its two months.
    unknown->setRecurrenceRaw(QStringLiteral("weekly"));
    EXPECT_EQ(suggestedMonthlyReserve(*unknown, cal, now), dec("1200"));
}

TEST_P(MonthlyLedger, TogglingTwiceRestoresTheMonth)
{
    FixedExpense *e = expense("12000", dec("5000"), "1000");
    toggleReserveContribution(*e, reserveDue(*e), scope());
    EXPECT_EQ(e->reservedAmount(), dec("6000"));
    // The month is already booked, so this call undoes it. The 77 is ignored, and the recorded
    // 5000 is what leaves the total.
    toggleReserveContribution(*e, dec("77"), scope());
    EXPECT_EQ(e->reservedAmount(), dec("1000"));
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(push.requests, 2);

    // An undo never takes the total below 0, and without a record it does nothing.
    toggleReserveContribution(*e, reserveDue(*e), scope());
    // The undo would take 5000 from 100, so the total stops at 0. That makes the fourth push; the
    // second undo finds no record and asks for none.
    e->setReservedAmount(dec("100"));
    undoReserveContribution(*e, scope());
    EXPECT_EQ(e->reservedAmount(), Decimal());
    undoReserveContribution(*e, scope());
    EXPECT_EQ(push.requests, 4);
}

TEST_P(MonthlyLedger, AJanuaryPaymentDoesNotPayFebruary)
{
    InstallmentPlan *p = plan("4000", "40000");
    // The two moments are one hour apart but lie in different local months, so each gets its own
    // key and its own payment.
    now = at(2025, 1, 31, 23, 30);
    toggleInstallmentPayment(*p, std::nullopt, scope());
    EXPECT_TRUE(isInstallmentPaid(*p, links(), cal, now));
    now = at(2025, 2, 1, 0, 30);
    EXPECT_FALSE(isInstallmentPaid(*p, links(), cal, now));
    toggleInstallmentPayment(*p, std::nullopt, scope());
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records().back()->note(), installmentKey(*p, at(2025, 2, 1), cal));
    EXPECT_EQ(p->paidAmount(), dec("8000"));

    // The undo works on the month of the current time, so February's 4000 goes and January's
    // record stays.
    undoInstallmentPayment(*p, scope());
    EXPECT_EQ(p->paidAmount(), dec("4000"));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front()->date(), at(2025, 1, 31));
}

TEST_P(MonthlyLedger, HistoryListsThePlansPaymentsNewestFirst)
{
    InstallmentPlan *p = plan("1000", "40000");
    InstallmentPlan *other = plan("1000", "40000");
    FixedExpense *e = expense("1200", dec("100"));
    // The prefix carries the plan's identity, which keeps the other plan's payment and the reserve
    // record out of the history.
    const QString prefix = "installment-" + p->identity() + "-";
    SpendingRecord *jan = spending("Телефон", "1000", at(2025, 1, 5), prefix + "2025-1");
    SpendingRecord *mar = spending("Телефон", "1000", at(2025, 3, 5), prefix + "2025-3");
    SpendingRecord *feb = spending("Телефон", "1000", at(2025, 2, 5), prefix + "2025-2");
    SpendingRecord *febAgain = spending("Телефон", "500", at(2025, 2, 5), prefix + "2025-2");
    spending("Телефон", "1000", at(2025, 3, 6), "installment-" + other->identity() + "-2025-3");
    spending("Страховка", "100", at(2025, 3, 7), reserveKey(*e, now, cal));
    // Sorted by date and not by insertion. The two payments of 5 February share a date and appear
    // in the order in which they were inserted.
    EXPECT_EQ(installmentPayments(*p, links()), (std::vector<SpendingRecord *> { mar, feb, febAgain, jan }));
}

TEST_P(MonthlyLedger, DeletingAHistoryPaymentLowersThePaidAmountNotBelowZero)
{
    InstallmentPlan *p = plan("4000", "40000", "3000");
    // The note is no month key: the plan is handed in, so the payment does not have to name it.
    // Taking 4000 from 3000 ends at 0.
    SpendingRecord *r = spending("Телефон", "4000", at(2025, 1, 5), "anything");
    deleteInstallmentPayment(*r, *p, scope());
    EXPECT_EQ(p->paidAmount(), Decimal());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(push.requests, 1);
}

// A month's contribution or payment edited as a spending stays within what its expense still
// has to put aside or its plan still owes, as booking it does; nothing is no booking.
TEST_P(MonthlyLedger, AnEditedMonthStaysWithinWhatIsLeft)
{
    FixedExpense *e = expense("12000", dec("5000"), "1000");
    InstallmentPlan *p = plan("4000", "40000", "2000");
    addReserveContribution(*e, reserveDue(*e), scope());
    addInstallmentPayment(*p, std::nullopt, scope());
    SpendingRecord *contribution = links().withMonthKey(reserveKey(*e, now, cal));
    SpendingRecord *payment = links().withMonthKey(installmentKey(*p, now, cal));
    ASSERT_TRUE(contribution && payment);
    // An edit may use what is left plus what the record itself holds: 12000 less 6000 reserved,
    // plus its own 5000, gives 11000. For the payment it is 40000 less 6000, plus 4000, which
    // gives 38000.
    EXPECT_EQ(monthBookingMaximum(*contribution, scope()), dec("11000"));
    EXPECT_EQ(monthBookingMaximum(*payment, scope()), dec("38000"));

    const auto edit = [this](SpendingRecord &r, const char *amount) {
        SpendingMirrors::saveSpendToday(r, r.title(), dec(amount), r.category(), std::nullopt, std::nullopt, true,
                                        scope());
    };
    edit(*contribution, "30000");
    edit(*payment, "90000");
    EXPECT_EQ(contribution->amount(), dec("11000"));
    // The total moves by the difference between the new and old amounts: 6000 plus 11000 less 5000
    // reaches exactly the expense's 12000.
    EXPECT_EQ(e->reservedAmount(), dec("12000"));
    EXPECT_EQ(payment->amount(), dec("38000"));
    EXPECT_EQ(p->paidAmount(), dec("40000"));

    // Zero is no booking, so the edit leaves the record's amount unchanged.
    edit(*contribution, "0");
    EXPECT_EQ(contribution->amount(), dec("11000"));
    edit(*contribution, "3000");
    // Lowering from 11000 to 3000 takes 8000 back out of 12000. The note keeps its month key,
    // without which the record would no longer count for March.
    EXPECT_EQ(e->reservedAmount(), dec("4000"));
    EXPECT_EQ(contribution->note(), reserveKey(*e, now, cal));
    EXPECT_EQ(contribution->budgetCategory(), std::nullopt);
}

TEST_P(MonthlyLedger, DeletingAMonthRecordAsSpendingLowersTheRunningTotal)
{
    FixedExpense *e = expense("12000", dec("5000"), "1000");
    InstallmentPlan *p = plan("4000", "40000", "2000");
    addReserveContribution(*e, reserveDue(*e), scope());
    addInstallmentPayment(*p, std::nullopt, scope());
    ASSERT_EQ(records().size(), 2u);
    // Clears the two requests made by the bookings, so the check below counts the deletions alone.
    push.requests = 0;

    // The contribution was inserted first, so it is the front record; once it is gone, the payment
    // moves to the front. The month key in each note leads to the expense or plan whose total is
    // lowered.
    deleteSpending(*records().front(), scope());
    EXPECT_EQ(e->reservedAmount(), dec("1000"));
    EXPECT_FALSE(isReservePaid(*e, links(), cal, now));
    deleteSpending(*records().front(), scope());
    EXPECT_EQ(p->paidAmount(), dec("2000"));
    EXPECT_EQ(push.requests, 2);

    // An earlier month's record, deleted from the day sheet, is taken out too, not below 0.
    spending("Страховка", "9000", at(2025, 1, 12), reserveKey(*e, at(2025, 1, 12), cal), true, reserveCategory);
    // The key names January while the time is March, and the expense is still found. Taking 9000
    // from the remaining 1000 stops at 0.
    deleteSpending(*records().front(), scope());
    EXPECT_EQ(e->reservedAmount(), Decimal());

    // A key of an object that is gone changes nothing else.
    spending("Старое", "10", at(2025, 1, 12), "reserve-FixedExpense/0123456789abcdef0123456789abcdef-2025-1");
    deleteSpending(*records().front(), scope());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(p->paidAmount(), dec("2000"));
}

// Repeats each case in every test zone, since month keys and record dates are derived from local
// time.
INSTANTIATE_TEST_SUITE_P(Zones, MonthlyLedger, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
