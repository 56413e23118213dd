/*
 * Fills a store with payments, spendings and budgets and compares the texts, fractions and flags
 * that the home overview derives from them. The view model is built by the first call to
 * overview(): what a test inserts before that is there from the start, while later changes have to
 * reach it through its own updating or an explicit recompute(). Two derived fixtures add tables of
 * cases, one for the weekly pulse and one for payments saved for month by month. Every test runs
 * once per test zone, because past, due today and ahead are decided by local calendar days.
 */
#include "finance/home/OverviewViewModel.h"

#include "finance/home/OverviewModels.h"

#include "finance/home/HomeFixture.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingLedger.h"
#include "model/SpendingMonths.h"
#include "model/SpendingTags.h"
#include "ui/money/MoneyFormatting.h"
#include "model/settings/FinanceSettings.h"

namespace tarvelo::test {
namespace {

// Today is Monday 10 March 2025, 14:00 (HomeFixture); the week starts today by default.
class OverviewViewModelTest : public HomeFixture {
protected:
    // The instance is kept for the rest of the test, so a reference taken from here stays valid
    // until vm is reset, and a later call does not notice that the store has been replaced.
    OverviewViewModel &overview()
    {
        if (!vm)
            vm = std::make_unique<OverviewViewModel>(env());
        return *vm;
    }
    // Inserts the transaction alone, without the mirror spending that would record it as paid.
    // dayOffset counts from today: 3 is 13 March and -2 is 8 March.
    OneTimeTransaction *oneTime(const QString &title, Decimal amount, int dayOffset, bool isIncome = false)
    {
        return store->insert(OneTimeTransaction::create(
            { .title = title, .amount = amount, .date = day(dayOffset), .isIncome = isIncome, .category = "Другое" },
            created()));
    }
    // Looks a row up by key, so callers do not depend on the order of the rows. A missing row
    // yields a text that no amount can equal, and the failed comparison then names the cause.
    QString breakdownAmount(const char *key)
    {
        for (const auto &row : overview().breakdown()->rows())
            if (row.key == QLatin1String(key))
                return row.amountText;
        return QStringLiteral("<missing>");
    }

