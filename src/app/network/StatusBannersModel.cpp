#include "app/network/StatusBannersModel.h"

#include "platform/network/InstallLink.h"
#include "platform/network/NetworkMonitor.h"

namespace tarvelo {

StatusBannersModel::StatusBannersModel(QObject *parent) : QObject(parent)
{
    setNetworkMonitor(NetworkMonitor::shared());
}

void StatusBannersModel::setNetworkMonitor(NetworkMonitor *monitor)
{
    disconnect(m_monitorConnection);
    m_monitor = monitor;
    if (monitor)
        m_monitorConnection = connect(monitor, &NetworkMonitor::isOnlineChanged, this, &StatusBannersModel::changed);
    emit changed();
}

template <class T> void StatusBannersModel::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

void StatusBannersModel::setShowUpdate(bool value) { assign(m_showUpdate, value); }
void StatusBannersModel::setSyncStatus(const QString &value) { assign(m_syncStatus, value); }
void StatusBannersModel::setHasUpdate(bool value) { assign(m_hasUpdate, value); }
void StatusBannersModel::setUpdateVersion(const QString &value) { assign(m_updateVersion, value); }
void StatusBannersModel::setUpdateBuild(int value) { assign(m_updateBuild, value); }
void StatusBannersModel::setUpdateInstallUrl(const QUrl &value) { assign(m_updateInstallUrl, value); }

bool StatusBannersModel::isOffline() const
{
    if (m_monitor && !m_monitor->isOnline())
        return true;
    // The account service says "Офлайн — …" when its server is unreachable despite a network.
    return m_syncStatus.contains(QStringLiteral("офлайн"), Qt::CaseInsensitive);
}

QString StatusBannersModel::offlineText() { return QStringLiteral("Нет интернета"); }
QString StatusBannersModel::offlineSymbol() { return QStringLiteral("wifi.slash"); }
QColor StatusBannersModel::offlineColor() { return QColor::fromRgbF(0.9f, 0.22f, 0.21f); }
QString StatusBannersModel::updateSymbol() { return QStringLiteral("arrow.down.circle.fill"); }

QString StatusBannersModel::updateText() const
{
    return QStringLiteral("Доступно обновление %1 (%2)").arg(m_updateVersion, QString::number(m_updateBuild));
}

void StatusBannersModel::openUpdate() const
{
    openInstallUrl(m_updateInstallUrl);
}

} // namespace tarvelo
