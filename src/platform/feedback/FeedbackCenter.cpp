/*
 * Keeps the current toast and in-app notification as optionals, where nullopt means hidden.
 * Showing a message stores it and then starts its channel's single-shot timer, whose timeout
 * stores nullopt through the same setter. Each channel has its own timer, so one timing out leaves
 * the other up.
 */
#include "platform/feedback/FeedbackCenter.h"

#include <QJSEngine>

namespace tarvelo {

FeedbackCenter::FeedbackCenter(QObject *parent) : QObject(parent)
{
    for (QTimer *timer : { &m_toastTimer, &m_notificationTimer }) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer); // never hide before the full delay
    }
    m_toastTimer.setInterval(toastHideMs);
    m_notificationTimer.setInterval(notificationHideMs);
    connect(&m_toastTimer, &QTimer::timeout, this, [this] { setToast(std::nullopt); });
    connect(&m_notificationTimer, &QTimer::timeout, this, [this] { setInAppNotification(std::nullopt); });
}

FeedbackCenter *FeedbackCenter::shared()
{
    static FeedbackCenter *instance = new FeedbackCenter(nullptr);
    return instance;
}

FeedbackCenter *FeedbackCenter::create(QQmlEngine *, QJSEngine *)
{
    FeedbackCenter *center = shared();
    // Otherwise the QML engine could take ownership and delete the object that shared() keeps
    // handing out.
    QJSEngine::setObjectOwnership(center, QJSEngine::CppOwnership);
    return center;
}

void FeedbackCenter::showToast(const QString &text)
{
    setToast(text);
    m_toastTimer.start(); // restarting drops the older pending hide
}

void FeedbackCenter::showInAppNotification(const QString &title, const QString &body)
{
    // The fresh id makes a repeated title and body differ from those shown, so the setter still
    // signals.
    setInAppNotification(InAppNotification{ QUuid::createUuid(), title, body });
    m_notificationTimer.start();
}

void FeedbackCenter::playHaptic(Haptic haptic)
{
    // The values 0 and 1 index a two-element array: a third Haptic needs a larger one.
    ++m_haptics[static_cast<int>(haptic)];
    emit hapticPlayed(haptic);
}

QString FeedbackCenter::notificationTitle() const
{
    return m_notification ? m_notification->title : QString();
}

QString FeedbackCenter::notificationBody() const
{
    return m_notification ? m_notification->body : QString();
}

void FeedbackCenter::setHideDelaysForTesting(int toastMs, int notificationMs)
{
    m_toastTimer.setInterval(toastMs);
    m_notificationTimer.setInterval(notificationMs);
}

void FeedbackCenter::clearForTesting()
{
    m_toastTimer.stop();
    m_notificationTimer.stop();
    setToast(std::nullopt);
    setInAppNotification(std::nullopt);
}

void FeedbackCenter::setToast(const std::optional<QString> &toast)
{
    // Repeating the shown text emits nothing, yet showToast() still restarts the timer: shown at 0
    // and 1000 ms, it hides at about 2700 ms.
    if (m_toast == toast)
        return;
    m_toast = toast;
    emit toastChanged();
}

void FeedbackCenter::setInAppNotification(const std::optional<InAppNotification> &notification)
{
    if (m_notification == notification)
        return;
    m_notification = notification;
    emit inAppNotificationChanged();
}

} // namespace tarvelo
