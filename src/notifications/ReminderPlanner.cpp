/*
 * Turns the stored records and the settings into a flat list of notification requests; nothing is
 * scheduled or saved here. planReminders() fixes today and the end of the window, then lets each
 * enabled kind append to one shared Plan. Payments, installments, incomes and cycle starts are
 * spread over that window, while important dates use their target date and mood reminders a week
 * of their own. Identifiers are built from the kind, the day and, where there is one, the record's
 * identity, so planning the same occurrence again gives the same identifier.
 */
#include "notifications/ReminderPlanner.h"

#include "engine/AnalyticsEngine.h"
#include "model/FixedExpense.h"
#include "model/ImportantDate.h"
#include "model/Income.h"
#include "model/InstallmentPlan.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/MoodSettings.h"
#include "model/settings/NotificationSettings.h"
#include "notifications/AppNotifications.h"
#include "platform/Calendar.h"
#include "platform/store/ModelContext.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/screen/TextStart.h"

#include <algorithm>

namespace tarvelo {

namespace {

// Takes the day from the given calendar, so the identifier carries the local date; the fixed
// numeric form keeps it the same in every interface language.
QString dayText(const QDateTime &day, const Calendar &calendar)
{
    return calendar.dateOf(day).toString(QStringLiteral("yyyy-MM-dd"));
}

/// The reminders being built, with the moment and calendar they are built for.
struct Plan {
    // Both are references, so a Plan must not outlive the arguments planReminders() was called
    // with.
    const QDateTime &now;
    const Calendar &calendar;
    std::vector<NotificationRequest> requests;

