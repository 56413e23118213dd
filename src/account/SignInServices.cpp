/*
 * Gathers the app's shared services for the sign-in; the cast leaves the first pointer null when
 * the account service is not a VeltAuthService.
 */
#include "account/SignInServices.h"

#include "account/VeltAuthService.h"
#include "account/WebDataCleaner.h"
#include "model/settings/AppSettingsStore.h"
#include "notifications/NotificationService.h"

namespace tarvelo {

SignInServices SignInServices::shared()
{
    return { qobject_cast<VeltAuthService *>(&AccountService::shared()), &AppSettingsStore::shared(),
             &NotificationService::shared(), &WebDataCleaner::shared() };
}

} // namespace tarvelo
