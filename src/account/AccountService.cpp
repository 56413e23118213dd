#include "account/AccountService.h"

#include "account/DefaultAccountService.h"

#include <QJSEngine>

namespace tarvelo {

namespace {
AccountService *installed = nullptr;
}

AccountService &AccountService::shared()
{
    if (installed)
        return *installed;
    static AccountService *const fallback = makeDefaultAccountService().release();
    return *fallback;
}

void AccountService::setShared(AccountService *service)
{
    installed = service;
}

AccountService *AccountService::create(QQmlEngine *, QJSEngine *)
{
    AccountService *service = &shared();
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

} // namespace tarvelo
