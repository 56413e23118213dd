#pragma once

#include "notifications/NotificationRequest.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tarvelo {

class AppSettingsStore;
class Calendar;
class InstallmentPlan;
class ModelContext;

/// What the reminders are built from besides the records: the switches, hours and cycle settings.
struct ReminderSettings {
    bool notifyPayments = true;
    bool notifyInstallments = true;
    bool notifyIncome = false;
    bool notifyMilestones = true;
    bool notifyCycle = true;
    bool notifyMood = false;
    int reminderHour = 10;
    int moodReminderHour = 21;
    std::optional<QDateTime> cyclePeriodStart;
    int cycleLengthDays = 28;
    bool roundMoney = false;

    /// The values as the settings store holds them now.
    static ReminderSettings from(const AppSettingsStore &settings);
};

/// Days ahead of today that payments, installments, incomes and cycle starts are reminded of.
inline constexpr int reminderWindowDays = 90;
/// A stored cycle length below this counts as this.
inline constexpr int shortestCycleDays = 21;

/// Every reminder the records and settings call for, from `now` on: payments, installments,
/// incomes, important dates, cycle starts and the mood check, in that order, each category only
/// while its switch is on. Moments not later than `now` are left out. The same inputs always
/// give the same identifiers; no two categories share one.
[[nodiscard]] std::vector<NotificationRequest> planReminders(const ModelContext &context,
                                                             const ReminderSettings &settings,
                                                             const QDateTime &now, const Calendar &calendar);

/// The monthly due days of an installment plan between `from` and `to` (both included) and not
/// after the day of its end date, each at the start of its day. The start date gives only the
/// day of the month, clamped to shorter months.
[[nodiscard]] std::vector<QDateTime> installmentDueDates(const InstallmentPlan &plan, const QDateTime &from,
                                                         const QDateTime &to, const Calendar &calendar);

/// "Завтра важная дата" for 1440 minutes and so on; "Скоро важная дата" for any other lead time.
[[nodiscard]] QString milestoneReminderTitle(qint64 offsetMinutes);

} // namespace tarvelo
