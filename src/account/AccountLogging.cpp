/*
 * Defines the one logging category the account code writes to.
 */
#include "account/AccountLogging.h"

namespace tarvelo {

Q_LOGGING_CATEGORY(lcAccount, "tarvelo.account")

} // namespace tarvelo
