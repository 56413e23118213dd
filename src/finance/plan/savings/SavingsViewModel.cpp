/*
 * Turns the stored savings goals into display rows and carries the tab's actions back to the
 * store. recompute() is the only place that builds rows: it fetches the goals, sorts them, formats
 * the texts and hands the result to the list model. Actions find their goal by the identity held
 * in the row's key, change the store and schedule a push, without touching the rows themselves.
 * The picker's choices are worked out from the goal's two amounts both when a row is built and
 * when a choice comes back, so the index means the same in both places while those amounts stand.
 */
#include "finance/plan/savings/SavingsViewModel.h"

#include "engine/AnalyticsEngine.h"
#include "finance/plan/savings/AddSavingsGoalViewModel.h"
#include "finance/plan/savings/SavingsAmounts.h"
#include "finance/plan/savings/SavingsGoalsModel.h"
#include "model/PushScheduler.h"
#include "model/SavingsGoal.h"
#include "platform/store/ModelContext.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/screen/TextStart.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tarvelo {

SavingsViewModel::SavingsViewModel(QObject *parent) : SavingsViewModel(ScreenEnvironment {}, parent) {}

// attach() stays last, since recompute() dereferences m_goals and the model must exist first.
// Called from this body and not from the base constructor, it also lets virtual calls reach this
// class's overrides.
SavingsViewModel::SavingsViewModel(const ScreenEnvironment &env, QObject *parent)
    : StoreViewModel(env, { RecordKind::SavingsGoal }, parent), m_goals(new SavingsGoalsModel(this))
{
    attach();
}

// Defined here because the header only forward-declares the editor type, which is complete in this
// file.
SavingsViewModel::~SavingsViewModel() = default;

// Read from the model, not from the store, so it is right only after setRows(); recompute() emits
// changed() after that call for this reason.
bool SavingsViewModel::isEmpty() const
{
    return m_goals->count() == 0;
}

void SavingsViewModel::recompute()
{
    std::vector<SavingsGoal *> goals;
    if (m_env.store)
        goals = m_env.store->fetch<SavingsGoal>();
    // Newest first; the stable sort leaves goals with equal creation times in the order the store
    // gave them.
    std::stable_sort(goals.begin(), goals.end(),
                     [](const SavingsGoal *a, const SavingsGoal *b) { return a->createdAt() > b->createdAt(); });
    const bool round = m_env.roundMoney();
    const auto money = [round](const Decimal &amount) { return formatMoney(amount, round); };
    // Taken once, so the plans of all goals in one pass are measured from the same moment.
    const QDateTime now = m_env.now();

    // The choices of every goal are multiples of a step, nearly always the same one: each
    // multiple is formatted once per recompute and the rows share the texts.
    std::vector<std::pair<Decimal, QStringList>> choiceTexts;
    // Gives the texts of one picker. With step 10 000, count 5 and an own amount of 15 000 at
    // index 2, there are 4 multiples (0, 10 000, 20 000, 30 000), and the own amount goes in at 2
    // to make the fifth entry.
    const auto textsOf = [&](const savings::SavedChoices &choices) {
        auto it = std::find_if(choiceTexts.begin(), choiceTexts.end(),
                               [&](const auto &entry) { return entry.first == choices.step; });
        if (it == choiceTexts.end()) {
            choiceTexts.emplace_back(choices.step, QStringList());
            // emplace_back() may move the vector's storage, so the iterator is taken again before
            // it is used.
            it = std::prev(choiceTexts.end());
        }
        QStringList &texts = it->second;
        const qint64 multiples = choices.count - (choices.own ? 1 : 0);
        if (texts.size() < multiples)
            texts.reserve(multiples);
        // Starts where the shared list ends: a goal with more choices extends it, and one with
        // fewer takes just a prefix.
        for (qint64 i = texts.size(); i < multiples; ++i)
            texts.append(money(choices.step * Decimal(static_cast<long long>(i))));
        // A separate list, so the goal's own amount below never gets into the texts shared with
        // other rows.
        QStringList row = texts.mid(0, multiples);
        if (choices.own)
            row.insert(choices.ownIndex, money(*choices.own));
        return row;
    };

    std::vector<SavingsGoalRow> rows;
    rows.reserve(goals.size());
    for (const SavingsGoal *goal : goals) {
        SavingsGoalRow row;
        row.key = goal->identity();
        row.title = textStart(goal->title());
        row.percentText = QString::number(savings::percentSaved(goal->savedAmount(), goal->targetAmount())) + u'%';
        row.progress = goal->progress();
        row.savedText = money(goal->savedAmount());
        row.targetText = QStringLiteral("из ") + money(goal->targetAmount());
        // Without a plan, the row's plan fields keep their defaults and no plan texts are built.
        if (const auto plan = AnalyticsEngine::savingsPlan(goal->targetAmount(), goal->savedAmount(),
                                                           goal->targetDate(), goal->plannedMonthly(), now,
                                                           m_env.calendar)) {
            row.hasPlan = true;
            row.monthlyText = QStringLiteral("Откладывать ") + money(plan->monthlyNeeded) + QStringLiteral("/мес.");
            row.monthsText = QStringLiteral("Накопишь за %1 мес.").arg(plan->monthsNeeded);
        }
        const savings::SavedChoices choices = savings::savedChoices(goal->targetAmount(), goal->savedAmount());
        row.savedChoices = textsOf(choices);
        row.savedChoice = choices.selected;
        rows.push_back(std::move(row));
    }
    m_goals->setRows(std::move(rows));
    emit changed();
}

void SavingsViewModel::newGoal()
{
    m_editor.open(m_env);
}

void SavingsViewModel::closeEditor()
{
    m_editor.close();
}

// An identity that is not found changes nothing and schedules no push.
void SavingsViewModel::deleteGoal(const QString &identity)
{
    if (!m_env.store)
        return;
    if (SavingsGoal *goal = m_env.store->find<SavingsGoal>(identity)) {
        m_env.store->remove(goal);
        m_env.pushScheduler().schedulePush(*m_env.store);
    }
}

void SavingsViewModel::chooseSaved(const QString &identity, int choice)
{
    if (!m_env.store)
        return;
    SavingsGoal *goal = m_env.store->find<SavingsGoal>(identity);
    if (!goal)
        return;
    const savings::SavedChoices choices = savings::savedChoices(goal->targetAmount(), goal->savedAmount());
    // The index comes from the view, so it is checked against the current count before value() is
    // asked for it.
    if (choice < 0 || choice >= choices.count)
        return;
    if (choices.own && choice == choices.ownIndex)
        return; // what is saved already, its kopecks too
    goal->setSavedAmount(choices.value(choice));
    m_env.pushScheduler().schedulePush(*m_env.store);
}

} // namespace tarvelo
