#pragma once

#include "support/LogWarnings.h"

namespace tarvelo::test {

/// The warnings of the account log while it lives.
class AccountWarnings : public LogWarnings {
public:
    AccountWarnings() : LogWarnings("tarvelo.account") {}
};

} // namespace tarvelo::test
