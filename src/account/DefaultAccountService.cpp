#include "account/DefaultAccountService.h"

#include "account/SignedOutAccountService.h"

namespace tarvelo {

// Until accounts exist the app runs signed out.
std::unique_ptr<AccountService> makeDefaultAccountService()
{
    return std::make_unique<SignedOutAccountService>();
}

} // namespace tarvelo
