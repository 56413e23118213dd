/*
 * Gathers the app-wide service instances into one plain struct, returned by value.
 */
#include "app/ShellServices.h"

#include "account/AccountService.h"
#include "platform/network/NetworkMonitor.h"
#include "model/settings/AppSettingsStore.h"
#include "notifications/AppUpdateService.h"
#include "notifications/NotificationService.h"

namespace tarvelo {

ShellServices ShellServices::shared()
{
    // Filled by position, so the order must follow the struct's fields; copies share the same
    // services, as those are held by pointer.
    return { &AppSettingsStore::shared(), NetworkMonitor::shared(), &AccountService::shared(),
             &AppUpdateService::shared(), &NotificationService::shared(), &Clock::system(),
             Calendar::system() };
}

} // namespace tarvelo
