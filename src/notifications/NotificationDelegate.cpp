/*
 * Forwards each delivery signal of the centre to the banner and, when another application is in
 * front, to the desktop too.
 */
#include "notifications/NotificationDelegate.h"

#include "platform/feedback/FeedbackCenter.h"
#include "notifications/DesktopNotifier.h"
#include "notifications/NotificationCenter.h"

#include <QGuiApplication>

namespace tarvelo {

NotificationDelegate::NotificationDelegate(NotificationCenter &center, FeedbackCenter &feedback,
                                           DesktopNotifier *desktop, ActiveCheck isActive, QObject *parent)
    : QObject(parent), m_feedback(&feedback), m_desktop(desktop), m_isActive(std::move(isActive))
{
    // An empty check is filled in here, so present() can call it without testing; calling an empty
    // std::function would throw.
    if (!m_isActive)
        m_isActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    connect(&center, &NotificationCenter::notificationDelivered, this, &NotificationDelegate::present);
}

void NotificationDelegate::present(const NotificationRequest &request)
{
    // Both targets are tracked by QPointer, so one destroyed earlier reads as null and is skipped.
    if (m_feedback)
        m_feedback->showInAppNotification(request.title, request.body);
    if (m_desktop && !m_isActive())
        m_desktop->notify(request.title, request.body);
}

} // namespace tarvelo
