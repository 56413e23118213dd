/*
 * Carries out the steps that go beyond a plain assignment: the side effect of the main switch and
 * access to single entries of the context map.
 */
#include "model/settings/NotificationSettings.h"

#include "model/settings/AppNotificationRemover.h"

namespace tarvelo {

void NotificationSettings::finishLoading()
{
    // A map that was absent stays absent, since a missing entry already reads as on.
    if (m_contextNotifyEnabled.wasStored() && m_contextNotifyEnabled.mayWriteAtStart())
        m_contextNotifyEnabled.write();
}

void NotificationSettings::setNotificationsEnabled(const bool &value)
{
    // Observers of the change signal run here, before the reminders are removed.
    m_notificationsEnabled.assign(value);
    // Every assignment of false clears the pending reminders, also one that changes nothing.
    if (!notificationsEnabled() && m_remover)
        m_remover->removeAllAppNotifications();
}

bool NotificationSettings::isContextNotifyEnabled(AppContextID context) const
{
    return contextNotifyEnabled().value(rawValue(context), true);
}

void NotificationSettings::setContextNotifyEnabled(bool enabled, AppContextID context)
{
    m_contextNotifyEnabled.change([&](FlagMap &map) { map.insert(rawValue(context), enabled); });
}

} // namespace tarvelo
