#pragma once

#include "account/SecretStore.h"

#include <QHash>

namespace tarvelo {

/// Secrets in one JSON file, owner-only (0600 in a 0700 folder), rewritten atomically on every
/// change; a change that cannot be written is not kept.
class FileSecretStore final : public SecretStore {
public:
    /// Reads the file, narrowing its rights to the owner's first unless it has another name
    /// too (a hard link's, whose rights are that name's as well); a missing or unreadable one,
    /// one far larger than any secrets file (SmallFile::maxBytes) or anything but a file (a
    /// fifo is never opened) starts empty, and the next write replaces it.
    explicit FileSecretStore(QString filePath);

    [[nodiscard]] std::optional<QString> read(const QString &key) override;
    bool write(const QString &key, const QString &secret) override;
    bool remove(const QString &key) override;

    [[nodiscard]] const QString &filePath() const { return m_path; }

private:
    bool save(const QHash<QString, QString> &secrets);

    QString m_path;
    QHash<QString, QString> m_secrets;
};

} // namespace tarvelo
