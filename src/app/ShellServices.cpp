#include "app/ShellServices.h"

#include "account/AccountService.h"
#include "app/network/NetworkMonitor.h"
#include "app/settings/AppSettingsStore.h"
#include "notifications/AppUpdateService.h"
#include "notifications/NotificationService.h"

namespace tarvelo {

ShellServices ShellServices::shared()
{
    return { &AppSettingsStore::shared(), NetworkMonitor::shared(), &AccountService::shared(),
             &AppUpdateService::shared(), &NotificationService::shared(), &Clock::system(),
             Calendar::system() };
}

} // namespace tarvelo
