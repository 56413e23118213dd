#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace tarvelo {
class Clock;
class ModelContext;
}

/// The automatic backup file in the user's documents folder.
namespace tarvelo::BackupFile {

inline QString backupFileName()
{
    return QStringLiteral("tarvelo-backup.json");
}

/// Writes "tarvelo-backup.json" atomically, readable by the owner only, into `folder` (empty:
/// the user's documents folder), then hands the time to `recordBackupDate` (the caller stores
/// it as the last-backup date).
/// Returns the file's path. Throws BackupFileError; a failed write keeps the previous file and date.
QString writeBackupFile(const ModelContext &context, const Clock &clock,
                        const std::function<void(const QDateTime &)> &recordBackupDate, const QString &folder = {});

} // namespace tarvelo::BackupFile
