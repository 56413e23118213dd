#include "account/SyncRecoveryFile.h"

#include "account/AccountLogging.h"
#include "account/SyncSnapshotText.h"
#include "backup/SnapshotFormat.h"
#include "platform/OwnerOnly.h"
#include "platform/SmallFile.h"
#include "platform/TestObserver.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThreadPool>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace tarvelo {

namespace {

constexpr QByteArrayView unpushedKey = "unpushed";
constexpr QByteArrayView unrestoredKey = "unrestored";

TestObserver reads;
TestObserver writes;

} // namespace

void SyncRecoveryFile::setReadObserverForTesting(std::function<void()> observer)
{
    reads.set(std::move(observer));
}

void SyncRecoveryFile::setWriteObserverForTesting(std::function<void()> observer)
{
    writes.set(std::move(observer));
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
    reads.notify();
    SmallFile::Read file = SmallFile::read(target, maxFileBytes());
    if (file.status == SmallFile::Read::Status::Missing)
        return recovery;
    // The snapshot stays where it stands in the file's bytes: found, not parsed into anything.
    std::optional<std::pair<qsizetype, qsizetype>> unpushed;
    bool unrestored = false;
    const bool read = file.whole()
        && SyncSnapshotText::walk(file.bytes, [&](QByteArrayView key, QByteArrayView value) {
               if (key == unpushedKey)
                   unpushed = value.startsWith('{') ? std::optional(std::pair(value.data() - file.bytes.constData(), value.size()))
                                                    : std::nullopt;
               else if (key == unrestoredKey)
                   unrestored = value == "true";
           });
    if (!read) {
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
    if (unpushed) {
        // Cut down in place: a snapshot as large as the file costs no second copy.
        recovery.unpushed = SyncSnapshotText::cutOut(std::move(file.bytes), unpushed->first, unpushed->second);
        recovery.unrestored = unrestored;
    }
    return recovery;
}

bool SyncRecoveryFile::write(const QString &userId, const SyncRecovery &recovery) const
{
    const QString target = path(userId);
    if (recovery == SyncRecovery {}) {
        if (QFile::exists(target) && !removeSyncFile(target)) {
            qCWarning(lcAccount) << "the sync recovery file could not be removed";
            return false;
        }
        return true;
    }
    writes.notify();
    // The snapshot's bytes as they stand, never parsed: the file is the object around them.
    if (recovery.unpushed && !recovery.unpushed->startsWith('{')) {
        qCWarning(lcAccount) << "a snapshot kept for recovery is not a JSON object";
        return false;
    }
    const QByteArrayView flag = recovery.unrestored ? QByteArrayView("true") : QByteArrayView("false");
    // Written in pieces, the snapshot's own bytes among them: a second copy of them joined
    // with the rest would be one more snapshot's worth held while the file is written.
    QByteArrayList pieces { QByteArrayLiteral("{") };
    if (recovery.unpushed)
        pieces << '"' + unpushedKey.toByteArray() + "\":" << *recovery.unpushed << QByteArrayLiteral(",");
    pieces << '"' + unrestoredKey.toByteArray() + "\":" + flag.toByteArray() + '}';
    return writePrivateFile(m_folder, target, pieces);
}

bool removeSyncFile(const QString &path)
{
    const int held = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    const bool removed = QFile::remove(path);
    if (held >= 0)
        QThreadPool::globalInstance()->start([held] { ::close(held); });
    return removed;
}

bool writePrivateFile(const QString &folder, const QString &path, const QByteArray &bytes)
{
    return writePrivateFile(folder, path, QByteArrayList { bytes });
}

bool writePrivateFile(const QString &folder, const QString &path, const QByteArrayList &pieces)
{
    return writePrivateFile(folder, path, [&pieces](const PieceWrite &put) {
        return std::all_of(pieces.cbegin(), pieces.cend(), [&put](const QByteArray &piece) { return put(piece); });
    });
}

bool writePrivateFile(const QString &folder, const QString &path, const std::function<bool(const PieceWrite &put)> &pieces)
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
    bool failed = !file.setPermissions(OwnerOnly::filePermissions);
    const bool written = !failed && pieces([&file, &failed](QByteArrayView piece) {
        failed = file.write(piece.data(), piece.size()) != piece.size();
        return !failed;
    });
    if (!written) {
        // Else the bytes stopped coming: the work that made them was stopped.
        if (failed)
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
