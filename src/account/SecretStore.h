#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace tarvelo {

/// Where session tokens live, apart from the settings: the desktop's keyring when one
/// answers, else an owner-only file. Nothing read from it is ever logged.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    /// The secret stored under `key`; none when there is none or it cannot be read.
    [[nodiscard]] virtual std::optional<QString> read(const QString &key) = 0;
    /// Stores `secret` under `key`; false when it could not be stored.
    virtual bool write(const QString &key, const QString &secret) = 0;
    /// Deletes the secret under `key`; true when none is stored afterwards.
    virtual bool remove(const QString &key) = 0;

    /// The key of the signed-in session's token.
    [[nodiscard]] static QString sessionTokenKey();
    /// The key of a saved account's token.
    [[nodiscard]] static QString accountTokenKey(const QString &accountID);
};

/// The store the app runs with: the keyring when a Secret Service answers on the session bus,
/// else the file "tarvelo-secrets.json" in the application's data folder.
[[nodiscard]] std::unique_ptr<SecretStore> makeSecretStore();

} // namespace tarvelo
