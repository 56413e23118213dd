/*
 * Combines two followed sources, the network monitor and the save failure notice, with values
 * stored through the setters into what the status strips show. Every change leaves through the one
 * changed() signal: follow() wires a source's own signal straight to it, and assign() emits it
 * when a stored value differs. The strips' visibility and texts are not cached, so their getters
 * work them out on each read.
 */
#include "app/network/StatusBannersModel.h"

#include "app/SaveFailureNotice.h"
#include "platform/network/InstallLink.h"
#include "platform/network/NetworkMonitor.h"

namespace tarvelo {

StatusBannersModel::StatusBannersModel(QObject *parent) : QObject(parent)
{
    setNetworkMonitor(NetworkMonitor::shared());
    setSaveFailureNotice(&SaveFailureNotice::shared());
}

template <class T, class Signal>
void StatusBannersModel::follow(QPointer<T> &followed, QMetaObject::Connection &connection, T *source, Signal signal)
{
    // Cut the old source first, or its signals would go on reaching changed() beside the new
    // one's.
    disconnect(connection);
    followed = source;
    if (source)
        connection = connect(source, signal, this, &StatusBannersModel::changed);
    emit changed();
}

void StatusBannersModel::setNetworkMonitor(NetworkMonitor *monitor)
{
    follow(m_monitor, m_monitorConnection, monitor, &NetworkMonitor::isOnlineChanged);
}

void StatusBannersModel::setSaveFailureNotice(SaveFailureNotice *notice)
{
    follow(m_notice, m_noticeConnection, notice, &SaveFailureNotice::changed);
}

template <class T> void StatusBannersModel::assign(T &field, const T &value)
{
    // An equal value stays silent, so bindings are not evaluated again for nothing.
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

bool StatusBannersModel::showsUnsaved() const
{
    // The QPointer turns null when the notice is destroyed, and the strip then reads as hidden.
    return m_notice && m_notice->waiting();
}

QString StatusBannersModel::unsavedText() const
{
    return m_notice ? m_notice->text() : QString();
}

QString StatusBannersModel::unsavedSymbol() { return QStringLiteral("info.circle.fill"); }

bool StatusBannersModel::isOffline() const
{
    // Without a monitor the network counts as present and the status text alone decides.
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
    // The two-string arg() fills both places in one pass, so a version text that contains "%2" is
    // not itself substituted.
    return QStringLiteral("Доступно обновление %1 (%2)").arg(m_updateVersion, QString::number(m_updateBuild));
}

void StatusBannersModel::openUpdate() const
{
    openInstallUrl(m_updateInstallUrl);
}

} // namespace tarvelo
