#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarvelo {

/// What the sync keeps of one account's local data so that no pull, conflict or account
/// switch can lose it: one owner-only JSON file per user id in the app's data folder.
struct SyncRecovery {
    /// Local data not yet accepted by the server (snapshot bytes).
    std::optional<QByteArray> unpushed;
    /// The store does not hold `unpushed` (putting it back failed): it goes back first.
    bool unrestored = false;
    /// The local data, pending changes included, of this account when another one was
    /// signed in (snapshot bytes). Kept here for the user; never pushed on its own.
    std::optional<QByteArray> parked;
    /// The store's content just before the last pull replaced it (snapshot bytes).
    std::optional<QByteArray> replaced;

    friend bool operator==(const SyncRecovery &, const SyncRecovery &) = default;
};

class SyncRecoveryFile {
public:
    explicit SyncRecoveryFile(QString folder) : m_folder(std::move(folder)) {}

    /// "tarvelo-sync-recovery-<user id>.json"; the id is percent-encoded, so it stays one name.
    [[nodiscard]] QString path(const QString &userId) const;
    /// The kept data; empty when there is no file or it cannot be read.
    [[nodiscard]] SyncRecovery read(const QString &userId) const;
    /// Writes the file atomically, mode 0600 in a 0700 folder; false when it could not be
    /// written completely (the previous file stays). An empty recovery removes the file.
    [[nodiscard]] bool write(const QString &userId, const SyncRecovery &recovery) const;

private:
    QString m_folder;
};

} // namespace tarvelo
