#include "notifications/NotificationService.h"

#include "notifications/DefaultNotificationServices.h"

namespace tarvelo {

namespace {
NotificationService *installed = nullptr;
}

NotificationService &NotificationService::shared()
{
    if (installed)
        return *installed;
    static NotificationService *const fallback = makeDefaultNotificationService().release();
    return *fallback;
}

void NotificationService::setShared(NotificationService *service)
{
    installed = service;
}

} // namespace tarvelo
