/*
 * Gives C++ and QML the same account service, since create() returns whatever shared() resolves
 * to.
 */
#include "account/AccountService.h"

#include "account/DefaultAccountService.h"
#include "platform/SharedService.h"

#include <QJSEngine>

namespace tarvelo {

AccountService &AccountService::shared()
{
    return SharedService<AccountService>::get(&makeDefaultAccountService);
}

void AccountService::setShared(AccountService *service)
{
    SharedService<AccountService>::install(service);
}

AccountService *AccountService::create(QQmlEngine *, QJSEngine *)
{
    AccountService *service = &shared();
    // Without this the QML engine would take ownership of the singleton and delete it under its
    // C++ users.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

} // namespace tarvelo
