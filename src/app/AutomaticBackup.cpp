#include "app/AutomaticBackup.h"

#include "backup/BackupService.h"
#include "platform/Clock.h"

namespace tarvelo {

LaunchTask::BackupWriter automaticBackupWriter(AppSettingsStore &settings)
{
    return [&settings](ModelContext &context) { BackupService::writeBackupFile(context, Clock::system(), settings); };
}

} // namespace tarvelo
