/*
 * Asks the notification service to rebuild the reminders and keeps the number of pending ones.
 * reschedule() starts the work, its callback leads to refreshCount(), and setPending() stores the
 * number and announces it if it differs. The service and centre are resolved at each use, falling
 * back to the shared ones.
 */
#include "settings/ReminderRescheduler.h"

#include "notifications/AppNotifications.h"
#include "notifications/NotificationCenter.h"
#include "notifications/NotificationService.h"
#include "platform/store/ModelContext.h"

namespace tarvelo {

ReminderRescheduler::ReminderRescheduler(NotificationService *service, NotificationCenter *center, QObject *parent)
    : QObject(parent), m_service(service), m_center(center), m_centerGiven(center != nullptr)
{
}

NotificationService &ReminderRescheduler::service() const
{
    // The service is held as a plain pointer, so one passed in must outlive this object.
    return m_service ? *m_service : NotificationService::shared();
}

NotificationCenter &ReminderRescheduler::center() const
{
    return m_centerGiven && m_center ? *m_center : NotificationCenter::shared();
}

void ReminderRescheduler::reschedule(ModelContext *store)
{
    if (!store) {
        refreshCount();
        return;
    }
    // The callback may run after this object is gone; the guarded pointer then reads null and the
    // count is skipped.
    QPointer<ReminderRescheduler> self(this);
    service().rescheduleAllNotifications(*store, [self] {
        if (self)
            self->refreshCount();
    });
}

void ReminderRescheduler::refreshCount()
{
    setPending(pendingAppNotificationCount(center()));
}

void ReminderRescheduler::openPermissionPage()
{
    openSystemSettings(center());
}

void ReminderRescheduler::setPending(int count)
{
    if (count == m_pending)
        return;
    m_pending = count;
    emit pendingCountChanged();
}

} // namespace tarvelo
