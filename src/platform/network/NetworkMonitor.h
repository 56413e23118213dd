#pragma once

#include <QNetworkInformation>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvelo {

/// The one online/offline flag of the app, following the system's network reachability.
/// It starts true and stays true while no reachability back-end can tell.
class NetworkMonitor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// Whether the device has a usable network path.
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)

public:
    /// A monitor that changes only through update() (tests); shared() is the live one. Not
    /// default-constructible, so QML takes the shared instance through create().
    explicit NetworkMonitor(QObject *parent);
    /// The app's monitor; the first call loads the reachability back-end and starts following it
    /// (in the application, once its window has shown a frame).
    static NetworkMonitor *shared();
    static NetworkMonitor *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] bool isOnline() const { return m_online; }

    /// Sets the flag from a reachability report: only "disconnected" counts as offline, and an
    /// unknown state counts as online.
    void update(QNetworkInformation::Reachability reachability);
    /// Re-reads the current reachability (the shell calls it on appearing and on activation).
    Q_INVOKABLE void refresh();

    [[nodiscard]] static bool isUsable(QNetworkInformation::Reachability reachability);

signals:
    void isOnlineChanged();

private:
    void startFollowing();

    bool m_online = true;
};

} // namespace tarvelo
