#pragma once

#include "app/LaunchTask.h"

namespace tarvelo {

class AppSettingsStore;

/// Writes the automatic backup file and records its date in the settings.
LaunchTask::BackupWriter automaticBackupWriter(AppSettingsStore &settings);

} // namespace tarvelo
