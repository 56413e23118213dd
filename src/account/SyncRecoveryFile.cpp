#include "account/SyncRecoveryFile.h"

#include "account/AccountLogging.h"
#include "backup/SnapshotFormat.h"
#include "platform/OwnerOnly.h"
#include "platform/SmallFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>

namespace tarvelo {

namespace {

const QString unpushedKey = QStringLiteral("unpushed");
const QString unrestoredKey = QStringLiteral("unrestored");

std::optional<QByteArray> snapshotMember(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

/// Snapshot bytes as an object of the file; false when they are not one.
bool putSnapshot(QJsonObject &object, const QString &key, const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return true;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject())
        return false;
    object.insert(key, document.object());
    return true;
}

QMutex observerMutex;
std::function<void()> readObserver;

void observeRead()
{
    std::function<void()> observer;
    {
        const QMutexLocker lock(&observerMutex);
        observer = readObserver;
    }
    if (observer)
        observer();
}

} // namespace

void SyncRecoveryFile::setReadObserverForTesting(std::function<void()> observer)
{
    const QMutexLocker lock(&observerMutex);
    readObserver = std::move(observer);
}

qint64 SyncRecoveryFile::maxFileBytes()
{
    return SnapshotFormat::maxSnapshotBytes + (qint64(1) << 20);
}

QString SyncRecoveryFile::path(const QString &userId) const
{
    const QString name = QString::fromLatin1(userId.toUtf8().toPercentEncoding());
    return QDir(m_folder).filePath(QStringLiteral("tarvelo-sync-recovery-%1.json").arg(name));
}

bool SyncRecoveryFile::exists(const QString &userId) const
{
    return SmallFile::look(path(userId), maxFileBytes()).status != SmallFile::Read::Status::Missing;
}

SyncRecovery SyncRecoveryFile::read(const QString &userId) const
{
    SyncRecovery recovery;
    const QString target = path(userId);
    if (!exists(userId))
        return recovery;
    observeRead();
    const SmallFile::Read file = SmallFile::read(target, maxFileBytes());
    if (file.status == SmallFile::Read::Status::Missing)
        return recovery;
    const QJsonDocument document = file.whole() ? QJsonDocument::fromJson(file.bytes) : QJsonDocument();
    if (!document.isObject()) {
        // The next write would replace or remove it: whatever local data it still holds is
        // moved out of the way first.
        const QString problem = file.whole() ? QStringLiteral("not a JSON object") : file.problem;
        QString error;
        const std::optional<QString> aside = SmallFile::keepAside(target, &error);
        qCWarning(lcAccount).noquote()
            << (aside ? QStringLiteral("The sync recovery file %1 cannot be read (%2): kept as %3").arg(target, problem, *aside)
                      : QStringLiteral("The sync recovery file %1 cannot be read (%2) nor moved aside (%3)")
                            .arg(target, problem, error));
        return recovery;
    }
    const QJsonObject object = document.object();
    recovery.unpushed = snapshotMember(object, unpushedKey);
    recovery.unrestored = recovery.unpushed && object.value(unrestoredKey).toBool();
    return recovery;
}

bool SyncRecoveryFile::write(const QString &userId, const SyncRecovery &recovery) const
{
    const QString target = path(userId);
    if (recovery == SyncRecovery {}) {
        if (QFile::exists(target) && !QFile::remove(target)) {
            qCWarning(lcAccount) << "the sync recovery file could not be removed";
            return false;
        }
        return true;
    }
    QJsonObject object;
    if (!putSnapshot(object, unpushedKey, recovery.unpushed)) {
        qCWarning(lcAccount) << "a snapshot kept for recovery is not a JSON object";
        return false;
    }
    object.insert(unrestoredKey, recovery.unrestored);
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);

    return writePrivateFile(m_folder, target, bytes);
}

bool writePrivateFile(const QString &folder, const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!OwnerOnly::makeFolder(folder, &error) || !SmallFile::clearForWriting(path, lcAccount(), &error)) {
        qCWarning(lcAccount) << "a sync file cannot be written there:" << error;
        return false;
    }
    QSaveFile file(path);
    // Unbuffered, so a short write shows in write()'s count instead of a truncated commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qCWarning(lcAccount) << "a sync file could not be opened:" << file.errorString();
        return false;
    }
    if (!file.setPermissions(OwnerOnly::filePermissions) || file.write(bytes) != bytes.size()) {
        qCWarning(lcAccount) << "a sync file could not be written:" << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qCWarning(lcAccount) << "a sync file could not be committed:" << file.errorString();
        return false;
    }
    return true;
}

} // namespace tarvelo
