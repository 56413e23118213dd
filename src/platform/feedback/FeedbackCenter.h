#pragma once

#include "platform/feedback/InAppNotification.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvelo {

/// A tap the device would play: a light impact (a plain mark, a tap that opens something) or
/// a success notification (an action that also shows a toast).
enum class Haptic { lightImpact, success };

/// The app's one holder of transient messages: a toast line (hidden 1.7 s after the latest
/// call) and an in-app notification (hidden 4.5 s after the latest call). A newer message
/// replaces the older one of its channel and restarts that channel's timer.
class FeedbackCenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// Whether a toast is on screen, and its text.
    Q_PROPERTY(bool toastVisible READ toastVisible NOTIFY toastChanged)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged)
    /// Whether an in-app notification is on screen, and its two lines.
    Q_PROPERTY(bool notificationVisible READ notificationVisible NOTIFY inAppNotificationChanged)
    Q_PROPERTY(QString notificationTitle READ notificationTitle NOTIFY inAppNotificationChanged)
    Q_PROPERTY(QString notificationBody READ notificationBody NOTIFY inAppNotificationChanged)

public:
    static constexpr int toastHideMs = 1700;
    static constexpr int notificationHideMs = 4500;

    /// A separate centre (tests); the app uses shared(). Not default-constructible, so QML
    /// takes the shared instance through create().
    explicit FeedbackCenter(QObject *parent);
    /// The one instance of the app, also handed to QML.
    static FeedbackCenter *shared();
    static FeedbackCenter *create(QQmlEngine *, QJSEngine *);

    /// Shows the text as toast and (re)starts its hide timer.
    Q_INVOKABLE void showToast(const QString &text);
    /// Shows a new in-app notification and (re)starts its hide timer.
    Q_INVOKABLE void showInAppNotification(const QString &title, const QString &body);

    [[nodiscard]] const std::optional<QString> &toast() const { return m_toast; }
    [[nodiscard]] const std::optional<InAppNotification> &inAppNotification() const { return m_notification; }

    [[nodiscard]] bool toastVisible() const { return m_toast.has_value(); }
    [[nodiscard]] QString toastText() const { return m_toast.value_or(QString()); }
    [[nodiscard]] bool notificationVisible() const { return m_notification.has_value(); }
    [[nodiscard]] QString notificationTitle() const;
    [[nodiscard]] QString notificationBody() const;

    /// Plays a haptic. A desktop has no vibration motor: it is announced (`hapticPlayed`) and
    /// counted, so screens and tests see the same thing a phone would feel.
    void playHaptic(Haptic haptic);
    [[nodiscard]] int hapticsPlayed(Haptic haptic) const { return m_haptics[static_cast<int>(haptic)]; }

    /// Shorter hide delays, so tests need not wait seconds.
    void setHideDelaysForTesting(int toastMs, int notificationMs);
    /// Hides both channels at once, so a test starts with nothing on screen.
    void clearForTesting();

signals:
    void toastChanged();
    void inAppNotificationChanged();
    void hapticPlayed(tarvelo::Haptic haptic);

private:
    void setToast(const std::optional<QString> &toast);
    void setInAppNotification(const std::optional<InAppNotification> &notification);

    std::optional<QString> m_toast;
    std::optional<InAppNotification> m_notification;
    QTimer m_toastTimer;
    QTimer m_notificationTimer;
    int m_haptics[2] = {};
};

} // namespace tarvelo
