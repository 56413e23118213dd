#pragma once

#include "account/SecretStore.h"

#include <QThread>

#include <chrono>

namespace tarvelo {

/// Secrets in the desktop's keyring (the Secret Service, through QtKeychain). The keyring is
/// asked from a thread of its own and waited for, so no caller sees a nested event loop.
class KeychainSecretStore final : public SecretStore {
public:
    /// Entries go under the keyring service name `service`.
    explicit KeychainSecretStore(QString service);
    ~KeychainSecretStore() override;

    /// Whether a Secret Service answers on the session bus: a probe read comes back found or
    /// not found within `wait`.
    [[nodiscard]] static bool available(std::chrono::milliseconds wait = std::chrono::seconds(5));

    [[nodiscard]] std::optional<QString> read(const QString &key) override;
    bool write(const QString &key, const QString &secret) override;
    bool remove(const QString &key) override;

private:
    QString m_service;
    QThread m_thread;
    QObject *m_worker = nullptr;
};

} // namespace tarvelo
