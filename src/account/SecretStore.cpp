/*
 * Names the keys tokens are stored under and picks the store that holds them. The choice is made
 * once per makeSecretStore() call and nothing is moved between the two stores.
 */
#include "account/SecretStore.h"

#include "account/AccountLogging.h"
#include "account/FileSecretStore.h"
#include "account/KeychainSecretStore.h"

#include <QDir>
#include <QStandardPaths>

namespace tarvelo {

QString SecretStore::sessionTokenKey()
{
    return QStringLiteral("veltSessionToken");
}

QString SecretStore::accountTokenKey(const QString &accountID)
{
    return QStringLiteral("veltAccountToken/") + accountID;
}

std::unique_ptr<SecretStore> makeSecretStore()
{
    // Blocks the caller while the probe read runs, by default for up to five seconds.
    if (KeychainSecretStore::available()) {
        qCInfo(lcAccount) << "session tokens kept in the desktop keyring";
        return std::make_unique<KeychainSecretStore>(QStringLiteral("Tarvelo"));
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    qCInfo(lcAccount) << "no keyring answers; session tokens kept in an owner-only file";
    return std::make_unique<FileSecretStore>(QDir(folder).filePath(QStringLiteral("tarvelo-secrets.json")));
}

} // namespace tarvelo
