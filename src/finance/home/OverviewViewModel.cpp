/*
 * Turns the stored incomes, payments, budgets and spending into the texts, flags and bar fractions
 * of the overview tab. A change of period, of a listed setting or of the store's records leads to
 * recompute(), which collects the records, lets AnalyticsEngine summarise them and formats the
 * result. The figures are built aside in locals, then put into `m` and the two list models, and a
 * single changed() tells QML to read them again.
 */
#include "finance/home/OverviewViewModel.h"

#include "engine/AnalyticsEngine.h"
#include "finance/home/OverviewModels.h"
#include "finance/plan/month-bookings/MonthBookings.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/OneTimeTransaction.h"
#include "model/RecordViews.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/LookSettings.h"
#include "model/SpendingLedger.h"
#include "model/SpendingRecord.h"
#include "model/SpendingTags.h"
#include "platform/store/ModelContext.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/screen/TextStart.h"

#include <limits>

namespace tarvelo {

namespace {

// The caller must make sure `whole` is above 0, as each use below does with its bar flag. The
// result is not clamped: 150 of 100 gives 1.5.
double fractionOf(const Decimal &part, const Decimal &whole)
{
    return (part / whole).toDouble();
}

} // namespace

OverviewViewModel::OverviewViewModel(QObject *parent) : OverviewViewModel(ScreenEnvironment {}, parent) {}

// The record kinds and the settings signals listed here mirror what recompute() reads. A new kind
// or setting read there has to be added here too, or the screen keeps old figures until something
// else triggers a recompute. Both list models are created before anything is connected, because
// recompute() fills them through their pointers.
OverviewViewModel::OverviewViewModel(const ScreenEnvironment &env, QObject *parent)
    : StoreViewModel(env,
                     { RecordKind::Income, RecordKind::FixedExpense, RecordKind::FlexibleBudget,
                       RecordKind::OneTimeTransaction, RecordKind::SpendingRecord },
                     parent),
      m_breakdown(new BreakdownModel(this)), m_categories(new CategoryTotalsModel(this))
{
    m_env.settingsStore().connectChanges(this, &OverviewViewModel::recompute, &FinanceSettings::showWeekPulseChanged,
                                         &FinanceSettings::showOverviewForecastChanged,
                                         &LookSettings::weekStartsOnMondayChanged,
                                         &FinanceSettings::pulseIncludeInstallmentsChanged);
    attach();
}

OverviewViewModel::~OverviewViewModel() = default;

QString OverviewViewModel::period() const
{
    return AnalyticsEngine::rawValue(m_year ? AnalyticsEngine::Period::year : AnalyticsEngine::Period::month);
}

void OverviewViewModel::setPeriod(const QString &period)
{
    // Any text other than the year's raw value selects the month.
    const bool year = period == AnalyticsEngine::rawValue(AnalyticsEngine::Period::year);
    if (year == m_year)
        return;
    // Set before recompute(), which reads the flag to choose the period; the changed() emitted
    // there also notifies the `period` property.
    m_year = year;
    recompute();
}

bool OverviewViewModel::showsCategories() const
{
    // Reads the model itself, so the rows have to be in place before changed() is emitted.
    return m_categories->count() > 0;
}

void OverviewViewModel::recompute()
{
    const AppSettingsStore &settings = m_env.settingsStore();
    const bool round = m_env.roundMoney();
    const auto money = [round](const Decimal &amount) { return formatMoney(amount, round); };
    // Taken once, so that the fetch bounds, the summary and the pulse all work from the same
    // moment even if midnight passes meanwhile.
    const QDateTime now = m_env.now();
    const Calendar &calendar = m_env.calendar;

    std::vector<const Income *> incomes;
    std::vector<const FixedExpense *> expenses;
    std::vector<const FlexibleBudget *> budgets;
    const AnalyticsEngine::Period period = m_year ? AnalyticsEngine::Period::year : AnalyticsEngine::Period::month;
    // The summary and the pulse read only this period and week: one walk over the history
    // hands them the records from there on, in a buffer reused across recomputes. The
    // summary also reads the reserve contributions before that, found in a second walk.
    std::vector<const SpendingRecord *> &spending = m_spending;
    // clear() keeps the vectors' capacity, which is what makes the reuse pay off. It happens
    // before the store check, so without a store the figures are computed from empty lists and no
    // pointers of an earlier run remain.
    spending.clear();
    m_oneTimes.clear();
    m_older.clear();
    if (const ModelContext *store = m_env.store) {
        incomes = activeOnly(store->fetch<Income>());
        expenses = activeOnly(store->fetch<FixedExpense>());
        // The summary reads the one-time transactions of the period, so the same bound serves.
        const qint64 startMs = AnalyticsEngine::overviewSpendingStartMs(period, now, calendar);
        SpendingLedger::recordsFrom(*store, startMs, spending);
        // The period's payments count net of the contributions saved for them, which may
        // have been booked before it.
        const qint64 coverMs = AnalyticsEngine::reserveCoverStartMs(expenses, period, now, calendar);
        const QString &prefix = SpendingTags::reservePrefix;
        // The minimum value stands for "no lower bound". The date check in the loop keeps out
        // records from startMs on, which recordsFrom() has already delivered and which would
        // otherwise count twice; undated records are left out as well.
        if (coverMs == std::numeric_limits<qint64>::min()) {
            // A first payment takes everything saved before it: only the notes tell.
            for (const SpendingRecord *record : MonthBookings::recordsWithPrefix(*store, prefix))
                if (record->date().isValid() && record->date().toMSecsSinceEpoch() < startMs)
                    spending.push_back(record);
        } else if (coverMs < startMs) {
            // This fetch brings spending of every sort, hence the separate buffer: just the
            // reserve contributions may join the list, or ordinary spending from before the period
            // would be passed to the summary. When coverMs is not before startMs, neither branch
            // runs and nothing is added.
            store->recordsBetween(coverMs, startMs, m_older);
            for (const SpendingRecord *record : m_older)
                if (record->note().startsWith(prefix))
                    spending.push_back(record);
        }
        store->recordsBetween(startMs, std::numeric_limits<qint64>::max(), m_oneTimes);
        // Unlike incomes and expenses, budgets are passed on without the activeOnly() filter.
        budgets = constView(store->fetch<FlexibleBudget>());
    }
    const PeriodSummary s
        = AnalyticsEngine::summary(incomes, expenses, m_oneTimes, spending, budgets, period, now, calendar);
    // Shares the spending list with the summary, so that list has to reach back to the start of
    // the week even when the month began in the middle of it.
    const WeekPulse pulse = AnalyticsEngine::weekPulse(spending, budgets, settings.finance().pulseIncludeInstallments(),
                                                       settings.look().weekStartsOnMonday(), now, calendar);
    const QString periodWord = m_year ? QStringLiteral("года") : QStringLiteral("месяца");

    // Starts from defaults on each run, so the lines set only under a condition, such as
    // householdLine or upcomingLine, come out empty instead of keeping their previous text.
    Figures f;
    f.showsPulse = settings.finance().showWeekPulse();
    f.pulseSpentText = money(pulse.spent);
    f.pulsePlanText = money(pulse.plan);
    f.pulseShowsBar = pulse.plan.signum() > 0;
    // The bar measures household spending alone, while pulseSpentText shows pulse.spent. With a
    // plan of 1000 and household spending of 1500 the fraction is 1.5 and pulseIsOver is true;
    // with a plan of 0 the fraction stays 0 and the division is avoided.
    f.pulseFraction = f.pulseShowsBar ? fractionOf(pulse.householdSpent, pulse.plan) : 0;
    f.pulseIsOver = pulse.plan < pulse.householdSpent;
    if (pulse.householdSpent.signum() > 0)
        f.householdLine = QStringLiteral("Бытовые: ") + money(pulse.householdSpent);
    if (pulse.installmentSpent.signum() > 0)
        f.installmentLine = QStringLiteral("Рассрочка: ") + money(pulse.installmentSpent);
    f.pulseNote = pulse.plan.isZero()
        ? QStringLiteral("План = остаток бюджетов на эту неделю. Создай бюджет в Плане.")
        : QStringLiteral("План = сумма недельных долей всех активных бюджетов (сумма ÷ дни × 7)");

    // Example: received 100, expected 50, fixed payments made 30, actual spending 20, upcoming 10.
    // Spent so far is 50 and on hand 50; forecast expenses are 60, and 150 - 60 leaves 90.
    const Decimal spentSoFar = s.expensePaidFixed + s.actualSpendingTotal;
    const Decimal onHand = s.incomeReceived - spentSoFar;
    const Decimal forecastExpenses = spentSoFar + s.expenseUpcomingFixed;
    const Decimal forecastLeft = (s.incomeReceived + s.incomeExpected) - forecastExpenses;
    f.receivedText = money(s.incomeReceived);
    f.receivedSubtitle = s.incomeExpected.signum() > 0 ? QStringLiteral("ещё ") + money(s.incomeExpected)
                                                       : QStringLiteral("всё получено");
    f.spentSoFarText = money(spentSoFar);
    f.onHandText = money(onHand);
    f.onHandIsNegative = onHand.isNegative();
    f.onHandCaption = QStringLiteral("с начала ") + periodWord;

    f.showsForecast = settings.finance().showOverviewForecast();
    f.forecastTitle = QStringLiteral("Прогноз к концу ") + periodWord;
    f.forecastIncomeText = money(s.incomeTotal);
    f.forecastExpenseText = money(forecastExpenses);
    if (s.expenseUpcomingFixed.signum() > 0)
        f.upcomingLine = QStringLiteral("Впереди плановых: ") + money(s.expenseUpcomingFixed);
    f.forecastLeftText = money(forecastLeft);
    f.forecastLeftIsNegative = forecastLeft.isNegative();

    std::vector<BreakdownRow> breakdown;
    // Rows are shown in the order of the calls below. A zero amount still gets its row, with
    // isPositive false.
    const auto breakdownRow = [&](const char *key, const QString &title, const QString &subtitle,
                                  const Decimal &amount) {
        breakdown.push_back({ QString::fromLatin1(key), title, subtitle, money(amount), amount.signum() > 0 });
    };
    breakdownRow("paid", QStringLiteral("Прошедшие платежи"), QStringLiteral("аренда, подписки — дата уже прошла"),
                 s.expensePaidFixed);
    breakdownRow("upcoming", QStringLiteral("Предстоящие"), QStringLiteral("ещё не наступили в этом периоде"),
                 s.expenseUpcomingFixed);
    breakdownRow("planned", QStringLiteral("Траты из бюджетов"), QStringLiteral("еда, записанные вручную"),
                 s.plannedSpendingTotal);
    breakdownRow("spontaneous", QStringLiteral("Спонтанные"), QStringLiteral("вне плана"),
                 s.spontaneousSpendingTotal);
    breakdownRow("installments", QStringLiteral("Рассрочка"), QStringLiteral("внесённые платежи"),
                 s.installmentPaidTotal);

    f.budgetAllocatedText = money(s.budgetAllocatedTotal);
    f.budgetSpentText = money(s.budgetSpentTotal);
    f.budgetShowsBar = s.budgetAllocatedTotal.signum() > 0;
    f.budgetFraction = f.budgetShowsBar ? fractionOf(s.budgetSpentTotal, s.budgetAllocatedTotal) : 0;

    // Summed from the categories themselves so that the shares add up to 1: amounts of 300 and 100
    // give 0.75 and 0.25.
    Decimal categoryTotal;
    for (const CategoryTotal &c : s.actualByCategory)
        categoryTotal += c.amount;
    // One flag for all rows: with a total of 0 or less no row has a bar and each fraction is 0,
    // which also avoids dividing by zero.
    const bool categoryBars = categoryTotal.signum() > 0;
    std::vector<CategoryRow> categories;
    categories.reserve(s.actualByCategory.size());
    for (const CategoryTotal &c : s.actualByCategory)
        categories.push_back({ c.id(), textStart(c.category), money(c.amount), categoryBars,
                                 categoryBars ? fractionOf(c.amount, categoryTotal) : 0 });

    // The figures and both models are replaced before the signal, because QML bindings read the
    // getters as soon as changed() arrives and would otherwise pick up old values.
    m = std::move(f);
    m_breakdown->setRows(std::move(breakdown));
    m_categories->setRows(std::move(categories));
    emit changed();
}

} // namespace tarvelo
