#include "account/SyncCopies.h"

#include "account/AccountLogging.h"
#include "account/SyncRecoveryFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvelo {

namespace {

const QString indexName = QStringLiteral("tarvelo-sync-copies.json");

QString reasonName(SyncCopy::Reason reason)
{
    switch (reason) {
    case SyncCopy::Reason::Parked:
        return QStringLiteral("parked");
    case SyncCopy::Reason::Replaced:
        return QStringLiteral("replaced");
    case SyncCopy::Reason::Refused:
        return QStringLiteral("refused");
    case SyncCopy::Reason::Restored:
        return QStringLiteral("restored");
    }
    return {};
}

std::optional<SyncCopy::Reason> reasonNamed(const QString &name)
{
    for (const auto reason : { SyncCopy::Reason::Parked, SyncCopy::Reason::Replaced, SyncCopy::Reason::Refused,
                               SyncCopy::Reason::Restored })
        if (reasonName(reason) == name)
            return reason;
    return std::nullopt;
}

/// An id is a file name stem: digits and dashes only, so no index entry can name a path.
bool isCopyId(const QString &id)
{
    if (id.isEmpty() || id.size() > 40)
        return false;
    for (const QChar c : id)
        if (!(c.isDigit() || c == u'-'))
            return false;
    return true;
}

} // namespace

SyncCopies::SyncCopies(QString folder, int maxCount, qint64 maxBytes)
    : m_folder(std::move(folder)), m_maxCount(maxCount), m_maxBytes(maxBytes)
{
    reload();
}

QString SyncCopies::indexPath() const
{
    return QDir(m_folder).filePath(indexName);
}

QString SyncCopies::filePath(const QString &id) const
{
    return QDir(m_folder).filePath(QStringLiteral("tarvelo-sync-copy-%1.json").arg(id));
}

void SyncCopies::reload()
{
    m_copies.clear();
    QFile file(indexPath());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcAccount) << "the list of kept copies could not be read:" << file.errorString();
        return;
    }
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("copies")).toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        SyncCopy copy;
        copy.id = entry.value(QStringLiteral("id")).toString();
        const std::optional<SyncCopy::Reason> reason = reasonNamed(entry.value(QStringLiteral("reason")).toString());
        copy.keptAt = QDateTime::fromString(entry.value(QStringLiteral("keptAt")).toString(), Qt::ISODateWithMs);
        if (!isCopyId(copy.id) || !reason || !copy.keptAt.isValid())
            continue;
        copy.reason = *reason;
        copy.account = entry.value(QStringLiteral("account")).toString();
        copy.records = entry.value(QStringLiteral("records")).toInt();
        copy.bytes = entry.value(QStringLiteral("bytes")).toInteger();
        m_copies.append(copy);
    }
}

bool SyncCopies::writeIndex(const QList<SyncCopy> &copies) const
{
    QJsonArray entries;
    for (const SyncCopy &copy : copies)
        entries.append(QJsonObject { { QStringLiteral("id"), copy.id },
                                     { QStringLiteral("keptAt"), copy.keptAt.toUTC().toString(Qt::ISODateWithMs) },
                                     { QStringLiteral("account"), copy.account },
                                     { QStringLiteral("reason"), reasonName(copy.reason) },
                                     { QStringLiteral("records"), copy.records },
                                     { QStringLiteral("bytes"), copy.bytes } });
    const QByteArray bytes = QJsonDocument(QJsonObject { { QStringLiteral("copies"), entries } }).toJson(QJsonDocument::Compact);
    return writePrivateFile(m_folder, indexPath(), bytes);
}

std::optional<SyncCopy> SyncCopies::add(const QString &account, SyncCopy::Reason reason, const QByteArray &snapshot,
                                        const QDateTime &at)
{
    // The same content kept again just now (a retried replacement) is kept once.
    if (!m_copies.isEmpty()) {
        const SyncCopy &newest = m_copies.first();
        if (newest.account == account && newest.bytes == snapshot.size() && read(newest.id) == snapshot)
            return newest;
    }
    SyncCopy copy;
    copy.keptAt = at;
    copy.account = account;
    copy.reason = reason;
    copy.records = recordCount(snapshot);
    copy.bytes = snapshot.size();
    const QString stem = QString::number(at.toMSecsSinceEpoch());
    copy.id = stem;
    for (int n = 1; QFile::exists(filePath(copy.id)) || std::any_of(m_copies.cbegin(), m_copies.cend(),
                                                                      [&](const SyncCopy &c) { return c.id == copy.id; });
         ++n)
        copy.id = stem + u'-' + QString::number(n);
    if (!writePrivateFile(m_folder, filePath(copy.id), snapshot))
        return std::nullopt;

    QList<SyncCopy> copies = m_copies;
    copies.prepend(copy);
    qint64 total = 0;
    for (const SyncCopy &c : copies)
        total += c.bytes;
    QList<SyncCopy> dropped;
    while (copies.size() > 1 && (copies.size() > m_maxCount || total > m_maxBytes)) {
        total -= copies.last().bytes;
        dropped.append(copies.takeLast());
    }
    if (!writeIndex(copies)) {
        QFile::remove(filePath(copy.id));
        return std::nullopt;
    }
    m_copies = copies;
    for (const SyncCopy &c : dropped)
        QFile::remove(filePath(c.id));
    return copy;
}

std::optional<QByteArray> SyncCopies::read(const QString &id) const
{
    if (!isCopyId(id))
        return std::nullopt;
    QFile file(filePath(id));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool SyncCopies::remove(const QString &id)
{
    QList<SyncCopy> copies = m_copies;
    const auto removed = copies.removeIf([&](const SyncCopy &c) { return c.id == id; });
    if (removed == 0)
        return true;
    if (!writeIndex(copies))
        return false;
    m_copies = copies;
    QFile::remove(filePath(id));
    return true;
}

int SyncCopies::recordCount(const QByteArray &snapshot)
{
    int count = 0;
    const QJsonObject object = QJsonDocument::fromJson(snapshot).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it->isArray())
            count += int(it->toArray().size());
    return count;
}

} // namespace tarvelo
