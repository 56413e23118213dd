#include "account/FileSecretStore.h"

#include "account/AccountLogging.h"
#include "platform/OwnerOnly.h"
#include "platform/SmallFile.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace tarvelo {

FileSecretStore::FileSecretStore(QString filePath) : m_path(std::move(filePath))
{
    // One left readable by others (an older build, a copy from elsewhere) is narrowed before
    // its tokens are taken in, not at the next sign-in; one that has another name elsewhere
    // keeps its rights, which are that name's too, until the next write gives the path a file
    // of its own.
    switch (SmallFile::narrowOwnName(m_path)) {
    case SmallFile::Narrowing::Done:
        break;
    case SmallFile::Narrowing::OtherNames:
        qCWarning(lcAccount).noquote()
            << QStringLiteral("the secrets file %1 has another name as well: its rights are left as they are, and the "
                              "next write gives it a file of its own")
                   .arg(m_path);
        break;
    case SmallFile::Narrowing::Failed:
        qCWarning(lcAccount).noquote() << QStringLiteral("cannot make the secrets file %1 owner-only").arg(m_path);
        break;
    }
    const SmallFile::Read file = SmallFile::read(m_path);
    if (file.unreadable()) {
        qCWarning(lcAccount).noquote() << QStringLiteral("the secrets file %1 cannot be read (%2): starting without "
                                                         "stored sign-ins, the next sign-in replaces it")
                                              .arg(m_path, file.problem);
        return;
    }
    const QJsonObject secrets = QJsonDocument::fromJson(file.bytes).object();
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
    if (!SmallFile::clearForWriting(m_path, lcAccount(), &error)) {
        qCWarning(lcAccount).noquote() << "cannot write the secrets file:" << error;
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
