#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

namespace tarvelo {

/// The local data of one account on its way to the server, kept so that no quit, pull or
/// conflict can lose it: one owner-only JSON file per user id in the app's data folder. Copies
/// kept for the user are SyncCopies'.
struct SyncRecovery {
    /// Local data not yet accepted by the server (snapshot bytes).
    std::optional<QByteArray> unpushed;
    /// The store does not hold `unpushed` (putting it back failed): it goes back first.
    bool unrestored = false;

    friend bool operator==(const SyncRecovery &, const SyncRecovery &) = default;
};

class SyncRecoveryFile {
public:
    /// The largest snapshot read anywhere, in the few bytes of the file around it.
    [[nodiscard]] static qint64 maxFileBytes();

    explicit SyncRecoveryFile(QString folder) : m_folder(std::move(folder)) {}

    /// "tarvelo-sync-recovery-<user id>.json"; the id is percent-encoded, so it stays one name.
    [[nodiscard]] QString path(const QString &userId) const;
    /// Whether anything is at path(userId): only looked at, never opened or read.
    [[nodiscard]] bool exists(const QString &userId) const;
    /// The kept data; empty when there is no file or it cannot be read. One that cannot be
    /// read (damaged, over maxFileBytes(), or not a file: a fifo is never opened) is moved
    /// aside as "<file>.unreadable-<stamp>" first, so no later write replaces it. The file may
    /// be as large as a snapshot: any thread may read it, and the window's had better not.
    [[nodiscard]] SyncRecovery read(const QString &userId) const;
    /// Writes the file atomically, mode 0600 in a 0700 folder; false when it could not be
    /// written completely (the previous file stays). An empty recovery removes the file.
    [[nodiscard]] bool write(const QString &userId, const SyncRecovery &recovery) const;

    /// Called as each read() of a file that is there begins, on the reading thread (tests).
    static void setReadObserverForTesting(std::function<void()> observer);
    /// Called as each write() of data begins, on the writing thread (tests).
    static void setWriteObserverForTesting(std::function<void()> observer);

private:
    QString m_folder;
};

/// Writes `bytes` to `path` atomically as a 0600 file, making `folder` (0700) first; false when
/// it could not be written completely (the previous file stays).
bool writePrivateFile(const QString &folder, const QString &path, const QByteArray &bytes);
/// The same for a file made of `pieces`, written one after the other, never joined.
bool writePrivateFile(const QString &folder, const QString &path, const QByteArrayList &pieces);
/// The same for a file whose bytes `pieces` hands to `put` one piece after the other as it makes
/// them; false also when `pieces` returns false (`put` returns false once a piece could not be
/// written).
using PieceWrite = std::function<bool(QByteArrayView piece)>;
bool writePrivateFile(const QString &folder, const QString &path, const std::function<bool(const PieceWrite &put)> &pieces);

/// Removes a sync file, which may be as large as a snapshot: the system drops its pages from
/// its cache on another thread, where the file's last reference goes. False when it stays.
bool removeSyncFile(const QString &path);

} // namespace tarvelo
