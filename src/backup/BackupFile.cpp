#include "backup/BackupFile.h"

#include "backup/BackupFileError.h"
#include "backup/SnapshotWriter.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/SmallFile.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace tarvelo::BackupFile {

using namespace SnapshotWriter;

QString writeBackupFile(const ModelContext &context, const Clock &clock,
                        const std::function<void(const QDateTime &)> &recordBackupDate, const QString &folder)
{
    const QByteArray bytes = makeSnapshotData(context, clock);
    const QString documents = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                               : folder;
    if (documents.isEmpty() || !QDir().mkpath(documents))
        throw BackupFileError(QStringLiteral("No documents folder to write the backup to"));
    const QString path = QDir(documents).filePath(backupFileName());
    if (QString error; !SmallFile::clearForWriting(path, lcBackup(), &error))
        throw BackupFileError(error);

    // The new content goes to a temporary file that then replaces the old one.
    QSaveFile file(path);
    // Unbuffered: a short write (disk full) shows in write()'s count; through the buffer it can
    // be lost and a truncated file committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw BackupFileError(file.errorString());
    // The snapshot holds the whole household's finances: readable by its owner only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        throw BackupFileError(error);
    }
    if (!file.commit())
        throw BackupFileError(file.errorString());

    if (recordBackupDate)
        recordBackupDate(clock.now());
    return path;
}

} // namespace tarvelo::BackupFile
