#include "app/AutomaticBackup.h"

#include "app/settings/AppSettingsStore.h"
#include "backup/BackupService.h"
#include "platform/Clock.h"

namespace tarvelo {

LaunchTask::BackupWriter automaticBackupWriter(AppSettingsStore &settings)
{
    return [&settings](ModelContext &context) {
        BackupService::writeBackupFile(
            context, Clock::system(),
            { .recordBackupDate = [&settings](const QDateTime &when) { settings.setLastBackupDate(when); } });
    };
}

} // namespace tarvelo
