/*
 * Holds the form of a new savings goal and keeps a plan computed from it. A setter that really
 * changes a value calls update(), which rebuilds m_plan and emits changed(); the preview texts,
 * canSave() and save() all read that one plan. Amounts stay as typed text and are parsed when
 * needed, so incomplete input is kept but yields no amount. save() writes the goal to the store,
 * asks for a push and then requests closing, whereas cancel() only requests closing.
 */
#include "finance/plan/savings/AddSavingsGoalViewModel.h"

#include "engine/AnalyticsEngine.h"
#include "ui/forms/EditorTitle.h"
#include "ui/money/TypedAmount.h"
#include "model/PushScheduler.h"
#include "model/RussianWords.h"
#include "model/SavingsGoal.h"
#include "platform/store/ModelContext.h"
#include "ui/money/MoneyFormatting.h"

namespace tarvelo {

AddSavingsGoalViewModel::AddSavingsGoalViewModel(const ScreenEnvironment &env, QObject *parent)
    : QObject(parent), m_env(env)
{
    const QDateTime now = m_env.now();
    // The form starts with a date six months ahead, or with the current moment if the calendar
    // cannot give one.
    m_targetDate = m_env.calendar.addingMonths(6, now);
    if (!m_targetDate.isValid())
        m_targetDate = now;
    update();
    // Taken after the defaults are set, so the preset date does not count as a change by the user.
    m_baseline.take(form());
}

QVariantList AddSavingsGoalViewModel::form() const
{
    return { m_title, m_targetText, m_savedText, m_byMonthly, m_targetDate, m_monthlyText };
}

void AddSavingsGoalViewModel::setTitle(const QString &title)
{
    // Setting the same value again emits nothing, which keeps a two-way binding from going round
    // in circles.
    if (title == m_title)
        return;
    m_title = title;
    update();
}

void AddSavingsGoalViewModel::setTargetText(const QString &text)
{
    if (text == m_targetText)
        return;
    m_targetText = text;
    update();
}

void AddSavingsGoalViewModel::setSavedText(const QString &text)
{
    if (text == m_savedText)
        return;
    m_savedText = text;
    update();
}

void AddSavingsGoalViewModel::setPlanMode(int mode)
{
    // Any mode other than 1 means planning towards a date; the texts and date of the mode being
    // left are kept.
    const bool byMonthly = mode == 1;
    if (byMonthly == m_byMonthly)
        return;
    m_byMonthly = byMonthly;
    update();
}

QStringList AddSavingsGoalViewModel::planModes()
{
    // The order is the contract with planMode(): index 0 is by date, 1 by monthly amount.
    return { QStringLiteral("К дате"), QStringLiteral("Сумма в месяц") };
}

QString AddSavingsGoalViewModel::targetDateIso() const
{
    return m_env.calendar.dateOf(m_targetDate).toString(Qt::ISODate);
}

void AddSavingsGoalViewModel::setTargetDateIso(const QString &iso)
{
    const QDate day = QDate::fromString(iso, Qt::ISODate);
    if (!day.isValid())
        return;
    // Only days from today on are offered; the time of day stays as it was.
    const QDate first = m_env.calendar.dateOf(m_env.now());
    // A day in the past is moved up to today instead of being refused.
    const QDate chosen = std::max(day, first);
    // Taken in the calendar's local time, so a target at 14:30 is still at 14:30 on the newly
    // chosen day.
    const QTime time = m_env.calendar.local(m_targetDate).time();
    const QDateTime moved
        = m_env.calendar.date(chosen.year(), chosen.month(), chosen.day(), time.hour(), time.minute(), time.second());
    if (!moved.isValid() || moved == m_targetDate)
        return;
    m_targetDate = moved;
    update();
}

QString AddSavingsGoalViewModel::minimumDateIso() const
{
    return m_env.calendar.dateOf(m_env.now()).toString(Qt::ISODate);
}

void AddSavingsGoalViewModel::setMonthlyText(const QString &text)
{
    if (text == m_monthlyText)
        return;
    m_monthlyText = text;
    update();
}

QString AddSavingsGoalViewModel::previewRemainingText() const
{
    return m_plan ? formatMoney(m_plan->remaining, m_env.roundMoney()) : QString();
}

QString AddSavingsGoalViewModel::previewMonthlyText() const
{
    return m_plan ? formatMoney(m_plan->monthlyNeeded, m_env.roundMoney()) : QString();
}

QString AddSavingsGoalViewModel::previewMonthsText() const
{
    return m_plan ? QString::number(m_plan->monthsNeeded) + QStringLiteral(" мес.") : QString();
}

QString AddSavingsGoalViewModel::previewDateText() const
{
    return m_plan ? RussianWords::longDate(m_env.calendar.dateOf(m_plan->targetDate)) : QString();
}

bool AddSavingsGoalViewModel::canSave() const
{
    // A title of blanks alone does not count, and m_plan is empty whenever the planner found no
    // plan.
    return !trimmedTitle(m_title).isEmpty() && parseTypedAmount(m_targetText) && m_plan;
}

void AddSavingsGoalViewModel::update()
{
    // Cleared first, so an unreadable target leaves no plan from earlier input behind.
    m_plan.reset();
    if (const std::optional<Decimal> target = parseTypedAmount(m_targetText)) {
        // A saved amount that is blank or unreadable counts as zero and does not block the plan.
        const Decimal saved = parseTypedAmount(m_savedText).value_or(Decimal());
        // At most one of the two is set. In monthly mode an unreadable amount leaves both empty,
        // and the planner decides what that gives.
        std::optional<QDateTime> date;
        std::optional<Decimal> monthly;
        if (m_byMonthly)
            monthly = parseTypedAmount(m_monthlyText);
        else
            date = m_targetDate;
        m_plan = AnalyticsEngine::savingsPlan(*target, saved, date, monthly, m_env.now(), m_env.calendar);
    }
    emit changed();
}

bool AddSavingsGoalViewModel::save()
{
    if (!m_env.store || !canSave())
        return false;
    const QDateTime now = m_env.now();
    // In monthly mode the date comes from the plan, otherwise from the form; the monthly amount is
    // the plan's in both modes. Dereferencing m_plan and the parsed target relies on the canSave()
    // check above.
    auto goal = SavingsGoal::create({ .title = trimmedTitle(m_title),
                                      .targetAmount = *parseTypedAmount(m_targetText),
                                      .savedAmount = parseTypedAmount(m_savedText).value_or(Decimal()),
                                      .targetDate = m_byMonthly ? m_plan->targetDate : m_targetDate,
                                      .plannedMonthly = m_plan->monthlyNeeded },
                                    now);
    // The goal is moved into the store here and must not be used afterwards.
    m_env.store->insert(std::move(goal));
    m_env.pushScheduler().schedulePush(*m_env.store);
    emit closeRequested();
    return true;
}

void AddSavingsGoalViewModel::cancel()
{
    emit closeRequested();
}

} // namespace tarvelo
