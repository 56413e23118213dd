/*
 * Pulls and session checks complete before the call returns, and the store is left untouched.
 */
#include "account/SignedOutAccountService.h"

namespace tarvelo {

QString SignedOutAccountService::syncStatus() const
{
    return QStringLiteral("Не подключено");
}

void SignedOutAccountService::pullSnapshot(ModelContext &, bool, PullDone done)
{
    if (done)
        done(QStringLiteral("Не подключено"));
}

void SignedOutAccountService::revalidateSession(std::function<void()> done)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (done)
        done();
}

} // namespace tarvelo
