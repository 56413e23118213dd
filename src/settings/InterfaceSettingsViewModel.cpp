/*
 * Offers two groups of on/off settings gathered from the look, finance and account settings, and
 * puts the user's orders of contexts, tabs and plan sections back to their defaults. Each switch
 * is bound to its getter and setter when the lists are built. A change of any of these settings,
 * or of the accent, runs recompute(), which refreshes both lists; the resets write to the settings
 * and update no rows here.
 */
#include "settings/InterfaceSettingsViewModel.h"

#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/LookSettings.h"

namespace tarvelo {

namespace {

// Each entry ties a key to the getter and setter of one settings section. Keys must be unique
// across this list and the behaviour list, because setSwitch() gets the key without its group.
QList<SettingSwitch> displaySwitchesOf(AppSettingsStore &s)
{
    using L = LookSettings;
    using F = FinanceSettings;
    return {
        settingSwitch("compactTabBar", "Компактные подписи", s.look(), &L::compactTabBar, &L::setCompactTabBar),
        settingSwitch("showWeekPulse", "Пульс недели в Обзоре", s.finance(), &F::showWeekPulse, &F::setShowWeekPulse),
        settingSwitch("pulseIncludeInstallments", "Рассрочка в Пульсе", s.finance(), &F::pulseIncludeInstallments,
                      &F::setPulseIncludeInstallments),
        settingSwitch("showOverviewForecast", "Прогноз в Обзоре", s.finance(), &F::showOverviewForecast,
                      &F::setShowOverviewForecast),
    };
}

QList<SettingSwitch> behaviourSwitchesOf(AppSettingsStore &s)
{
    using L = LookSettings;
    using A = AccountSettings;
    return {
        settingSwitch("hapticsEnabled", "Вибрация", s.look(), &L::hapticsEnabled, &L::setHapticsEnabled),
        settingSwitch("cloudSyncEnabled", "Автобэкап", s.account(), &A::cloudSyncEnabled, &A::setCloudSyncEnabled),
        settingSwitch("weekStartsOnMonday", "Неделя с понедельника", s.look(), &L::weekStartsOnMonday,
                      &L::setWeekStartsOnMonday),
    };
}

} // namespace

InterfaceSettingsViewModel::InterfaceSettingsViewModel(QObject *parent)
    : InterfaceSettingsViewModel(AppSettingsStore::shared(), parent)
{
}

InterfaceSettingsViewModel::InterfaceSettingsViewModel(AppSettingsStore &settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_display(new SettingSwitchList(displaySwitchesOf(settings), this)),
      m_behaviour(new SettingSwitchList(behaviourSwitchesOf(settings), this))
{
    // There is one signal for each switch of the two lists, plus the accent for their tint. A
    // switch added to a list needs its signal here, or its row goes stale when the setting changes
    // elsewhere.
    m_settings.connectChanges(this, &InterfaceSettingsViewModel::recompute, &LookSettings::compactTabBarChanged,
                              &FinanceSettings::showWeekPulseChanged, &FinanceSettings::pulseIncludeInstallmentsChanged,
                              &FinanceSettings::showOverviewForecastChanged, &LookSettings::hapticsEnabledChanged,
                              &AccountSettings::cloudSyncEnabledChanged, &LookSettings::weekStartsOnMondayChanged,
                              &LookSettings::accentPresetChanged);
    recompute();
}

// Nothing is emitted here: the model's properties are constant pointers, so updates reach the
// screen through the row models themselves.
void InterfaceSettingsViewModel::recompute()
{
    const QColor tint = m_settings.look().accentColor();
    m_display->refresh(tint);
    m_behaviour->refresh(tint);
}

void InterfaceSettingsViewModel::setSwitch(const QString &key, bool on)
{
    // The behaviour list is asked only when the display list returns false, so "hapticsEnabled" is
    // offered to the display list first and then passed on.
    if (!m_display->set(key, on))
        m_behaviour->set(key, on);
}

void InterfaceSettingsViewModel::resetContextOrder()
{
    // The stored order is replaced by the complete list of contexts, not merged with it.
    m_settings.look().setContextOrder({ allAppContexts.begin(), allAppContexts.end() });
}

void InterfaceSettingsViewModel::resetTabOrder()
{
    LookSettings &look = m_settings.look();
    // The active context is both the source of the default order and the target of the write; the
    // two must name the same context, or one would get another's tabs.
    look.setTabOrder(defaultTabOrder(look.activeContextID()), look.activeContextID());
}

void InterfaceSettingsViewModel::resetAllTabOrders()
{
    m_settings.look().resetAllTabOrders();
}

void InterfaceSettingsViewModel::resetPlanOrder()
{
    m_settings.finance().setPlanSectionOrder({ allPlanSections.begin(), allPlanSections.end() });
}

} // namespace tarvelo
