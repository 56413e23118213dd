/*
 * Holds the static side of the service: access to the shared instance and the ask-once rule, which
 * rests on a stored flag.
 */
#include "notifications/NotificationService.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/NotificationSettings.h"
#include "notifications/DefaultNotificationServices.h"
#include "platform/SharedService.h"

namespace tarvelo {

NotificationService &NotificationService::shared()
{
    return SharedService<NotificationService>::get(&makeDefaultNotificationService);
}

void NotificationService::setShared(NotificationService *service)
{
    SharedService<NotificationService>::install(service);
}

void NotificationService::requestAuthorizationOnce(NotificationService &service, AppSettingsStore &settings,
                                                   std::function<void()> done)
{
    // The callback is tested before the call because invoking an empty std::function throws.
    if (settings.notifications().notificationsPermissionAsked()) {
        if (done)
            done();
        return;
    }
    settings.notifications().setNotificationsPermissionAsked(true);
    // An empty callback is passed on as it is, so implementations of requestAuthorization() must
    // accept one.
    service.requestAuthorization(std::move(done));
}

} // namespace tarvelo
