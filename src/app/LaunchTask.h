#pragma once

#include <functional>

namespace tarvelo {

class AccountService;
class AppSettingsStore;
class ModelContext;
class NetworkMonitor;

/// What the root view starts each time it comes on screen: a household pull for a signed-in
/// account, else the automatic backup file when it is switched on. Offline, nothing.
class LaunchTask {
public:
    /// Writes the backup file of the whole store; throws when it cannot.
    using BackupWriter = std::function<void(ModelContext &)>;
    /// Which branch a run took.
    enum class Outcome { nothing, pull, backup };

    LaunchTask(NetworkMonitor &network, AccountService &account, AppSettingsStore &settings,
               BackupWriter writeBackup);

    /// Runs once. The pull ends later and any error of it or of the backup is dropped: the
    /// account service keeps its own status.
    Outcome run(ModelContext &context) const;

private:
    NetworkMonitor &m_network;
    AccountService &m_account;
    AppSettingsStore &m_settings;
    BackupWriter m_writeBackup;
};

} // namespace tarvelo
