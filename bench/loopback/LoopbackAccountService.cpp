// The application itself (src/app/main.cpp) with its account service pointed at the tests'
// loopback server, to try the household sync by hand (docs/benchmarks.md). This definition of
// the default service stands in for the app's own: the environment's TARVELO_ACCOUNT_ORIGIN names
// the server, TARVELO_ACCOUNT_SIGN_IN=<user id> signs that account in (token "tok-<id>") when no
// session is kept yet, and TARVELO_ACCOUNT_CA=<certificate file> is trusted for the server's TLS
// (the one `tarvelo_loopback_server --tls` wrote).
#include "account/DefaultAccountService.h"

#include "account/SecretStore.h"
#include "account/VeltAuthService.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/network/NetworkMonitor.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace tarvelo {

std::unique_ptr<AccountService> makeDefaultAccountService()
{
    if (const QString ca = qEnvironmentVariable("TARVELO_ACCOUNT_CA"); !ca.isEmpty()) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(QSslCertificate::fromPath(ca));
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
    static SecretStore *const secrets = makeSecretStore().release();
    auto service = std::make_unique<VeltAuthService>(Defaults::standard(), AppSettingsStore::shared(),
                                                     *NetworkMonitor::shared(), *secrets, Clock::system(),
                                                     VeltEndpoints::at(QUrl(qEnvironmentVariable("TARVELO_ACCOUNT_ORIGIN"))));
    const QString user = qEnvironmentVariable("TARVELO_ACCOUNT_SIGN_IN");
    // Signed in as the web sign-in does it, so the household loads as it then does.
    if (!user.isEmpty() && !service->userID())
        service->signIn(user, QStringLiteral("tok-") + user, {});
    return service;
}

} // namespace tarvelo