    std::unique_ptr<OverviewViewModel> vm;
};

TEST_P(OverviewViewModelTest, EmptyStoreShowsZeroesAndTheHints)
{
    OverviewViewModel &o = overview();
    EXPECT_EQ(o.period(), "month");
    EXPECT_EQ(o.receivedText(), "0\u00A0₽");
    EXPECT_EQ(o.receivedSubtitle(), "всё получено");
    EXPECT_EQ(o.spentSoFarText(), "0\u00A0₽");
    EXPECT_EQ(o.onHandText(), "0\u00A0₽");
    EXPECT_FALSE(o.onHandIsNegative());
    EXPECT_EQ(o.onHandCaption(), "с начала месяца");
    EXPECT_EQ(o.forecastTitle(), "Прогноз к концу месяца");
    EXPECT_EQ(o.upcomingLine(), "");
    EXPECT_EQ(o.forecastLeftText(), "0\u00A0₽");
    EXPECT_FALSE(o.forecastLeftIsNegative());
    // ASSERT rather than EXPECT, because the loop below indexes five rows and would read past the
    // end of a shorter list.
    ASSERT_EQ(o.breakdown()->rows().size(), 5u);
    // The order is part of the check, and all five rows are expected even while each of them is
    // zero.
    const char *titles[] = { "Прошедшие платежи", "Предстоящие", "Траты из бюджетов", "Спонтанные", "Рассрочка" };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(o.breakdown()->rows()[i].title, QString::fromUtf8(titles[i]));
        EXPECT_EQ(o.breakdown()->rows()[i].amountText, "0\u00A0₽");
        EXPECT_FALSE(o.breakdown()->rows()[i].isPositive);
    }
    // With no budget there is no total to measure against, so the bar is hidden instead of being
    // drawn at zero; the pulse bar below follows the same rule.
    EXPECT_FALSE(o.budgetShowsBar());
    EXPECT_TRUE(o.categories()->rows().empty());
    EXPECT_FALSE(o.showsCategories());
    EXPECT_EQ(o.pulseSpentText(), "0\u00A0₽");
    EXPECT_FALSE(o.pulseShowsBar());
    EXPECT_EQ(o.householdLine(), "");
    EXPECT_EQ(o.installmentLine(), "");
    EXPECT_EQ(o.pulseNote(), "План = остаток бюджетов на эту неделю. Создай бюджет в Плане.");
}

TEST_P(OverviewViewModelTest, FixedPaymentsSplitAtToday)
{
    // The last argument is the day of the month. With today on the 10th, the rent of the 5th is
    // past and the bill of the 20th is ahead.
    expense("Аренда", 30000, 5);
    expense("Связь", 5000, 20);
    income("Аванс", 40000, 10);   // due today: received
    income("Зарплата", 60000, 11); // due tomorrow: still expected
    OverviewViewModel &o = overview();
    EXPECT_EQ(breakdownAmount("paid"), "30\u00A0000\u00A0₽");
    EXPECT_EQ(breakdownAmount("upcoming"), "5\u00A0000\u00A0₽");
    EXPECT_EQ(o.spentSoFarText(), "30\u00A0000\u00A0₽");
    EXPECT_EQ(o.receivedText(), "40\u00A0000\u00A0₽");
    EXPECT_EQ(o.receivedSubtitle(), "ещё 60\u00A0000\u00A0₽");
    // Only money that has already moved counts: 40 000 received less 30 000 paid. The salary due
    // tomorrow is left out.
    EXPECT_EQ(o.onHandText(), "10\u00A0000\u00A0₽");
    EXPECT_EQ(o.forecastIncomeText(), "100\u00A0000\u00A0₽");
    EXPECT_EQ(o.forecastExpenseText(), "35\u00A0000\u00A0₽");
    EXPECT_EQ(o.upcomingLine(), "Впереди плановых: 5\u00A0000\u00A0₽");
    // The forecast takes the whole month on both sides: 100 000 of income less 35 000 of expenses,
    // due or not.
    EXPECT_EQ(o.forecastLeftText(), "65\u00A0000\u00A0₽");
}

TEST_P(OverviewViewModelTest, OneTimeExpensesCountAheadOrThroughTheirMirrors)
{
    oneTime("Билеты", 4000, 3);  // after today: upcoming
    oneTime("Подарок", 1500, -2); // earlier: only its mirror counts, and there is none
    OverviewViewModel &o = overview();
    EXPECT_EQ(breakdownAmount("upcoming"), "4\u00A0000\u00A0₽");
    // The gift of 8 March adds nothing here although its day has passed: a past one-time expense
    // is counted through its mirror spending, so counting the transaction too would charge it
    // twice once a mirror exists.
    EXPECT_EQ(o.spentSoFarText(), "0\u00A0₽");
    EXPECT_EQ(o.forecastExpenseText(), "4\u00A0000\u00A0₽");
    // No income is expected, so the 4 000 still ahead takes the forecast below zero, and the sign
    // stays in the text.
    EXPECT_EQ(o.forecastLeftText(), "-4\u00A0000\u00A0₽");
    EXPECT_TRUE(o.forecastLeftIsNegative());
}

TEST_P(OverviewViewModelTest, ReserveContributionsCountAsSpendingButNotInThePulse)
{
    // The note carries the reserve key, which marks this as a monthly contribution and not as
    // household spending.
    spending("Отпуск", 900, "Накопление", true, "reserve-x-2025-3");
    spending("Рынок", 500, "Еда", true);
    spending("Кафе", 500, "Еда", false);
    spending("Такси", 700, "Транспорт", false, {}, {}, 5); // later this month
    OverviewViewModel &o = overview();
    // 900 put aside plus 500 at the market, both flagged as planned. The two others, 500 and 700,
    // make up the spontaneous 1 200.
    EXPECT_EQ(breakdownAmount("planned"), "1\u00A0400\u00A0₽");
    EXPECT_EQ(breakdownAmount("spontaneous"), "1\u00A0200\u00A0₽");
    // 500 + 500 + 700, without the 900 put aside. The taxi of 15 March is included because the
    // week runs from 10 to 16 March.
    EXPECT_EQ(o.pulseSpentText(), "1\u00A0700\u00A0₽");
    ASSERT_EQ(o.categories()->rows().size(), 3u);
    EXPECT_EQ(o.categories()->rows()[0].category, "Еда");
    // Planned and spontaneous spending of one category share a row, here 500 + 500. The rows come
    // largest first: 1 000, 900, 700.
    EXPECT_EQ(o.categories()->rows()[0].amountText, "1\u00A0000\u00A0₽");
    EXPECT_EQ(o.categories()->rows()[0].key, "false-Еда");
    // The denominator is the sum over all categories, 1 000 + 900 + 700, so the contribution does
    // count here although the pulse leaves it out.
    EXPECT_DOUBLE_EQ(o.categories()->rows()[0].fraction, 1000.0 / 2600.0);
    EXPECT_EQ(o.categories()->rows()[1].category, "Накопление");
    EXPECT_EQ(o.categories()->rows()[2].category, "Транспорт");
    EXPECT_DOUBLE_EQ(o.categories()->rows()[2].fraction, 700.0 / 2600.0);
}

// The installment is 3 000 in every case; only the household amount and the setting vary. `spent`
// is the figure shown, while `over` depends on the household amount alone.
struct PulseCase {
    const char *name;
    bool includeInstallments;
    int household;
    const char *spent;
    bool over;
};

// Adds no members, but it is a suite of its own and therefore needs its own instantiation at the
// end.
class OverviewPulseTest : public OverviewViewModelTest {};

TEST_P(OverviewPulseTest, InstallmentsMoveTheFigureButNeverTheBar)
{
    const PulseCase cases[] = {
        { "with installments", true, 2000, "5\u00A0000\u00A0₽", false },
        { "without installments", false, 2000, "2\u00A0000\u00A0₽", false },
        { "household equal to the plan", false, 5000, "5\u00A0000\u00A0₽", false },
        { "one rouble over the plan", false, 5001, "5\u00A0001\u00A0₽", true },
    };
    budget("Неделя", "Еда", 5000, 0, 0, 6); // 5 000 x 7 / 7 days
    // The zero is a placeholder: each case sets its own amount on this same record.
    SpendingRecord *household = spending("Продукты", 0, "Еда", true);
    spending("Телефон", 3000, "Рассрочка", true, "installment-x-2025-3");
    for (const PulseCase &c : cases) {
        SCOPED_TRACE(c.name);
        settings.finance().setPulseIncludeInstallments(c.includeInstallments);
        household->setAmount(c.household);
        endTurn();
        OverviewViewModel &o = overview();
        // One view model serves all the cases, so the figures are recomputed after the setting and
        // the amount have changed.
        o.recompute();
        EXPECT_EQ(o.pulseSpentText(), QString::fromUtf8(c.spent));
        EXPECT_EQ(o.pulsePlanText(), "5\u00A0000\u00A0₽");
        EXPECT_TRUE(o.pulseShowsBar());
        // The installment never enters the fraction. In the first case the figure reads 5 000 (2
        // 000 + 3 000), yet the bar stands at 2 000 / 5 000 = 0.4.
        EXPECT_DOUBLE_EQ(o.pulseFraction(), c.household / 5000.0);
        // Reaching the plan exactly is not over it: 5 000 of 5 000 gives false, 5 001 gives true.
        EXPECT_EQ(o.pulseIsOver(), c.over);
        EXPECT_EQ(o.householdLine(), QStringLiteral("Бытовые: ") + formatMoney(c.household, false));
        // This line stays even when the setting keeps installments out of the figure above.
        EXPECT_EQ(o.installmentLine(), "Рассрочка: 3\u00A0000\u00A0₽");
        EXPECT_EQ(o.pulseNote(), "План = сумма недельных долей всех активных бюджетов (сумма ÷ дни × 7)");
    }
}

TEST_P(OverviewViewModelTest, AFortnightBudgetAddsHalfItsTotalToTheWeek)
{
    budget("Две недели", "Еда", 7000, 0, -9, 4); // 14 days
    budget("Будущий", "Еда", 7000, 0, 1, 14);    // starts tomorrow: nothing
    // 7 000 / 14 x 7 = 3 500. The second budget overlaps this week from tomorrow on, but a budget
    // has to be running today to add its share.
    EXPECT_EQ(overview().pulsePlanText(), "3\u00A0500\u00A0₽");
}

TEST_P(OverviewViewModelTest, PeriodAndSettingsChangeTheCards)
{
    OverviewViewModel &o = overview();
    int changes = 0;
    // Counts notifications, to show that each change below is announced once.
    QObject::connect(&o, &OverviewViewModel::changed, [&] { ++changes; });
    o.setPeriod("year");
    EXPECT_EQ(o.period(), "year");
    EXPECT_EQ(o.onHandCaption(), "с начала года");
    EXPECT_EQ(o.forecastTitle(), "Прогноз к концу года");
    settings.finance().setShowWeekPulse(false);
    settings.finance().setShowOverviewForecast(false);
    EXPECT_FALSE(o.showsPulse());
    EXPECT_FALSE(o.showsForecast());
    // One for the period and one for each of the two settings. They are counted without endTurn(),
    // so the signal has to be emitted before each setter returns.
    EXPECT_EQ(changes, 3);
}

TEST_P(OverviewViewModelTest, BudgetsOfThePeriodOverspentKeepAFullBar)
{
    budget("Стык месяцев", "Еда", 1000, 1500, -14, -5); // 24 February ... 5 March
    OverviewViewModel &o = overview();
    // A budget that touches the month counts in full, not by its days: 5 of its 10 days lie in
    // February, yet the whole 1 000 is allocated and all 1 500 is spent.
    EXPECT_EQ(o.budgetAllocatedText(), "1\u00A0000\u00A0₽");
    EXPECT_EQ(o.budgetSpentText(), "1\u00A0500\u00A0₽");
    EXPECT_TRUE(o.budgetShowsBar());
    // The fraction is not capped at 1, so whatever draws the bar has to limit its width itself.
    EXPECT_DOUBLE_EQ(o.budgetFraction(), 1.5);
}

TEST_P(OverviewViewModelTest, NewSpendingIsSeenWithoutAskingAgain)
{
    OverviewViewModel &o = overview();
    spending("Рынок", 800, "Еда", false);
    // Lets the pending change notification arrive. No recompute() follows, so the figure below can
    // only come from the view model's own updating.
    endTurn();
    EXPECT_EQ(o.spentSoFarText(), "800\u00A0₽");
}

// An insurance of 24 000 due on 20 December (yearly, last paid in 2024, unless a case says
// otherwise), saved for on the 1st of each month, beside an income of 100 000 on the 5th.
enum class ReserveChange { none, undoThisMonth, deleteMarch, deleteExpense, otherExpense, savingSwitchedOff };

// One row of the table: what is saved and when, what changes afterwards, and the six figures
// expected on `today`. `paid` and `upcoming` hold only the part of a payment its contributions do
// not cover, while `spent` also includes the period's contributions.
struct ReserveCase {
    const char *name;
    QDate today;
    const char *period;
    QDate firstBooked; ///< contributions on the 1st of `months` months from here on
    int months;
    // One more contribution outside the monthly run, used to place a booking after the payment day
    // of the 20th.
    std::optional<QDate> alsoBooked;
    int contribution;
    ReserveChange change;
    int paid, upcoming, spent, onHand, forecastExpenses, left;
    // The last two fields have defaults, so the yearly cases can leave them out.
    Recurrence rule = Recurrence::yearly;
    QDate due { 2024, 12, 20 }; ///< the insurance's anchor
};

class OverviewReserveTest : public OverviewViewModelTest {
protected:
    // Stores a contribution directly, with the key that ties it to this expense and to the month
    // of `day`. The expense's reserved amount is not touched, so the caller has to set it.
    SpendingRecord *contribution(const FixedExpense &expense, QDate day, Decimal amount)
    {
        const QDateTime at = cal.startOfDay(day);
        return store->insert(SpendingRecord::create({ .title = expense.title(), .amount = amount, .date = at,
                                                      .category = SpendingTags::reserveCategory,
                                                      .budgetCategory = {}, .isPlanned = true,
                                                      .note = SpendingTags::reserveKey(expense, at, cal) },
                                                    created()));
    }
    // The day of the month and the anchor both come from `due`, so they cannot disagree. Saving is
    // on from the start.
    FixedExpense *insurance(const QString &title, Decimal amount, Recurrence rule = Recurrence::yearly,
                            QDate due = { 2024, 12, 20 })
    {
        return store->insert(FixedExpense::create({ .title = title, .amount = amount, .dayOfMonth = due.day(),
                                                    .category = QStringLiteral("Страховка"), .recurrence = rule,
                                                    .anchorDate = at(due.year(), due.month(), due.day()),
                                                    .monthlyReserveEnabled = true },
                                                  created()));
    }
};

TEST_P(OverviewReserveTest, APaymentCountsOnlyWhatItsContributionsLeftToPay)
{
    // First months of the contribution runs. Twelve from January 2025 at 2 000 cover the 24 000
    // exactly; four from September bring 8 000 and leave 16 000 to pay.
    const QDate jan24(2024, 1, 1), jan25(2025, 1, 1), sep25(2025, 9, 1);
    const ReserveCase cases[] = {
        { "the year after the payment", { 2025, 12, 25 }, "year", jan25, 12, {}, 2000, ReserveChange::none,
          0, 0, 24000, 1176000, 24000, 1176000 },
        { "the payment month after the payment", { 2025, 12, 25 }, "month", jan25, 12, {}, 2000, ReserveChange::none,
          0, 0, 2000, 98000, 2000, 98000 },
        { "the payment month's first day", { 2025, 12, 1 }, "month", jan25, 12, {}, 2000, ReserveChange::none,
          0, 0, 2000, -2000, 2000, 98000 },
        { "the payment month's last day", { 2025, 12, 31 }, "month", jan25, 12, {}, 2000, ReserveChange::none,
          0, 0, 2000, 98000, 2000, 98000 },
        { "the year before the payment month", { 2025, 11, 10 }, "year", jan25, 11, {}, 2000, ReserveChange::none,
          0, 2000, 22000, 1078000, 24000, 1176000 },
        { "a month before the payment", { 2025, 11, 10 }, "month", jan25, 11, {}, 2000, ReserveChange::none,
          0, 0, 2000, 98000, 2000, 98000 },
        { "the year's first day, last year's contributions paid last year's payment", { 2025, 1, 1 }, "year", jan24,
          13, {}, 2000, ReserveChange::none, 0, 22000, 2000, -2000, 24000, 1176000 },
        { "the year after the payment year", { 2026, 1, 15 }, "year", jan25, 13, {}, 2000, ReserveChange::none,
          0, 22000, 2000, 98000, 24000, 1176000 },
        { "a month after the payment", { 2026, 1, 15 }, "month", jan25, 13, {}, 2000, ReserveChange::none,
          0, 0, 2000, 98000, 2000, 98000 },
        { "booked after the payment: saved for the next one", { 2025, 12, 28 }, "month", jan25, 11,
          QDate(2025, 12, 25), 2000, ReserveChange::none, 2000, 0, 4000, 96000, 4000, 96000 },
        { "the same in the year", { 2025, 12, 28 }, "year", jan25, 11, QDate(2025, 12, 25), 2000,
          ReserveChange::none, 2000, 0, 26000, 1174000, 26000, 1174000 },
        { "a payment partly covered", { 2025, 12, 25 }, "month", sep25, 4, {}, 2000, ReserveChange::none,
          16000, 0, 18000, 82000, 18000, 82000 },
        { "the same in the year", { 2025, 12, 25 }, "year", sep25, 4, {}, 2000, ReserveChange::none,
          16000, 0, 24000, 1176000, 24000, 1176000 },
        { "more put aside than the payment", { 2025, 12, 25 }, "month", jan25, 12, {}, 2500, ReserveChange::none,
          0, 0, 2500, 97500, 2500, 97500 },
        { "this month's contribution undone", { 2025, 12, 25 }, "month", jan25, 12, {}, 2000,
          ReserveChange::undoThisMonth, 2000, 0, 2000, 98000, 2000, 98000 },
        { "the March contribution deleted", { 2025, 12, 25 }, "month", jan25, 12, {}, 2000,
          ReserveChange::deleteMarch, 2000, 0, 4000, 96000, 4000, 96000 },
        { "the expense deleted: its contributions stay spent", { 2025, 12, 25 }, "month", jan25, 12, {}, 2000,
          ReserveChange::deleteExpense, 0, 0, 2000, 98000, 2000, 98000 },
        { "another payment of the day is not covered", { 2025, 12, 25 }, "month", jan25, 12, {}, 2000,
          ReserveChange::otherExpense, 6000, 0, 8000, 92000, 8000, 92000 },
        { "the first payment ever, saved for over two years", { 2025, 12, 25 }, "month", jan24, 24, {}, 1000,
          ReserveChange::none, 0, 0, 1000, 99000, 1000, 99000, Recurrence::once, { 2025, 12, 20 } },
        { "the same with its saving switched off since", { 2025, 12, 25 }, "month", jan24, 24, {}, 1000,
          ReserveChange::savingSwitchedOff, 0, 0, 1000, 99000, 1000, 99000, Recurrence::once, { 2025, 12, 20 } },
        { "every two years, saved for since the payment before", { 2025, 12, 25 }, "month", jan24, 24, {}, 1000,
          ReserveChange::none, 0, 0, 1000, 99000, 1000, 99000, Recurrence::every2Years, { 2023, 12, 20 } },
    };
    const auto money = [](int amount) { return formatMoney(Decimal(amount), false); };
    for (const ReserveCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, overview() would return the view model built for the previous case and its
        // store.
        vm.reset();
        store = memoryStore();
        clock.set(at(c.today.year(), c.today.month(), c.today.day(), 14));
        income("Зарплата", 100000, 5);
        FixedExpense *insured = insurance(QStringLiteral("Страховка"), 24000, c.rule, c.due);
        std::vector<SpendingRecord *> booked;
        // addMonths keeps the day, so each booking falls on the 1st: 13 from January 2024 end on 1
        // January 2025.
        for (int i = 0; i < c.months; ++i)
            booked.push_back(contribution(*insured, c.firstBooked.addMonths(i), c.contribution));
        if (c.alsoBooked)
            booked.push_back(contribution(*insured, *c.alsoBooked, c.contribution));
        Decimal reserved;
        for (const SpendingRecord *record : booked)
            reserved += record->amount();
        // contribution() leaves this total alone, so it is set to the sum of the bookings. It has
        // to happen before the switch, whose undo and delete steps start from an expense that
        // agrees with its records.
        insured->setReservedAmount(reserved);

        switch (c.change) {
        case ReserveChange::none: break;
        // Takes December's booking away: 22 000 of 24 000 stay covered, 2 000 becomes payable, and
        // the month has no contribution left to count.
        case ReserveChange::undoThisMonth: SpendingMonths::undoReserveContribution(*insured, scope()); break;
        case ReserveChange::deleteMarch:
            // Index 2 is March only when the run starts in January 2025; the check stops the test
            // if the table row is changed.
            ASSERT_EQ(booked[2]->date(), cal.startOfDay(QDate(2025, 3, 1)));
            SpendingLedger::deleteSpending(*booked[2], scope());
            break;
        // The payment disappears with its expense, but December's 2 000 was really put aside and
        // stays spent.
        case ReserveChange::deleteExpense: store->remove(insured); break;
        // Due on the same day with nothing saved for it, so its 6 000 is owed in full: 6 000 + 2
        // 000 = 8 000 spent.
        case ReserveChange::otherExpense: insurance(QStringLiteral("Техосмотр"), 6000); break;
        case ReserveChange::savingSwitchedOff: insured->setMonthlyReserveEnabled(false); break;
        }

        OverviewViewModel &o = overview();
        o.setPeriod(QString::fromLatin1(c.period));
        // Never below zero: with 12 x 2 500 = 30 000 saved for 24 000, the extra 6 000 is not
        // credited. A booking made on the 25th, after the payment, does not reduce it either.
        EXPECT_EQ(breakdownAmount("paid"), money(c.paid));
        // On 10 November the year view has 11 x 2 000 saved, so 2 000 of December's payment is
        // still ahead; the month view has no payment at all.
        EXPECT_EQ(breakdownAmount("upcoming"), money(c.upcoming));
        EXPECT_EQ(o.spentSoFarText(), money(c.spent));
        // Income received so far less `spent`. On the 1st the salary of the 5th has not arrived,
        // which is why those cases give -2 000.
        EXPECT_EQ(o.onHandText(), money(c.onHand));
        EXPECT_EQ(o.forecastExpenseText(), money(c.forecastExpenses));
        // The income of the whole period less the forecast expenses: 12 x 100 000 - 24 000 = 1 176
        // 000 for a year, 100 000 - 2 000 = 98 000 for a month.
        EXPECT_EQ(o.forecastLeftText(), money(c.left));
    }
}

// Derived suites do not inherit an instantiation: each suite needs its own line, or its tests do
// not run for any zone.
INSTANTIATE_TEST_SUITE_P(Zones, OverviewReserveTest, ::testing::ValuesIn(testZones()), ZoneName());
INSTANTIATE_TEST_SUITE_P(Zones, OverviewViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());
INSTANTIATE_TEST_SUITE_P(Zones, OverviewPulseTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
