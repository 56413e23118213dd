/*
 * Shows and changes which reminders are sent and at what hour, and keeps the schedule in step with
 * those choices. The setters only write settings; the change signals lead to settingChanged(),
 * which updates the screen and then reschedules. The rescheduler owns the pending count and
 * reports its changes, which are passed on as changed(). Settings that affect only the display go
 * straight to recompute().
 */
#include "settings/NotificationsSettingsViewModel.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "model/settings/MoodSettings.h"
#include "model/settings/NotificationSettings.h"
#include "platform/store/ModelContext.h"
#include "settings/ReminderRescheduler.h"

namespace tarvelo {

namespace {

// Pads the hour to two digits: 9 gives "09:00" and 21 gives "21:00".
QString hourText(int hour)
{
    return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

// The keys are what setSwitch() receives. Each switch also needs its signal in the constructor's
// first connectChanges() call, or flipping it would not reschedule.
QList<SettingSwitch> categorySwitches(NotificationSettings &n)
{
    using N = NotificationSettings;
    return {
        settingSwitch("notifyPayments", "Обязательные платежи", n, &N::notifyPayments, &N::setNotifyPayments),
        settingSwitch("notifyInstallments", "Рассрочки", n, &N::notifyInstallments, &N::setNotifyInstallments),
        settingSwitch("notifyMilestones", "Важные даты", n, &N::notifyMilestones, &N::setNotifyMilestones),
        settingSwitch("notifyCycle", "Цикл", n, &N::notifyCycle, &N::setNotifyCycle),
        settingSwitch("notifyMood", "Напоминание о настроении", n, &N::notifyMood, &N::setNotifyMood),
        settingSwitch("notifyIncome", "Ожидаемые доходы", n, &N::notifyIncome, &N::setNotifyIncome),
    };
}

} // namespace

NotificationsSettingsViewModel::NotificationsSettingsViewModel(QObject *parent)
    : NotificationsSettingsViewModel(ScreenEnvironment {}, nullptr, nullptr, parent)
{
}

NotificationsSettingsViewModel::NotificationsSettingsViewModel(const ScreenEnvironment &env, QObject *parent)
    : NotificationsSettingsViewModel(env, nullptr, nullptr, parent)
{
}

// The base class is initialised first, so m_env can already be used to build the switches. The
// shorter constructors pass a null service and center on to the rescheduler.
NotificationsSettingsViewModel::NotificationsSettingsViewModel(const ScreenEnvironment &env,
                                                               NotificationService *service,
                                                               NotificationCenter *center, QObject *parent)
    : StoreViewModel(env, {}, parent),
      m_switches(new SettingSwitchList(categorySwitches(m_env.settingsStore().notifications()), this)),
      m_rescheduler(new ReminderRescheduler(service, center, this))
{
    connect(m_rescheduler, &ReminderRescheduler::pendingCountChanged, this, &NotificationsSettingsViewModel::changed);
    // Later changes only: the values found on arrival reschedule nothing.
    const AppSettingsStore &s = m_env.settingsStore();
    s.connectChanges(this, &NotificationsSettingsViewModel::settingChanged,
                     &NotificationSettings::notificationsEnabledChanged, &NotificationSettings::notifyPaymentsChanged,
                     &NotificationSettings::notifyInstallmentsChanged, &NotificationSettings::notifyMilestonesChanged,
                     &NotificationSettings::notifyCycleChanged, &NotificationSettings::notifyMoodChanged,
                     &NotificationSettings::notifyIncomeChanged, &NotificationSettings::reminderHourChanged);
    // The mood hour appears in the footer and the accent colours the switches, so these two
    // refresh the display without rescheduling.
    s.connectChanges(this, &NotificationsSettingsViewModel::recompute, &MoodSettings::moodReminderHourChanged,
                     &LookSettings::accentPresetChanged);
    // This comes last, when the switch list and the rescheduler that the other methods use already
    // exist.
    attach();
}

bool NotificationsSettingsViewModel::notificationsEnabled() const
{
    return m_env.settingsStore().notifications().notificationsEnabled();
}

void NotificationsSettingsViewModel::setNotificationsEnabled(bool on)
{
    // No reschedule is called here: the setting's change signal does it, which also covers changes
    // made from elsewhere.
    m_env.settingsStore().notifications().setNotificationsEnabled(on);
}

QStringList NotificationsSettingsViewModel::hourOptions()
{
    QStringList options;
    // Both ends are included, so entry i stands for firstHour + i; hourIndex() and chooseHour()
    // depend on this.
    for (int hour = firstHour; hour <= lastHour; ++hour)
        options.append(hourText(hour));
    return options;
}

int NotificationsSettingsViewModel::hourIndex() const
{
    const int hour = m_env.settingsStore().notifications().reminderHour();
    // A stored hour outside the offered range gives -1, no entry, instead of pointing at a wrong
    // one. The first offered hour gives 0.
    return hour >= firstHour && hour <= lastHour ? hour - firstHour : -1;
}

QString NotificationsSettingsViewModel::pendingText() const
{
    return QString::number(pendingCount());
}

int NotificationsSettingsViewModel::pendingCount() const
{
    return m_rescheduler->pendingCount();
}

QString NotificationsSettingsViewModel::footer() const
{
    return QStringLiteral("Платежи, рассрочки и важные даты — в выбранное время. Настроение — в %1.")
        .arg(hourText(m_env.settingsStore().mood().moodReminderHour()));
}

void NotificationsSettingsViewModel::recompute()
{
    // The switches are refreshed before changed() is emitted, so whoever reacts to the signal
    // finds the rows up to date.
    m_switches->refresh(m_env.settingsStore().look().accentColor());
    emit changed();
}

void NotificationsSettingsViewModel::appeared()
{
    // Opening the screen only asks for the count again; it does not rebuild the schedule.
    m_rescheduler->refreshCount();
}

void NotificationsSettingsViewModel::refreshSchedule()
{
    m_rescheduler->reschedule(m_env.store);
}

void NotificationsSettingsViewModel::setSwitch(const QString &key, bool on)
{
    m_switches->set(key, on);
}

void NotificationsSettingsViewModel::chooseHour(int index)
{
    // The reverse of hourIndex(): index 0 stores firstHour and the largest accepted index stores
    // lastHour. An index of -1 or one past the end leaves the hour unchanged.
    if (index >= 0 && index <= lastHour - firstHour)
        m_env.settingsStore().notifications().setReminderHour(firstHour + index);
}

void NotificationsSettingsViewModel::openPermission()
{
    m_rescheduler->openPermissionPage();
}

void NotificationsSettingsViewModel::settingChanged()
{
    // The display is updated first, so the new switch state is shown before the rescheduling
    // starts. Each changed setting runs this once, so several changes in a row reschedule several
    // times.
    recompute();
    refreshSchedule();
}

} // namespace tarvelo
