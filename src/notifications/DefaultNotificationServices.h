#pragma once

#include <memory>

namespace tarvelo {

class AppUpdateService;
class NotificationService;

/// The version-check service the app runs with.
std::unique_ptr<AppUpdateService> makeDefaultUpdateService();
/// The reminder service the app runs with.
std::unique_ptr<NotificationService> makeDefaultNotificationService();

} // namespace tarvelo
