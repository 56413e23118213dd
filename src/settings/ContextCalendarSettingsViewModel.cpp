/*
 * Drives the settings screen of one calendar, chosen by m_context. Switch lists bind keys to
 * settings getters and setters; a user's change goes through setSwitch, setColorHex or setMoodHour
 * into the shared settings store, and the store's change signals lead back to recompute, which
 * refreshes the lists and announces new values. Changing the context replaces only the m_notify
 * list, since the three finance lists are built once and do not depend on the context. Reminder
 * changes are written first and then passed to the rescheduler, so that it works with the new
 * values.
 */
#include "settings/ContextCalendarSettingsViewModel.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/LookSettings.h"
#include "model/settings/MoodSettings.h"
#include "model/settings/NotificationSettings.h"
#include "model/settings/WorkSettings.h"
#include "platform/store/ModelContext.h"
#include "settings/ReminderRescheduler.h"
#include "settings/SettingsRows.h"

#include <algorithm>

namespace tarvelo {

namespace {

// The key is the same for every context. Which calendar a toggle affects is decided by the context
// captured in the lambdas, so the list must be rebuilt when the context changes.
const QString contextNotifyKey = QStringLiteral("contextNotifyEnabled");

/// The per-calendar switch, then the reminder switches of the context.
QList<SettingSwitch> notifySwitchesOf(AppSettingsStore &s, AppContextID context)
{
    // The lambdas below capture the settings object that n refers to, not the local name, so they
    // stay usable after this function returns. The settings must outlive the switches.
    NotificationSettings &n = s.notifications();
    QList<SettingSwitch> switches { { contextNotifyKey, QStringLiteral("Вкл. для этого календаря"),
                                      [&n, context] { return n.isContextNotifyEnabled(context); },
                                      [&n, context](bool on) { n.setContextNotifyEnabled(on, context); } } };
    using N = NotificationSettings;
    // Finance adds nothing here because its reminder switches sit in the separate m_financeNotify
    // list; lunar gets only the per-calendar switch. There is no default case, so a compiler with
    // switch warnings on can point out a context that was added but not handled.
    switch (context) {
    case AppContextID::finance:
    case AppContextID::lunar: break;
    case AppContextID::notes: switches.append(settingSwitch("notifyNotes", "Заметки", n, &N::notifyNotes, &N::setNotifyNotes)); break;
    case AppContextID::cycle:
        switches.append(settingSwitch("notifyCycle", "Напоминание о цикле", n, &N::notifyCycle, &N::setNotifyCycle));
        break;
    case AppContextID::work:
        switches.append(settingSwitch("notifyWorkShift", "Смены", n, &N::notifyWorkShift, &N::setNotifyWorkShift));
        break;
    case AppContextID::mood:
        switches.append(settingSwitch("notifyMood", "Напоминание о настроении", n, &N::notifyMood, &N::setNotifyMood));
        break;
    case AppContextID::intimate:
        switches.append(settingSwitch("notifyIntimate", "Интим", n, &N::notifyIntimate, &N::setNotifyIntimate));
        break;
    case AppContextID::milestones:
        switches.append(settingSwitch("notifyMilestones", "Важные даты", n, &N::notifyMilestones, &N::setNotifyMilestones));
        break;
    }
    return switches;
}

} // namespace

// Starts on finance with a default environment, as an object created from QML has no arguments to
// pass; the screen then picks its calendar through the context property.
ContextCalendarSettingsViewModel::ContextCalendarSettingsViewModel(QObject *parent)
    : ContextCalendarSettingsViewModel(ScreenEnvironment {}, AppContextID::finance, nullptr, nullptr, parent)
{
}

ContextCalendarSettingsViewModel::ContextCalendarSettingsViewModel(const ScreenEnvironment &env, QObject *parent)
    : ContextCalendarSettingsViewModel(env, AppContextID::finance, nullptr, nullptr, parent)
{
}

ContextCalendarSettingsViewModel::ContextCalendarSettingsViewModel(const ScreenEnvironment &env, AppContextID context,
                                                                   NotificationService *service,
                                                                   NotificationCenter *center, QObject *parent)
    : StoreViewModel(env, {}, parent), m_context(context),
      m_rescheduler(new ReminderRescheduler(service, center, this))
{
    // The references taken here end up in the switch lists, which read and write these settings
    // objects directly. No value is copied into this view model.
    AppSettingsStore &s = m_env.settingsStore();
    FinanceSettings &f = s.finance();
    NotificationSettings &n = s.notifications();
    using F = FinanceSettings;
    using N = NotificationSettings;
    m_money = new SettingSwitchList(
        { settingSwitch("roundMoney", "Округлять суммы", f, &F::roundMoney, &F::setRoundMoney),
          settingSwitch("confirmShoppingCheck", "Подтверждать покупку", f, &F::confirmShoppingCheck, &F::setConfirmShoppingCheck) },
        this);
    m_shopping = new SettingSwitchList(
        { settingSwitch("hidePurchasedItems", "Скрывать купленное", f, &F::hidePurchasedItems, &F::setHidePurchasedItems) }, this);
    m_financeNotify = new SettingSwitchList(
        { settingSwitch("notifyPayments", "Обязательные платежи", n, &N::notifyPayments, &N::setNotifyPayments),
          settingSwitch("notifyInstallments", "Рассрочки", n, &N::notifyInstallments, &N::setNotifyInstallments),
          settingSwitch("notifyIncome", "Ожидаемые доходы", n, &N::notifyIncome, &N::setNotifyIncome) },
        this);
    // Creates m_notify, which is still null at this point. It has to come before the signals are
    // connected and before attach, because recompute dereferences all four lists.
    rebuildNotifySwitches();

    // Besides the switch values this covers what shapes the screen: the accent affects the tint,
    // and workVacations decides whether the "vacations" section exists.
    s.connectChanges(this, &ContextCalendarSettingsViewModel::recompute, &LookSettings::contextColorHexChanged,
                     &LookSettings::accentPresetChanged, &NotificationSettings::contextNotifyEnabledChanged,
                     &NotificationSettings::notifyNotesChanged, &NotificationSettings::notifyCycleChanged,
                     &NotificationSettings::notifyWorkShiftChanged, &NotificationSettings::notifyMoodChanged,
                     &NotificationSettings::notifyIntimateChanged, &NotificationSettings::notifyMilestonesChanged,
                     &NotificationSettings::notifyPaymentsChanged, &NotificationSettings::notifyInstallmentsChanged,
                     &NotificationSettings::notifyIncomeChanged, &MoodSettings::moodReminderHourChanged,
                     &FinanceSettings::roundMoneyChanged, &FinanceSettings::confirmShoppingCheckChanged,
                     &FinanceSettings::hidePurchasedItemsChanged, &WorkSettings::workVacationsChanged);
    attach();
}

void ContextCalendarSettingsViewModel::setContextRaw(const QString &raw)
{
    // Text that names no context, or the context already shown, is ignored without a signal, so
    // the switch list is not rebuilt needlessly.
    const std::optional<AppContextID> context = appContextFromRaw(raw);
    if (!context || *context == m_context)
        return;
    m_context = *context;
    // The new list must be in place before recompute runs, so that the refresh gives its rows the
    // tint of the new calendar.
    rebuildNotifySwitches();
    recompute();
}

void ContextCalendarSettingsViewModel::rebuildNotifySwitches()
{
    // The order matters: the new list is stored and announced while the old one still exists, so
    // bindings can move over before their model disappears. deleteLater then postpones the
    // deletion to the event loop, which also covers a call made from within the old list's own
    // signal. In the constructor there is no old list to delete.
    SettingSwitchList *old = m_notify;
    m_notify = new SettingSwitchList(notifySwitchesOf(m_env.settingsStore(), m_context), this);
    emit notifySwitchesChanged();
    if (old)
        old->deleteLater();
}

QColor ContextCalendarSettingsViewModel::tint() const
{
    return settingsrows::contextColor(m_env.settingsStore().look(), m_context);
}

QString ContextCalendarSettingsViewModel::colorHex() const
{
    return m_env.settingsStore().look().contextColorHex(m_context);
}

// Builds the section ids from the context: colour and notifications come first, tabs last, and the
// context's own sections in between. Finance gives color, notifications, money, shopping,
// financeNotifications, tabs; mood has no section of its own and gives color, notifications, tabs.
QStringList ContextCalendarSettingsViewModel::currentSections() const
{
    QStringList ids { QStringLiteral("color"), QStringLiteral("notifications") };
    switch (m_context) {
    case AppContextID::finance:
        ids << QStringLiteral("money") << QStringLiteral("shopping") << QStringLiteral("financeNotifications");
        break;
    case AppContextID::cycle: ids << QStringLiteral("cycle") << QStringLiteral("contraception"); break;
    case AppContextID::work:
        ids << QStringLiteral("jobs");
        // An empty vacation list drops the section altogether. Adding the first vacation brings it
        // back through workVacationsChanged and recompute.
        if (!m_env.settingsStore().work().workVacations().isEmpty())
            ids << QStringLiteral("vacations");
        break;
    case AppContextID::lunar: ids << QStringLiteral("zodiac"); break;
    case AppContextID::notes: ids << QStringLiteral("holidays"); break;
    case AppContextID::milestones: ids << QStringLiteral("milestoneReminders"); break;
    case AppContextID::intimate: ids << QStringLiteral("intimateTypes"); break;
    case AppContextID::mood: break;
    }
    ids << QStringLiteral("tabs");
    return ids;
}

QString ContextCalendarSettingsViewModel::headerOf(const QString &section) const
{
    // Built once, on the first call. The ids must match those from currentSections; "tabs" has no
    // entry, so value() returns an empty string for it, as for an unknown id.
    static const QHash<QString, QString> headers {
        { QStringLiteral("color"), QStringLiteral("Цвет календаря") },
        { QStringLiteral("notifications"), QStringLiteral("Уведомления") },
        { QStringLiteral("money"), QStringLiteral("Деньги") },
        { QStringLiteral("shopping"), QStringLiteral("Покупки") },
        { QStringLiteral("financeNotifications"), QStringLiteral("Уведомления") },
        { QStringLiteral("cycle"), QStringLiteral("Цикл") },
        { QStringLiteral("contraception"), QStringLiteral("Контрацепция") },
        { QStringLiteral("jobs"), QStringLiteral("Работы") },
        { QStringLiteral("vacations"), QStringLiteral("Отпуска") },
        { QStringLiteral("zodiac"), QStringLiteral("Знак зодиака") },
        { QStringLiteral("holidays"), QStringLiteral("Праздники") },
        { QStringLiteral("milestoneReminders"), QStringLiteral("Уведомления по умолчанию") },
        { QStringLiteral("intimateTypes"), QStringLiteral("Типы интима") },
    };
    return headers.value(section);
}

int ContextCalendarSettingsViewModel::moodHour() const
{
    return m_env.settingsStore().mood().moodReminderHour();
}

// Ids other than the three finance ones fall through to m_notify, including "notifications" and
// unknown ids, so a reference is returned in every case.
SettingSwitchList &ContextCalendarSettingsViewModel::switchList(const QString &section) const
{
    if (section == QStringLiteral("money"))
        return *m_money;
    if (section == QStringLiteral("shopping"))
        return *m_shopping;
    if (section == QStringLiteral("financeNotifications"))
        return *m_financeNotify;
    return *m_notify;
}

// Refreshes all four lists, even those whose sections are not shown, since the lists are shared by
// every context and must be current when finance is opened. changed() is emitted each time,
// sectionsChanged() only on a real difference.
void ContextCalendarSettingsViewModel::recompute()
{
    const QColor t = tint();
    for (SettingSwitchList *list : { m_notify, m_money, m_shopping, m_financeNotify })
        list->refresh(t);
    // The screen rebuilds its sections on this signal: only when they differ.
    if (const QStringList sections = currentSections(); sections != m_sections) {
        // Stored before the signal, because a slot that reads sections() gets m_sections.
        m_sections = sections;
        emit sectionsChanged();
    }
    emit changed();
}

void ContextCalendarSettingsViewModel::setColorHex(const QString &hex)
{
    // Nothing is refreshed here directly; the screen follows through the contextColorHexChanged
    // connection.
    m_env.settingsStore().look().setContextColorHex(hex, m_context);
}

void ContextCalendarSettingsViewModel::setSwitch(const QString &key, bool on)
{
    // The lists are tried in turn, and || stops at the first one whose set() returns true. Keys
    // must therefore be unique across all four lists. A hit in these two counts as a reminder
    // change and reschedules; money and shopping switches are tried afterwards and leave the
    // reminders alone.
    const bool reminder = m_notify->set(key, on) || m_financeNotify->set(key, on);
    if (reminder) {
        m_rescheduler->reschedule(m_env.store);
        return;
    }
    if (!m_money->set(key, on))
        m_shopping->set(key, on);
}

void ContextCalendarSettingsViewModel::setMoodHour(int hour)
{
    // An hour outside 0 to 23 is dropped without storing or rescheduling, so the previous hour
    // stays.
    if (hour < 0 || hour > 23)
        return;
    m_env.settingsStore().mood().setMoodReminderHour(hour);
    m_rescheduler->reschedule(m_env.store);
}

} // namespace tarvelo
