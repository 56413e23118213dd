/*
 * Defines the logging category, filtered in rules as "tarvelo.notifications".
 */
#include "notifications/NotificationsLog.h"

namespace tarvelo {

Q_LOGGING_CATEGORY(lcNotifications, "tarvelo.notifications")

} // namespace tarvelo
