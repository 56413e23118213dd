#include "app/AutomaticBackup.h"

namespace tarvelo {

LaunchTask::BackupWriter automaticBackupWriter(AppSettingsStore &)
{
    return {};
}

} // namespace tarvelo
