/*
 * Gathers what happened or is due on one day into three lists: spending, one-time transactions and
 * planned payments. recompute() reads all three from the store and replaces them together; it runs
 * at construction, when the live refresh reports a change and when an editor closes. Both editors
 * share one slot, so at most one is open at a time. Planned rows have no editor here: their links
 * to the records behind them are kept beside the rows, and a signal passes the request on.
 * Deletions go through the ledger code so that dependent records are handled too.
 */
#include "finance/home/DayDetailViewModel.h"

#include "engine/AnalyticsEngine.h"
#include "platform/DayGrid.h"
#include "finance/home/AddOneTimeTransactionViewModel.h"
#include "finance/home/CalendarMonth.h"
#include "finance/home/DayEntriesModel.h"
#include "ui/screen/LiveRefresh.h"
#include "finance/home/SpendTodayViewModel.h"
#include "model/RecordViews.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/OneTimeTransaction.h"
#include "model/RussianWords.h"
#include "model/SpendingLedger.h"
#include "model/SpendingMirrors.h"
#include "model/SpendingRecord.h"
#include "model/SpendingTags.h"
#include "platform/store/ModelContext.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/screen/RecordRef.h"
#include "ui/screen/TextStart.h"

#include <algorithm>

namespace tarvelo {

DayDetailViewModel::DayDetailViewModel(const ScreenEnvironment &env, QDate day, QObject *parent)
    : QObject(parent), m_env(env), m_day(day), m_spending(new DayEntriesModel(this)),
      m_oneTime(new DayEntriesModel(this)), m_planned(new DayEntriesModel(this))
{
    m_refresh = new LiveRefresh(m_env,
                                { RecordKind::Income, RecordKind::FixedExpense, RecordKind::OneTimeTransaction,
                                  RecordKind::SpendingRecord },
                                this);
    connect(m_refresh, &LiveRefresh::refreshNeeded, this, &DayDetailViewModel::recompute);
    // The day is read afresh whenever an editor closes, its write shown at once.
    connect(this, &DayDetailViewModel::editorChanged, this, [this] {
        // The same signal announces an opening, which alters nothing in the day, so only a slot
        // found closed leads to a fresh read.
        if (!m_editor.isOpen())
            recompute();
    });
    // Fills the lists at once, as the refresh only speaks up on later changes.
    recompute();
}

DayDetailViewModel::~DayDetailViewModel() = default;

QString DayDetailViewModel::titleText() const
{
    return RussianWords::longDate(m_day);
}

// The slot holds a plain QObject of either kind, so this getter and oneTimeEditor() each ask for
// their own type, and both are notified by editorChanged().
SpendTodayViewModel *DayDetailViewModel::spendEditor() const
{
    return m_editor.as<SpendTodayViewModel>();
}

AddOneTimeTransactionViewModel *DayDetailViewModel::oneTimeEditor() const
{
    return m_editor.as<AddOneTimeTransactionViewModel>();
}

// Handed to both editors, so an entry made here belongs to the sheet's day even when the sheet
// shows another day than today.
QDateTime DayDetailViewModel::dayStart() const
{
    return m_env.calendar.startOfDay(m_day);
}

// Counts the rows in the models, so it is right only after all three have been set; recompute()
// emits changed() after that.
bool DayDetailViewModel::isEmpty() const
{
    return m_spending->count() == 0 && m_oneTime->count() == 0 && m_planned->count() == 0;
}

void DayDetailViewModel::recompute()
{
    const bool round = m_env.roundMoney();
    // The sign comes from the flag and not from the amount: 250 gets "+" in front as an income and
    // "-" as an expense.
    const auto signedMoney = [round](const Decimal &amount, bool isIncome) {
        return (isIncome ? QStringLiteral("+") : QStringLiteral("-")) + formatMoney(amount, round);
    };
    std::vector<DayEntryRow> spendingRows;
    std::vector<DayEntryRow> oneTimeRows;
    std::vector<DayEntryRow> plannedRows;
    // Cleared along with the row lists, so that openPlanned() can't find a link from an earlier
    // read. Without a store it simply stays empty, as do the rows.
    m_plannedLinks.clear();

    // The first and last day are the same, so the grid spans exactly the sheet's day.
    const DayGrid days(m_env.calendar, m_day, m_day);
    if (m_env.store && !days.isEmpty()) {
        const ModelContext &store = *m_env.store;
        // Used with a stable sort: records created at the same moment keep the order in which they
        // were fetched, and rows don't swap places between reads.
        const auto byCreation = [](const auto *a, const auto *b) { return a->createdAt() < b->createdAt(); };

        std::vector<const SpendingRecord *> spending;
        CalendarMonth::shownSpending(store, days, spending);
        std::stable_sort(spending.begin(), spending.end(), byCreation);
        // Read as the home screen reads it: spending no budget took is outside the plan.
        std::vector<const FlexibleBudget *> running;
        for (const FlexibleBudget *budget : store.fetch<FlexibleBudget>())
            if (days.overlaps(budget->startDate(), budget->endDate()))
                running.push_back(budget);
        for (const SpendingRecord *record : spending) {
            // A month's installment payment is drawn from no budget, as its editor says.
            const QString source = SpendingTags::parseMonthKey(record->note()) ? QStringLiteral("не из бюджета · ")
                : SpendingLedger::countsInPlan(*record, SpendingLedger::chargedBudget(*record, running))
                ? QStringLiteral("из бюджета · ")
                : QStringLiteral("вне плана · ");
            spendingRows.push_back({ record->identity(), textStart(record->title()),
                                     source + textStart(record->category()), signedMoney(record->amount(), false),
                                     false });
        }

        std::vector<const OneTimeTransaction *> oneTimes;
        // The bounds are the day grid's own milliseconds, so this group covers the same day as the
        // other two.
        store.recordsBetween(days.startMs(), days.endMs(), oneTimes);
        std::stable_sort(oneTimes.begin(), oneTimes.end(), byCreation);
        for (const OneTimeTransaction *t : oneTimes)
            oneTimeRows.push_back({ t->identity(), textStart(t->title()), textStart(t->category()),
                                    signedMoney(t->amount(), t->isIncome()), t->isIncome() });

        // Read afresh on every recompute, so a row edited from the sheet never shows stale.
        const std::vector<const Income *> incomes = constView(store.fetch<Income>());
        const std::vector<const FixedExpense *> expenses = constView(store.fetch<FixedExpense>());
        static const QString recurring = QStringLiteral("recurring");
        // The third list is left empty because one-time transactions already have their own group
        // above. The test on the source then lets only recurring events through.
        for (const CalendarEvent &event : AnalyticsEngine::events(incomes, expenses, {}, days)) {
            if (event.source != recurring)
                continue;
            plannedRows.push_back({ event.id, textStart(event.title), textStart(event.category),
                                    signedMoney(event.amount, event.isIncome), event.isIncome });
            // Keyed by the same event id as the row, which is what comes back in openPlanned(). An
            // event lacking a kind or an identity is stored with empty strings; the empty kind
            // matches neither known one, so opening that row does nothing.
            m_plannedLinks.push_back({ event.id, { event.entityKind.value_or(QString()), event.entityID.value_or(QString()) } });
        }
    }
    // All three models are replaced before changed() goes out, because isEmpty() is read again on
    // that signal.
    m_spending->setRows(std::move(spendingRows));
    m_oneTime->setRows(std::move(oneTimeRows));
    m_planned->setRows(std::move(plannedRows));
    emit changed();
}

void DayDetailViewModel::addOneTime()
{
    editOneTime({});
}

// A row can outlive its record for a moment, so the record is looked up again before the editor
// opens.
void DayDetailViewModel::editSpending(const QString &identity)
{
    if (!liveRecord<SpendingRecord>(m_env.store, identity))
        return;
    m_editor.open<SpendTodayViewModel>(m_env, identity, dayStart());
}

// An empty identity means a new transaction and skips the lookup, which is why the store is tested
// separately. An identity that is given must belong to a live record.
void DayDetailViewModel::editOneTime(const QString &identity)
{
    if (!m_env.store || (!identity.isEmpty() && !liveRecord<OneTimeTransaction>(m_env.store, identity)))
        return;
    m_editor.open<AddOneTimeTransactionViewModel>(m_env, identity, dayStart());
}

// Works from the event id to the stored kind and identity, then checks that the income or fixed
// expense still exists. An unknown id, another kind or a record that is gone ends without a
// signal.
void DayDetailViewModel::openPlanned(const QString &eventId)
{
    const auto link = std::find_if(m_plannedLinks.begin(), m_plannedLinks.end(),
                                   [&](const auto &entry) { return entry.first == eventId; });
    if (link == m_plannedLinks.end())
        return;
    const auto &[kind, identity] = link->second;
    const bool exists = kind == QLatin1String("expense")  ? liveRecord<FixedExpense>(m_env.store, identity) != nullptr
                      : kind == QLatin1String("income") ? liveRecord<Income>(m_env.store, identity) != nullptr
                                                        : false;
    if (exists)
        emit plannedRecordOpened(kind, identity);
}

// The rows aren't touched here: spending records are among the kinds the refresh watches, and it
// calls recompute().
void DayDetailViewModel::deleteSpending(const QString &identity)
{
    if (SpendingRecord *record = liveRecord<SpendingRecord>(m_env.store, identity))
        SpendingLedger::deleteSpending(*record, m_env.ledgerScope());
}

void DayDetailViewModel::deleteOneTime(const QString &identity)
{
    OneTimeTransaction *transaction = liveRecord<OneTimeTransaction>(m_env.store, identity);
    if (!transaction)
        return;
    const LedgerScope scope = m_env.ledgerScope();
    // The mirror goes first, while the transaction it is found by still exists; after the next
    // line the reference must not be used.
    SpendingMirrors::removeOneTimeSpending(*transaction, scope);
    scope.context.remove(transaction);
    scope.requestPush(); // the ledger's push went out before the transaction itself was gone
}

void DayDetailViewModel::closeEditor()
{
    // Emptying the slot emits editorChanged(), and the handler set up in the constructor then
    // reads the day again.
    m_editor.close();
}

void DayDetailViewModel::close()
{
    // The sheet doesn't destroy itself; it only asks its holder to close it.
    emit closeRequested();
}

} // namespace tarvelo
