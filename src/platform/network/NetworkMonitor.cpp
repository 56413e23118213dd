/*
 * Keeps one online flag in step with Qt's reachability reports. The first shared() call builds the
 * monitor and hands startFollowing() to DeferredStart; QML gets the same instance through
 * create(). Reports that arrive by signal and states re-read by refresh() both go through
 * update(), which emits only when the flag flips.
 */
#include "platform/network/NetworkMonitor.h"

#include "platform/DeferredStart.h"

#include <QJSEngine>

namespace tarvelo {

NetworkMonitor::NetworkMonitor(QObject *parent) : QObject(parent) {}

NetworkMonitor *NetworkMonitor::shared()
{
    static NetworkMonitor *instance = [] {
        auto *monitor = new NetworkMonitor(nullptr);
        // Loading the back-end is no part of the first picture; until then the flag says online.
        DeferredStart::run(monitor, [monitor] { monitor->startFollowing(); });
        return monitor;
    }();
    return instance;
}

NetworkMonitor *NetworkMonitor::create(QQmlEngine *, QJSEngine *)
{
    NetworkMonitor *monitor = shared();
    // C++ callers hold this same static instance, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(monitor, QJSEngine::CppOwnership);
    return monitor;
}

void NetworkMonitor::startFollowing()
{
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return; // no back-end: the flag stays online
    QNetworkInformation *info = QNetworkInformation::instance();
    connect(info, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) { update(reachability); });
    // The signal tells only of later changes, so the present state is read once here.
    refresh();
}

void NetworkMonitor::refresh()
{
    if (QNetworkInformation *info = QNetworkInformation::instance())
        update(info->reachability());
}

bool NetworkMonitor::isUsable(QNetworkInformation::Reachability reachability)
{
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

void NetworkMonitor::update(QNetworkInformation::Reachability reachability)
{
    const bool online = isUsable(reachability);
    if (m_online == online)
        return;
    m_online = online;
    emit isOnlineChanged();
}

} // namespace tarvelo
