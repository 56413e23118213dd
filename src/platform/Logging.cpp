/*
 * Defines the declared categories; QtInfoMsg is the lowest level each lets through unless logging
 * rules override it.
 */
#include "platform/Logging.h"

namespace tarvelo {

Q_LOGGING_CATEGORY(lcStore, "tarvelo.store", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "tarvelo.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBackup, "tarvelo.backup", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSync, "tarvelo.sync", QtInfoMsg)
Q_LOGGING_CATEGORY(lcApp, "tarvelo.app", QtInfoMsg)

} // namespace tarvelo
