#include "app/AutomaticBackup.h"

#include "backup/BackupService.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Clock.h"

namespace tarvelo {

LaunchTask::BackupWriter automaticBackupWriter(AppSettingsStore &settings)
{
    return [&settings](ModelContext &context) {
        BackupService::writeBackupFile(context, Clock::system(),
                                       [&settings](const QDateTime &at) { settings.setLastBackupDate(at); });
    };
}

} // namespace tarvelo
