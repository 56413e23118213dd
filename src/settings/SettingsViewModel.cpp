/*
 * Presents the update service's announcement to the settings tab and starts a check when the tab
 * appears. The outcome is not returned to appeared(): it arrives through the service's change
 * signal, which is forwarded as changed() and makes the getters read again.
 */
#include "settings/SettingsViewModel.h"

#include "notifications/AppUpdateService.h"
#include "platform/network/InstallLink.h"

namespace tarvelo {

SettingsViewModel::SettingsViewModel(QObject *parent) : SettingsViewModel(AppUpdateService::shared(), parent) {}

SettingsViewModel::SettingsViewModel(AppUpdateService &updates, QObject *parent) : QObject(parent), m_updates(&updates)
{
    connect(m_updates, &AppUpdateService::availableUpdateChanged, this, &SettingsViewModel::changed);
}

bool SettingsViewModel::hasUpdate() const
{
    // The pointer turns null if the service is destroyed. The other getters and openUpdate() test
    // this first, and that is what allows them to dereference it.
    return m_updates && m_updates->hasUpdate();
}

QString SettingsViewModel::updateTitle() const
{
    if (!hasUpdate())
        return {};
    return QStringLiteral("Доступно обновление %1 (%2)").arg(m_updates->updateVersion()).arg(m_updates->updateBuild());
}

QString SettingsViewModel::releaseNotes() const
{
    return hasUpdate() ? m_updates->updateReleaseNotes() : QString();
}

void SettingsViewModel::appeared()
{
    if (m_updates)
        m_updates->check({});
}

void SettingsViewModel::openUpdate()
{
    if (hasUpdate())
        openInstallUrl(m_updates->updateInstallUrl());
}

} // namespace tarvelo
