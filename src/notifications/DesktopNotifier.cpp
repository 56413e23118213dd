/*
 * Shows a notification over D-Bus in two asynchronous steps: it asks the running server for its
 * capabilities, then sends the text escaped or plain according to the answer. Both steps go
 * through watch(), which reports a missing bus by its return value and a failed reply by
 * unavailable(). Each notify() therefore ends in one signal, sent() or unavailable(), as long as
 * the notifier lives until the replies arrive.
 */
#include "notifications/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace tarvelo {

namespace {

// The service name is passed twice because it is also the name of the interface.
QDBusMessage call(const char *method)
{
    QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(DesktopNotifier::service),
                                                    QString::fromLatin1(DesktopNotifier::path),
                                                    QString::fromLatin1(DesktopNotifier::service),
                                                    QString::fromLatin1(method));
    // Only a service already running is used; the bus must not start one for us.
    m.setAutoStartService(false);
    return m;
}

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject *parent) : QObject(parent), m_bus(std::move(bus)) {}

void DesktopNotifier::notify(const QString &title, const QString &body)
{
    // Servers that read markup in the body would otherwise render the user's text as markup.
    const bool ok = watch(call("GetCapabilities"), [this, title, body](const QDBusMessage &reply) {
        // A reply without arguments yields an empty list here, so the body is then sent unescaped.
        const QStringList capabilities = reply.arguments().value(0).toStringList();
        send(title, body, capabilities.contains(QStringLiteral("body-markup")));
    });
    if (!ok)
        emit unavailable();
}

void DesktopNotifier::send(const QString &title, const QString &body, bool bodyMarkup)
{
    QDBusMessage m = call("Notify");
    // The order and the integer types must match the D-Bus signature of Notify. The zero id asks
    // for a new notification instead of replacing one, and -1 leaves the display time to the
    // server. With markup, "a < b" is sent as "a &lt; b".
    m << QStringLiteral("Tarvelo") << uint(0) << QString() << title
      << (bodyMarkup ? body.toHtmlEscaped() : body) << QStringList() << QVariantMap() << int(-1);
    const bool ok = watch(m, [this](const QDBusMessage &reply) { emit sent(reply.arguments().value(0).toUInt()); });
    if (!ok)
        emit unavailable();
}

bool DesktopNotifier::watch(const QDBusMessage &message, std::function<void(const QDBusMessage &)> onReply)
{
    // On false the callback never runs, so the caller has to emit unavailable() itself.
    if (!m_bus.isConnected())
        return false;
    // Parented to the notifier, so a call still open is dropped along with it.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, onReply = std::move(onReply)](QDBusPendingCallWatcher *w) {
                // The watcher is still emitting its signal here, so it is deleted later, once
                // control is back in the event loop.
                w->deleteLater();
                const QDBusMessage reply = w->reply();
                if (reply.type() != QDBusMessage::ReplyMessage) {
                    emit unavailable();
                    return;
                }
                onReply(reply);
            });
    return true;
}

} // namespace tarvelo
