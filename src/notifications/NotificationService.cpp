#include "notifications/NotificationService.h"

#include "platform/SharedService.h"
#include "notifications/DefaultNotificationServices.h"

namespace tarvelo {

NotificationService &NotificationService::shared()
{
    return SharedService<NotificationService>::get(&makeDefaultNotificationService);
}

void NotificationService::setShared(NotificationService *service)
{
    SharedService<NotificationService>::install(service);
}

} // namespace tarvelo
