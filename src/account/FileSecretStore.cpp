#include "account/FileSecretStore.h"

#include "account/AccountLogging.h"
#include "platform/OwnerOnly.h"
#include "platform/SmallFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace tarvelo {

FileSecretStore::FileSecretStore(QString filePath) : m_path(std::move(filePath))
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString problem;
    const std::optional<QByteArray> bytes = SmallFile::read(file, &problem);
    if (!bytes) {
        qCWarning(lcAccount).noquote() << QStringLiteral("the secrets file cannot be read (%1): starting without "
                                                         "stored sign-ins")
                                              .arg(problem);
        return;
    }
    const QJsonObject secrets = QJsonDocument::fromJson(*bytes).object();
    for (auto it = secrets.begin(); it != secrets.end(); ++it)
        if (it.value().isString())
            m_secrets.insert(it.key(), it.value().toString());
}

std::optional<QString> FileSecretStore::read(const QString &key)
{
    const auto it = m_secrets.constFind(key);
    if (it == m_secrets.cend())
        return std::nullopt;
    return *it;
}

bool FileSecretStore::write(const QString &key, const QString &secret)
{
    QHash<QString, QString> next = m_secrets;
    next.insert(key, secret);
    if (!save(next))
        return false;
    m_secrets = std::move(next);
    return true;
}

bool FileSecretStore::remove(const QString &key)
{
    if (!m_secrets.contains(key))
        return true;
    QHash<QString, QString> next = m_secrets;
    next.remove(key);
    if (!save(next))
        return false;
    m_secrets = std::move(next);
    return true;
}

bool FileSecretStore::save(const QHash<QString, QString> &secrets)
{
    // Every folder it makes is owner-only from the start; one that exists is left as it is.
    QString error;
    if (!OwnerOnly::makeFolder(QFileInfo(m_path).absolutePath(), &error)) {
        qCWarning(lcAccount) << "cannot create the folder of the secrets file:" << error;
        return false;
    }
    QJsonObject json;
    for (auto it = secrets.cbegin(); it != secrets.cend(); ++it)
        json.insert(it.key(), it.value());
    const QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Compact);

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcAccount) << "cannot open the secrets file for writing:" << file.errorString();
        return false;
    }
    // Owner-only before the first byte goes in.
    if (!file.setPermissions(OwnerOnly::filePermissions) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcAccount) << "cannot write the secrets file:" << file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace tarvelo
