#include "app/LaunchTask.h"

#include "account/AccountService.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/network/NetworkMonitor.h"

#include <exception>

namespace tarvelo {

LaunchTask::LaunchTask(NetworkMonitor &network, AccountService &account, AppSettingsStore &settings,
                       BackupWriter writeBackup)
    : m_network(network), m_account(account), m_settings(settings), m_writeBackup(std::move(writeBackup))
{
}

LaunchTask::Outcome LaunchTask::run(ModelContext &context) const
{
    if (!m_network.isOnline())
        return Outcome::nothing;
    // A signed-in account takes precedence over the local backup file.
    if (m_account.isSignedIn()) {
        m_account.pullSnapshot(context, true, [](const std::optional<QString> &) {});
        return Outcome::pull;
    }
    if (!m_settings.account().cloudSyncEnabled() || !m_writeBackup)
        return Outcome::nothing;
    try {
        m_writeBackup(context);
    } catch (const std::exception &) {
        // A failed automatic backup keeps the previous file; the user is not interrupted.
    }
    return Outcome::backup;
}

} // namespace tarvelo
