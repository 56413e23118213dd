#include "account/DefaultAccountService.h"

#include "account/SecretStore.h"
#include "account/VeltAuthService.h"
#include "platform/network/NetworkMonitor.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

namespace tarvelo {

std::unique_ptr<AccountService> makeDefaultAccountService()
{
    // Lives as long as the service, which lives for the process.
    static SecretStore *const secrets = makeSecretStore().release();
    return std::make_unique<VeltAuthService>(Defaults::standard(), AppSettingsStore::shared(), *NetworkMonitor::shared(),
                                             *secrets, Clock::system(), VeltEndpoints::production());
}

} // namespace tarvelo
