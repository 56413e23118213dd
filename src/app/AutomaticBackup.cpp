/*
 * Binds the backup file writer to the system clock and to a callback that stores the reported date
 * in the account settings.
 */
#include "app/AutomaticBackup.h"

#include "backup/BackupFile.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Clock.h"

namespace tarvelo {

LaunchTask::BackupWriter automaticBackupWriter(AppSettingsStore &settings)
{
    // Captured by reference: settings must outlive the returned writer.
    return [&settings](ModelContext &context) {
        BackupFile::writeBackupFile(context, Clock::system(),
                                       [&settings](const QDateTime &at) { settings.account().setLastBackupDate(at); });
    };
}

} // namespace tarvelo
