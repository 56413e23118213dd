#include "backup/BackupService.h"

#include "model/settings/AppSettingsStore.h"
#include "backup/BackupFileError.h"
#include "platform/Clock.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace tarvelo {

QString BackupService::amountText(const Decimal &amount)
{
    return amount.rounded(10, Decimal::Rounding::HalfEven).toString();
}

Decimal BackupService::parseAmount(const QString &text)
{
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    return Decimal::parse(plain).value_or(Decimal());
}

QByteArray BackupService::makeSnapshotData(const ModelContext &context, const Clock &clock)
{
    return encodeSnapshot(makeSnapshot(context, clock));
}

QString BackupService::writeBackupFile(const ModelContext &context, const Clock &clock, AppSettingsStore &settings,
                                       const QString &folder)
{
    const QByteArray bytes = makeSnapshotData(context, clock);
    const QString documents = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                               : folder;
    if (documents.isEmpty() || !QDir().mkpath(documents))
        throw BackupFileError(QStringLiteral("No documents folder to write the backup to"));
    const QString path = QDir(documents).filePath(backupFileName());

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

    settings.setLastBackupDate(clock.now());
    return path;
}

void BackupService::replaceAllData(ModelContext &context, const Snapshot &snapshot, const Clock &clock)
{
    context.replaceAll(makeRecords(snapshot, clock));
}

void BackupService::restore(const QByteArray &bytes, ModelContext &context, const Clock &clock)
{
    const Snapshot snapshot = decodeSnapshot(bytes, clock);
    replaceAllData(context, snapshot, clock);
}

} // namespace tarvelo
