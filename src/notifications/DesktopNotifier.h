#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

class QDBusMessage;

namespace tarvelo {

/// Hands a reminder to the desktop's notification service (org.freedesktop.Notifications on
/// the session bus) when one is running; never starts one.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr const char *service = "org.freedesktop.Notifications";
    static constexpr const char *path = "/org/freedesktop/Notifications";

    /// Talks over the given bus (the session bus unless a test gives its own).
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    /// Sends the title and body as plain text; the outcome arrives as sent() or unavailable().
    void notify(const QString &title, const QString &body);

signals:
    /// The service took the notification under this id.
    void sent(uint id);
    /// No service is running, the bus is gone, or the service refused.
    void unavailable();

private:
    void send(const QString &title, const QString &body, bool bodyMarkup);
    [[nodiscard]] bool watch(const QDBusMessage &message, std::function<void(const QDBusMessage &)> onReply);

    QDBusConnection m_bus;
};

} // namespace tarvelo
