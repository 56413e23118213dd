/*
 * Prepares the home screen: today's allowance, the days until payday, today's spending, the active
 * budgets, the next payments and the free balance. recompute() reads the store, has BudgetSnapshot
 * work out the figures from today's moment, and turns the result into texts and rows for three
 * child models. Nothing is computed on access; the view sees the values of the last run and is
 * told by changed(). The other methods open or close the spending editor and delete a record.
 */
#include "finance/home/HomeViewModel.h"

#include "engine/BudgetSnapshot.h"
#include "platform/DayGrid.h"
#include "finance/home/ActiveBudgetsModel.h"
#include "finance/home/SpendTodayViewModel.h"
#include "finance/home/TodaySpendingModel.h"
#include "finance/home/UpcomingPaymentsModel.h"
#include "model/RecordViews.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingLedger.h"
#include "model/SpendingRecord.h"
#include "model/SpendingTags.h"
#include "platform/store/ModelContext.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/screen/TextStart.h"

#include <algorithm>
#include <limits>

namespace tarvelo {

namespace {

// Only the first payments are listed; the rest are in the calendar.
constexpr std::size_t shownPayments = 5;
// Budgets spent beyond this share are tinted red.
constexpr double highProgress = 0.85;

} // namespace

HomeViewModel::HomeViewModel(QObject *parent) : HomeViewModel(ScreenEnvironment {}, parent) {}

// Unlike the calendar, this screen also depends on flexible budgets, so their kind is in the list.
// The child models are created before attach().
HomeViewModel::HomeViewModel(const ScreenEnvironment &env, QObject *parent)
    : StoreViewModel(env,
                     { RecordKind::Income, RecordKind::FixedExpense, RecordKind::FlexibleBudget,
                       RecordKind::OneTimeTransaction, RecordKind::SpendingRecord },
                     parent),
      m_today(new TodaySpendingModel(this)), m_budgets(new ActiveBudgetsModel(this)),
      m_upcoming(new UpcomingPaymentsModel(this))
{
    attach();
}

HomeViewModel::~HomeViewModel() = default;

// The first match wins, so a record's origin outranks its budget: a note starting with "shopping-"
// is labelled a purchase even if a budget was charged. The note is tested before the category, and
// the budget is asked about last.
QString HomeViewModel::sourceLabel(const SpendingRecord &record, const FlexibleBudget *taken)
{
    const QString &note = record.note();
    if (note.startsWith(QStringLiteral("shopping-")))
        return QStringLiteral("покупка");
    if (note.startsWith(QStringLiteral("onetime-")))
        return QStringLiteral("календарь");
    if (note.startsWith(QStringLiteral("installment-")))
        return QStringLiteral("рассрочка");
    if (record.category() == SpendingTags::reserveCategory)
        return QStringLiteral("накопление");
    if (SpendingLedger::countsInPlan(record, taken))
        return QStringLiteral("из бюджета");
    return QStringLiteral("вне плана");
}

// Today and tomorrow have words of their own; from there on the number is written out, so 3 gives
// "Через 3 дн.".
QString HomeViewModel::dueCaption(int daysUntil)
{
    if (daysUntil == 0)
        return QStringLiteral("Сегодня");
    if (daysUntil == 1)
        return QStringLiteral("Завтра");
    return QStringLiteral("Через %1 дн.").arg(daysUntil);
}

void HomeViewModel::recompute()
{
    // With no store there is nothing to list, so the three models are emptied before anything
    // below could dereference it.
    if (!m_env.store) {
        m_today->setRows({});
        m_budgets->setRows({});
        m_upcoming->setRows({});
        return;
    }
    const ModelContext &store = *m_env.store;
    // Read once and passed to every step, so that the snapshot, today's records and the running
    // budgets agree on the day even if midnight passes meanwhile.
    const QDateTime now = m_env.now();
    const Calendar &calendar = m_env.calendar;
    const bool round = m_env.roundMoney();
    const auto money = [round](const Decimal &amount) { return formatMoney(amount, round); };

    // Everything below reads today and the days up to payday: one walk over the history picks
    // the records from today on, into a buffer reused across recomputes.
    // The one-time transactions it reads are those from today on as well.
    const qint64 todayStart = DayGrid::between(calendar, now, now).startMs();
    SpendingLedger::recordsFrom(store, todayStart, m_spending);
    // The largest possible end leaves the range open, so transactions planned for any later day
    // are included.
    store.recordsBetween(todayStart, std::numeric_limits<qint64>::max(), m_oneTimes);
    const std::vector<const Income *> incomes = activeOnly(store.fetch<Income>());
    const std::vector<const FixedExpense *> expenses = activeOnly(store.fetch<FixedExpense>());
    // Incomes and expenses are cut down to the active ones, but budgets are passed whole; which of
    // them count as active is taken from the snapshot's result.
    const std::vector<const FlexibleBudget *> budgets = constView(store.fetch<FlexibleBudget>());
    const std::vector<const OneTimeTransaction *> &oneTimes = m_oneTimes;
    const BudgetSnapshot snapshot
        = BudgetSnapshot::compute(incomes, expenses, budgets, oneTimes, m_spending, now, calendar);

    // One walk for today's records and sums; only those records are sorted, newest entry first.
    SpendingLedger::DaySpending today = SpendingLedger::spendingOnDay(m_spending, calendar, now);
    // The reverse of the day sheet's order. Records with equal creation times keep their relative
    // order.
    std::stable_sort(today.records.begin(), today.records.end(),
                     [](const SpendingRecord *a, const SpendingRecord *b) { return a->createdAt() > b->createdAt(); });
    m_allowanceText = money(snapshot.allowance);
    const std::size_t activeCount = snapshot.activeBudgets.size();
    // Only the branch for a single budget sets this title. Without clearing it, that budget's name
    // would remain in front of the text once a second one became active or none was left.
    m_allowanceFootnoteTitle.clear();
    // Three cases: no active budget gives a hint, one is named with its own figures, and with two
    // or more the line only says how many make up the sum.
    if (activeCount == 0) {
        m_allowanceFootnoteDetail = QStringLiteral("Добавь бюджет в Плане или запиши трату");
    } else if (activeCount == 1) {
        // The limit as the day began, so the line's two figures make up the allowance above. The
        // budget's row shows what is left per day from now on; each says which it is.
        const ActiveBudgetInfo &only = snapshot.activeBudgets.front();
        m_allowanceFootnoteTitle = textStart(only.title);
        m_allowanceFootnoteDetail = QStringLiteral(" · ") + money(only.todayLimit)
            + QStringLiteral(" на сегодня · потрачено сегодня ") + money(only.spentToday);
    } else {
        m_allowanceFootnoteDetail = QStringLiteral("Сумма по %1 активным бюджетам").arg(activeCount);
    }

    // The title follows "До " inside a phrase, hence the lower case.
    m_paydayTitle = QStringLiteral("До ") + textStart(snapshot.nextIncomeTitle).toLower();
    m_paydayDaysText = QStringLiteral("%1 дн.").arg(snapshot.daysUntilPayday);
    m_expectedAmountText = money(snapshot.nextIncomeAmount);

    // Every record listed here is from today, so only budgets running today are offered to
    // chargedBudget(). sourceLabel() then uses its answer to tell budget spending from spending
    // outside the plan.
    std::vector<const FlexibleBudget *> runningToday;
    for (const FlexibleBudget *budget : budgets)
        if (budget->runsOn(now, calendar))
            runningToday.push_back(budget);
    std::vector<TodaySpendingRow> todayRows;
    for (const SpendingRecord *record : today.records) {
        // The budget's category is preferred for the caption, and the record's own category fills
        // in when none is set.
        todayRows.push_back({
            .key = record->identity(),
            .title = textStart(record->title()),
            .sourceText = sourceLabel(*record, SpendingLedger::chargedBudget(*record, runningToday)),
            .categoryText = QStringLiteral("· ") + textStart(record->budgetCategory().value_or(record->category())),
            .amountText = QStringLiteral("-") + money(record->amount()),
        });
    }
    m_todayHeading = QStringLiteral("Сегодня потрачено · ") + money(today.spent);

    std::vector<ActiveBudgetRow> budgetRows;
    // The tint uses a strict comparison: a progress of exactly 0.85 isn't high, 0.86 is. The daily
    // limit shown is the one from now on, unlike the limit for today in the footnote.
    for (const ActiveBudgetInfo &info : snapshot.activeBudgets) {
        budgetRows.push_back({
            .key = info.identity,
            .title = textStart(info.title),
            .dailyLimitText = QStringLiteral("Дальше ") + money(info.dailyLimit) + QStringLiteral("/день"),
            .dailyLimitIsZero = info.dailyLimit.isZero(),
            .progress = info.progress,
            .progressIsHigh = info.progress > highProgress,
            .remainingText = QStringLiteral("Осталось ") + money(info.remaining),
            .daysLeftText = QStringLiteral("%1 дн.").arg(info.daysLeft),
        });
    }

    std::vector<UpcomingPaymentRow> paymentRows;
    // Takes the payments in the snapshot's order without sorting them. The size is tested before
    // adding, so a sixth payment ends the loop and five rows remain.
    for (const UpcomingExpense &payment : snapshot.upcomingExpenses) {
        if (paymentRows.size() == shownPayments)
            break;
        paymentRows.push_back({
            .key = payment.eventId,
            .title = textStart(payment.title),
            .dueCaption = dueCaption(payment.daysUntil),
            .amountText = money(payment.amount),
        });
    }

    m_freeBalanceText = money(snapshot.freeBalance);
    m_freeBalanceIsNegative = snapshot.freeBalance.isNegative();

    // The rows are set before changed() goes out, so a handler reading the lists on that signal
    // finds them in step with the texts.
    m_today->setRows(std::move(todayRows));
    m_budgets->setRows(std::move(budgetRows));
    m_upcoming->setRows(std::move(paymentRows));
    emit changed();
}

// An empty identity stands for a new record, the same convention the day sheet uses for one-time
// transactions.
void HomeViewModel::newSpending()
{
    openEditor({});
}

void HomeViewModel::editSpending(const QString &identity)
{
    openEditor(identity);
}

// The one way into the editor for new and existing records. It gets the present moment as its
// date, where the day sheet passes the start of its own day; without a store nothing opens.
void HomeViewModel::openEditor(const QString &identity)
{
    if (m_env.store)
        m_editor.open(m_env, identity, m_env.now());
}

void HomeViewModel::closeEditor()
{
    m_editor.close();
}

void HomeViewModel::deleteRecord(const QString &identity)
{
    if (!m_env.store)
        return;
    // A record can still be found after being marked as deleted, so both are checked and a
    // repeated request does nothing. The deletion goes through the ledger rather than straight to
    // the store, so that the record's links are dealt with as well.
    if (SpendingRecord *record = m_env.store->find<SpendingRecord>(identity); record && !record->isDeleted())
        SpendingLedger::deleteSpending(*record, m_env.ledgerScope());
}

} // namespace tarvelo
