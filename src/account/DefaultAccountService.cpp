#include "account/DefaultAccountService.h"

#include "account/SecretStore.h"
#include "account/VeltAuthService.h"
#include "platform/network/NetworkMonitor.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"

namespace tarvelo {

namespace {

/// Picks the app's secret store at the first secret asked for: finding the keyring takes a
/// session-bus round trip, and the service reads no secret before the first frame.
class SecretStoreOnFirstUse final : public SecretStore {
public:
    [[nodiscard]] std::optional<QString> read(const QString &key) override { return store().read(key); }
    bool write(const QString &key, const QString &secret) override { return store().write(key, secret); }
    bool remove(const QString &key) override { return store().remove(key); }

private:
    SecretStore &store()
    {
        if (!m_store)
            m_store = makeSecretStore();
        return *m_store;
    }

    std::unique_ptr<SecretStore> m_store;
};

} // namespace

std::unique_ptr<AccountService> makeDefaultAccountService()
{
    // Lives as long as the service, which lives for the process.
    static SecretStore *const secrets = new SecretStoreOnFirstUse;
    return std::make_unique<VeltAuthService>(Defaults::standard(), AppSettingsStore::shared(), *NetworkMonitor::shared(),
                                             *secrets, Clock::system(), VeltEndpoints::production());
}

} // namespace tarvelo