    void addDay(const QString &identifier, const QString &title, const QString &body, const QDateTime &day, int hour)
    {
        // An empty result adds nothing, so the planners need not check beforehand whether a moment
        // can still be used.
        if (auto r = dayReminder(identifier, title, body, day, hour, now, calendar))
            requests.push_back(std::move(*r));
    }
    void addAt(const QString &identifier, const QString &title, const QString &body, const QDateTime &moment)
    {
        if (auto r = dateReminder(identifier, title, body, moment, now, calendar))
            requests.push_back(std::move(*r));
    }
};

/// Payments and incomes: the same steps over two record classes.
template <class T>
void planDueItems(Plan &plan, const std::vector<T *> &items, const QString &word, const QString &title,
                  const QDateTime &today, const QDateTime &windowEnd, const ReminderSettings &settings)
{
    for (const T *item : items) {
        if (!item->isActive())
            continue;
        // One record can yield several dates in the window. The day at the end of the identifier
        // keeps them apart: a payment with identity X due on 10 March 2025 becomes
        // tarvelo-payment-X-2025-03-10.
        const auto dates = AnalyticsEngine::occurrences(readRecurrence(item->recurrenceRaw()), item->dayOfMonth(),
                                                        item->anchorDate(), today, windowEnd, plan.calendar);
        // A reminder names its record by the start of its title, as a row does.
        const QString body
            = textStart(item->title()) + QStringLiteral(" — ") + formatMoney(item->amount(), settings.roundMoney);
        for (const QDateTime &date : dates)
            plan.addDay(QStringLiteral("tarvelo-") + word + item->identity() + QLatin1Char('-')
                            + dayText(date, plan.calendar),
                        title, body, date, settings.reminderHour);
    }
}

void planInstallments(Plan &plan, const std::vector<InstallmentPlan *> &plans, const QDateTime &today,
                      const QDateTime &windowEnd, const ReminderSettings &settings)
{
    for (const InstallmentPlan *p : plans) {
        // Something must be left to pay: 12000 in total with 12000 paid leaves 0 and is skipped,
        // as is an overpaid plan.
        if (!p->isActive() || !(p->totalAmount() - p->paidAmount() > Decimal()))
            continue;
        const QString body
            = textStart(p->title()) + QStringLiteral(" — ") + formatMoney(p->monthlyPayment(), settings.roundMoney);
        for (const QDateTime &date : installmentDueDates(*p, today, windowEnd, plan.calendar))
            plan.addDay(QStringLiteral("tarvelo-installment-") + p->identity() + QLatin1Char('-')
                            + dayText(date, plan.calendar),
                        QStringLiteral("Рассрочка сегодня"), body, date, settings.reminderHour);
    }
}

void planMilestones(Plan &plan, const std::vector<ImportantDate *> &dates)
{
    // Beyond this a lead time leaves the range of dates altogether.
    constexpr qint64 maxOffsetMinutes = qint64(1) << 40;
    for (const ImportantDate *d : dates) {
        if (d->isEnded())
            continue;
        // A one-off date is dropped once its day count is negative; a count of 0, the day itself,
        // still passes.
        if (d->recurrenceRaw() == QLatin1String("once") && d->daysUntil(plan.now, plan.calendar) < 0)
            continue;
        const QDateTime occurrence = d->targetDate(plan.now, plan.calendar);
        if (!occurrence.isValid())
            continue;
        const QString body = textStart(d->emoji()) + QLatin1Char(' ') + textStart(d->title());
        const QString day = dayText(occurrence, plan.calendar);
        // An empty list means the user switched this date's reminders off.
        for (const qint64 offset : d->reminderOffsets()) {
            // The bound also protects the arithmetic below: 2^40 minutes times 60 fits easily in
            // 64 bits, while an unchecked stored value could overflow.
            if (offset > maxOffsetMinutes || offset < -maxOffsetMinutes)
                continue;
            // The offset in the identifier separates several reminders for one date, and the day
            // is that of the occurrence, not of the reminder. An offset of 1440 moves the moment
            // 86400 seconds back; a negative one would place it after the occurrence.
            plan.addAt(QStringLiteral("tarvelo-milestone-") + d->identity() + QLatin1Char('-')
                           + QString::number(offset) + QLatin1Char('-') + day,
                       milestoneReminderTitle(offset), body, occurrence.addSecs(-offset * 60));
        }
    }
}

void planCycle(Plan &plan, const QDateTime &today, const QDateTime &windowEnd, const ReminderSettings &settings)
{
    if (!settings.cyclePeriodStart || !settings.cyclePeriodStart->isValid())
        return;
    // The lower limit guards against a too small stored length; a step of 0 would keep the loops
    // below from advancing.
    const int step = std::max(settings.cycleLengthDays, shortestCycleDays);
    QDateTime s = plan.calendar.startOfDay(*settings.cyclePeriodStart);
    // Jump straight to the last start before today, then step as usual.
    if (const int behind = plan.calendar.daysBetween(s, today); behind > step)
        s = plan.calendar.addingDays((behind - 1) / step * step, s);
    // The comparison is strict, so a cycle expected to start today is kept and gets its reminder.
    while (s.isValid() && s < today)
        s = plan.calendar.addingDays(step, s);
    while (s.isValid() && s <= windowEnd) {
        plan.addDay(QStringLiteral("tarvelo-cycle-") + dayText(s, plan.calendar), QStringLiteral("Цикл"),
                    QStringLiteral("Ожидается начало цикла — отметь в приложении"), s, settings.reminderHour);
        s = plan.calendar.addingDays(step, s);
    }
}

void planMood(Plan &plan, const QDateTime &today, const ReminderSettings &settings)
{
    // Seven days starting with today, whatever the window's length. Each day is counted from today
    // and not from the previous one, so a day that cannot be formed is skipped without affecting
    // the rest.
    for (int k = 0; k < 7; ++k) {
        const QDateTime d = plan.calendar.addingDays(k, today);
        if (!d.isValid())
            continue;
        plan.addDay(QStringLiteral("tarvelo-mood-") + dayText(d, plan.calendar), QStringLiteral("Настроение"),
                    QStringLiteral("Как прошёл день? Отметь настроение в Tarvelo"), d, settings.moodReminderHour);
    }
}

} // namespace

ReminderSettings ReminderSettings::from(const AppSettingsStore &s)
{
    const NotificationSettings &n = s.notifications();
    // The values are matched by position to the members of ReminderSettings. Reordering either
    // side can swap neighbours of the same type without a compile error.
    return { n.notifyPayments(), n.notifyInstallments(), n.notifyIncome(), n.notifyMilestones(), n.notifyCycle(),
             n.notifyMood(), n.reminderHour(), s.mood().moodReminderHour(), s.cycle().cyclePeriodStart(),
             s.cycle().cycleLengthDays(), s.finance().roundMoney() };
}

std::vector<NotificationRequest> planReminders(const ModelContext &context, const ReminderSettings &settings,
                                               const QDateTime &now, const Calendar &calendar)
{
    Plan plan { now, calendar, {} };
    // Counting from the start of the day keeps today's occurrences in the window however late it
    // is now.
    const QDateTime today = calendar.startOfDay(now);
    const QDateTime windowEnd = calendar.addingDays(reminderWindowDays, today);
    // Without valid bounds nothing is planned at all, not even the kinds that do not use the
    // window.
    if (!today.isValid() || !windowEnd.isValid())
        return {};
    if (settings.notifyPayments)
        planDueItems(plan, context.fetch<FixedExpense>(), QStringLiteral("payment-"), QStringLiteral("Платёж сегодня"),
                     today, windowEnd, settings);
    if (settings.notifyInstallments)
        planInstallments(plan, context.fetch<InstallmentPlan>(), today, windowEnd, settings);
    if (settings.notifyIncome)
        planDueItems(plan, context.fetch<Income>(), QStringLiteral("income-"), QStringLiteral("Ожидается доход"),
                     today, windowEnd, settings);
    if (settings.notifyMilestones)
        planMilestones(plan, context.fetch<ImportantDate>());
    if (settings.notifyCycle)
        planCycle(plan, today, windowEnd, settings);
    if (settings.notifyMood)
        planMood(plan, today, settings);
    // The list is a member of a local, which a return statement would copy; the explicit move
    // avoids that.
    return std::move(plan.requests);
}

// Walks month by month and takes the plan's start day in each, keeping the dates that lie within
// both the window and the plan's end.
std::vector<QDateTime> installmentDueDates(const InstallmentPlan &plan, const QDateTime &from, const QDateTime &to,
                                           const Calendar &calendar)
{
    std::vector<QDateTime> out;
    const int day = calendar.component(Calendar::Component::Day, plan.startDate());
    const QDateTime last = calendar.startOfDay(plan.endDate());
    // Starting from the 1st lets the cursor step through short months without its day being cut,
    // and brings in a due date late in a month whose beginning lies before the window.
    QDateTime cursor = calendar.date(calendar.component(Calendar::Component::Year, from),
                                     calendar.component(Calendar::Component::Month, from), 1);
    if (!cursor.isValid())
        cursor = from;
    while (cursor.isValid() && cursor <= to) {
        const int year = calendar.component(Calendar::Component::Year, cursor);
        const int month = calendar.component(Calendar::Component::Month, cursor);
        const int length = AnalyticsEngine::daysInMonth(year, month, calendar);
        // A day the month lacks becomes its last day: 31 gives 30 in April and 28 in February
        // 2025.
        const QDateTime candidate = calendar.date(year, month, std::min(length, day), 0);
        // The bounds are inclusive. For day 31, a window from 10 April to 9 June 2025 and a plan
        // ending on 31 May, the result is 30 April and 31 May; 30 June is past both limits.
        if (candidate.isValid() && from <= candidate && candidate <= last && candidate <= to)
            out.push_back(calendar.startOfDay(candidate));
        cursor = calendar.addingMonths(1, cursor);
    }
    return out;
}

QString milestoneReminderTitle(qint64 offsetMinutes)
{
    // Only exact lead times have their own wording: 120 minutes is 2 hours, 1440 a day, 10080
    // seven days and 43200 thirty days. Anything else, such as 60 or 2880, gets the general title.
    switch (offsetMinutes) {
    case 0:
        return QStringLiteral("Сейчас важная дата");
    case 120:
        return QStringLiteral("Через 2 часа важная дата");
    case 1440:
        return QStringLiteral("Завтра важная дата");
    case 10080:
        return QStringLiteral("Через неделю важная дата");
    case 43200:
        return QStringLiteral("Через месяц важная дата");
    default:
        return QStringLiteral("Скоро важная дата");
    }
}

} // namespace tarvelo
