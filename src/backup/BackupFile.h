#pragma once

#include <QString>

namespace tarvelo {
class AppSettingsStore;
class Clock;
class ModelContext;
}

/// The automatic backup file in the user's documents folder.
namespace tarvelo::BackupService {

inline QString backupFileName()
{
    return QStringLiteral("tarvelo-backup.json");
}

/// Writes "tarvelo-backup.json" atomically, readable by the owner only, into `folder` (empty:
/// the user's documents folder), then stores the time in the settings' last-backup date.
/// Returns the file's path. Throws BackupFileError; a failed write keeps the previous file and date.
QString writeBackupFile(const ModelContext &context, const Clock &clock, AppSettingsStore &settings,
                        const QString &folder = {});

} // namespace tarvelo::BackupService
