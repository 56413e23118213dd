#pragma once

#include <memory>

namespace tarvelo {

class AccountService;

/// The account service the app runs with.
std::unique_ptr<AccountService> makeDefaultAccountService();

} // namespace tarvelo
