#pragma once

#include "account/AccountService.h"

namespace tarvelo {

/// An account service without accounts: never signed in, nothing to pull or push.
class SignedOutAccountService final : public AccountService {
    Q_OBJECT
public:
    using AccountService::AccountService;

    [[nodiscard]] bool isSignedIn() const override { return false; }
    [[nodiscard]] std::optional<QString> authToken() const override { return std::nullopt; }
    [[nodiscard]] QString syncStatus() const override;
    void pullSnapshot(ModelContext &context, bool automatic, PullDone done) override;
    void revalidateSession(std::function<void()> done) override;
    void schedulePush(ModelContext &) override {}
};

} // namespace tarvelo
