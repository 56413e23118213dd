/*
 * Checks the PeriodSummary that AnalyticsEngine builds for a month or a year: income and planned
 * expenses split at the reference day, actual spending, reserves set aside for payments, and
 * budgets. Tests fill the fixture's lists and call the local summary() helper, which passes all of
 * them at once, so a list left alone counts as empty. The reference instant plays two parts: it
 * selects the calendar month or year, and it separates what is received or paid from what is still
 * ahead. Several tests use powers of two as amounts, so that a total tells exactly which records
 * were counted.
 */
#include "engine/AnalyticsEngine.h"

#include "EngineFixture.h"
#include "model/SpendingTags.h"

namespace tarvelo {
namespace {

class PeriodSummaryTest : public test::EngineFixture {
protected:
    // Reads the lists at the moment of the call, so a test may change one of them and call again
    // for a new result.
    PeriodSummary summary(AnalyticsEngine::Period period, const QDateTime &reference) const
    {
        return AnalyticsEngine::summary(incomes, expenses, oneTimes, spending, budgets, period, reference, cal);
    }
};

using Period = AnalyticsEngine::Period;

// The reference day itself belongs to the past side: the salary of the 10th is received and the
// advance of the 11th is expected. Received is 1000 + 15 = 1015, the 15 being the one-time refund
// of the 2nd.
TEST_P(PeriodSummaryTest, MonthSplitsAtToday)
{
    const QDateTime now = at(2025, 3, 10, 12);
    incomes = { income("Зарплата", 1000, 10), income("Аванс", 400, 11, Recurrence::monthly, {}, true, "Аванс") };
    expenses = { expense("Аренда", 300, 5), expense("Связь", 20, 25, Recurrence::monthly, {}, true, "Связь") };
    // Of these, the expense of today enters no figure at all: the paid part is the rent alone, and
    // the expense total stays 300 + 20 + 80 = 400. The one of tomorrow joins the upcoming fixed
    // payments.
    oneTimes = { oneTime("Сегодня", 70, at(2025, 3, 10, 20), false), oneTime("Завтра", 80, at(2025, 3, 11), false, "Дом"),
                 oneTime("Возврат", 15, at(2025, 3, 2), true, "Зарплата") };

    const PeriodSummary s = summary(Period::month, now);
    EXPECT_EQ(s.incomeReceived, Decimal(1015));
    EXPECT_EQ(s.incomeExpected, Decimal(400));
    EXPECT_EQ(s.incomeTotal, Decimal(1415));
    EXPECT_EQ(s.expensePaidFixed, Decimal(300));
    EXPECT_EQ(s.expenseUpcomingFixed, Decimal(100)); // 20 + the one-time expense of tomorrow
    EXPECT_EQ(s.plannedExpenseTotal, Decimal(400));
    EXPECT_EQ(s.expenseTotal, Decimal(400));
    EXPECT_EQ(s.incomeByCategory, (std::vector<CategoryTotal> { { "Зарплата", 1015, true }, { "Аванс", 400, true } }));
    // Fixed and one-time expenses share a category total: the rent of 300 and the 80 of tomorrow
    // make 380 under "Дом".
    EXPECT_EQ(s.expenseByCategory, (std::vector<CategoryTotal> { { "Дом", 380, false }, { "Связь", 20, false } }));
}

// The payment due on the reference day is already paid, so January to March give 3 × 100 and the
// other nine months 900. The anchor in 2019 adds nothing from earlier years.
TEST_P(PeriodSummaryTest, YearHasTwelveMonthlyPayments)
{
    expenses = { expense("Аренда", 100, 10, Recurrence::monthly, at(2019, 1, 1)) };
    const PeriodSummary s = summary(Period::year, at(2025, 3, 10, 12));
    EXPECT_EQ(s.expensePaidFixed, Decimal(300));
    EXPECT_EQ(s.expenseUpcomingFixed, Decimal(900));

    // Amounts 1 and 2 lie on the first and last day of 2025, 4 and 8 just outside it. The sum of 3
    // proves that both edges are in and both neighbours out.
    spending = { spend(1, at(2025, 1, 1)), spend(2, at(2025, 12, 31, 23, 59)), spend(4, at(2024, 12, 31, 23, 59)),
                 spend(8, at(2026, 1, 1)) };
    EXPECT_EQ(summary(Period::year, at(2025, 3, 10, 12)).actualSpendingTotal, Decimal(3));
}

// Each amount is its own bit. February 2024 must give 1 + 2 = 3, which includes the 29th, and
// February 2025 must give 8 alone; 4, 16 and 32 sit in the neighbouring months.
TEST_P(PeriodSummaryTest, MonthBoundsOfFebruary)
{
    spending = { spend(1, at(2024, 2, 1)), spend(2, at(2024, 2, 29, 23)), spend(4, at(2024, 3, 1)),
                 spend(8, at(2025, 2, 28, 23, 59)), spend(16, at(2025, 3, 1)), spend(32, at(2024, 1, 31, 23, 59)) };
    EXPECT_EQ(summary(Period::month, at(2024, 2, 10)).actualSpendingTotal, Decimal(3));
    EXPECT_EQ(summary(Period::month, at(2025, 2, 28, 23)).actualSpendingTotal, Decimal(8));
}

// Actual spending is not split at the reference day: the 40 of 30 March counts on the 10th. The
// planned part is 100 + 60 = 160 and the spontaneous rest 7 + 50 + 40 = 97.
TEST_P(PeriodSummaryTest, SpendingTotalsAndBreakdowns)
{
    expenses = { expense("Аренда", 300, 5, Recurrence::monthly, {}, true, "Дом") };
    spending = {
        spend(100, at(2025, 3, 1), "Рассрочка", true), spend(7, at(2025, 3, 2), "рассрочка"),
        spend(50, at(2025, 3, 3), "Дом", false),       spend(60, at(2025, 3, 4), "Накопление", true),
        spend(40, at(2025, 3, 30), "Еда"),
    };
    const PeriodSummary s = summary(Period::month, at(2025, 3, 10, 12));
    EXPECT_EQ(s.actualSpendingTotal, Decimal(257));
    EXPECT_EQ(s.plannedSpendingTotal, Decimal(160));
    EXPECT_EQ(s.spontaneousSpendingTotal, Decimal(97));
    // Installments are matched by the exact category name, so the 7 under the lower-case
    // "рассрочка" is left out.
    EXPECT_EQ(s.installmentPaidTotal, Decimal(100));
    // The fixed payment of 300 and the 257 actually spent are added, and their categories merge:
    // "Дом" becomes 300 + 50 = 350 in the list below.
    EXPECT_EQ(s.expenseTotal, Decimal(557));
    EXPECT_EQ(s.expenseByCategory, (std::vector<CategoryTotal> { { "Дом", 350, false },
                                                                 { "Рассрочка", 100, false },
                                                                 { "Накопление", 60, false },
                                                                 { "Еда", 40, false },
                                                                 { "рассрочка", 7, false } }));
    EXPECT_EQ(s.actualByCategory, (std::vector<CategoryTotal> { { "Рассрочка", 100, false },
                                                                { "Накопление", 60, false },
                                                                { "Дом", 50, false },
                                                                { "Еда", 40, false },
                                                                { "рассрочка", 7, false } }));
}

// A payment is reduced by the contributions booked after the previous payment day and up to its
// own day. For the insurance of 20 June 2025 these are 200 + 300, so 500 of 1000 is left; the 100
// belongs to the payment before and the 400 to the one after.
TEST_P(PeriodSummaryTest, ContributionsCoverThePaymentAfterTheDayTheyWereBooked)
{
    FixedExpense *insurance = expense("Страховка", 1000, 20, Recurrence::yearly, at(2024, 6, 20), true, "Страховка");
    FixedExpense *subscription = expense("Подписка", 100, 1, Recurrence::yearly, at(2025, 9, 1), true, "Связь");
    FixedExpense *stopped = expense("Старое", 50, 20, Recurrence::yearly, at(2024, 6, 20), false, "Страховка");
    // Books a planned reserve record whose note holds the key made from the expense and the day.
    // The key is what ties the money to one expense; the category alone does not.
    const auto contribution = [&](const FixedExpense &e, Decimal amount, const QDateTime &day) {
        SpendingRecord *record = spend(amount, day, SpendingTags::reserveCategory, true);
        record->setNote(SpendingTags::reserveKey(e, day, cal));
        spending.push_back(record);
    };
    contribution(*insurance, 100, dayStart(2024, 6, 20)); // on the day of the payment before
    contribution(*insurance, 200, dayStart(2024, 6, 21));
    contribution(*insurance, 300, dayStart(2025, 6, 20)); // on the payment's own day
    contribution(*insurance, 400, dayStart(2025, 6, 21)); // after it: for the next one
    contribution(*subscription, 150, dayStart(2025, 3, 1)); // more than the payment
    contribution(*stopped, 500, dayStart(2025, 1, 10));
    spending.push_back(spend(600, dayStart(2025, 2, 1), SpendingTags::reserveCategory, true)); // no month key
    // The stopped expense is left out of the list on purpose: its contribution still counts as
    // spending but must not lower the insurance, although the two share a category.
    expenses = { insurance, subscription };

    const PeriodSummary year = summary(Period::year, at(2025, 7, 1, 12));
    EXPECT_EQ(year.expensePaidFixed, Decimal(500));
    // The 150 put aside for the subscription exceeds its price of 100, and the payment stops at
    // zero instead of going to -50.
    EXPECT_EQ(year.expenseUpcomingFixed, Decimal(0));
    EXPECT_EQ(year.plannedExpenseTotal, Decimal(500));
    // Every contribution dated in 2025 counts as spending, with or without a matching payment: 300
    // + 400 + 150 + 500 + 600 = 1950.
    EXPECT_EQ(year.actualSpendingTotal, Decimal(1950));
    EXPECT_EQ(year.expenseTotal, Decimal(2450));
    // The fully covered subscription keeps its category in the list, with a total of zero.
    EXPECT_EQ(year.expenseByCategory, (std::vector<CategoryTotal> { { "Накопление", 1950, false },
                                                                    { "Страховка", 500, false },
                                                                    { "Связь", 0, false } }));

    // June holds the contributions of the 20th and 21st, 300 + 400 = 700. The 200 booked a year
    // earlier is not spending of this month but still lowers the payment.
    const PeriodSummary june = summary(Period::month, at(2025, 6, 25, 12));
    EXPECT_EQ(june.expensePaidFixed, Decimal(500));
    EXPECT_EQ(june.actualSpendingTotal, Decimal(700));
    // Before its day the payment is upcoming with the same part left.
    EXPECT_EQ(summary(Period::month, at(2025, 6, 19, 12)).expenseUpcomingFixed, Decimal(500));
}

// A budget counts in full as soon as it touches the month, with no share by days: the one ending
// on 5 March gives 1000 and the one starting at 22:00 on the 31st gives 200. Those that end in
// February or start in April give nothing.
TEST_P(PeriodSummaryTest, BudgetsOverlappingThePeriod)
{
    budgets = { budget(1000, 300, at(2025, 2, 25), at(2025, 3, 5)), budget(500, 100, at(2025, 2, 1), at(2025, 2, 28, 23)),
                budget(200, 50, at(2025, 3, 31, 22), at(2025, 4, 30)), budget(70, 7, at(2025, 4, 1), at(2025, 4, 30)) };
    const PeriodSummary s = summary(Period::month, at(2025, 3, 10, 12));
    EXPECT_EQ(s.budgetAllocatedTotal, Decimal(1200));
    EXPECT_EQ(s.budgetSpentTotal, Decimal(350));
}

// Empty lists must give zeros and empty breakdowns for each period, with no entry for a category
// that has no record.
TEST_P(PeriodSummaryTest, NothingGivesZeros)
{
    for (Period period : AnalyticsEngine::allPeriods) {
        const PeriodSummary s = summary(period, at(2025, 3, 10, 12));
        EXPECT_EQ(s.incomeTotal, Decimal(0));
        EXPECT_EQ(s.expenseTotal, Decimal(0));
        EXPECT_EQ(s.budgetAllocatedTotal, Decimal(0));
        EXPECT_TRUE(s.incomeByCategory.empty() && s.expenseByCategory.empty() && s.actualByCategory.empty());
    }
    EXPECT_EQ(AnalyticsEngine::rawValue(Period::month), "month");
    EXPECT_EQ(AnalyticsEngine::rawValue(Period::year), "year");
}

INSTANTIATE_TEST_SUITE_P(Zones, PeriodSummaryTest, ::testing::ValuesIn(test::testZones()), test::ZoneName());

} // namespace
} // namespace tarvelo
