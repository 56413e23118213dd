#pragma once

#include "notifications/NotificationRequest.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace tarvelo {

class DesktopNotifier;
class FeedbackCenter;
class NotificationCenter;

/// Shows what the centre delivers: always as the app's own in-app banner (a newer one replaces
/// the one showing), and, while the window is not active, also on the desktop.
class NotificationDelegate : public QObject {
    Q_OBJECT
public:
    /// Whether the app's window is the active one.
    using ActiveCheck = std::function<bool()>;

    /// `desktop` may be null: then the banner alone. The default check asks the application.
    NotificationDelegate(NotificationCenter &center, FeedbackCenter &feedback, DesktopNotifier *desktop,
                         ActiveCheck isActive = {}, QObject *parent = nullptr);

    void present(const NotificationRequest &request);

private:
    QPointer<FeedbackCenter> m_feedback;
    QPointer<DesktopNotifier> m_desktop;
    ActiveCheck m_isActive;
};

} // namespace tarvelo
