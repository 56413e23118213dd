#pragma once

#include "platform/Calendar.h"
#include "platform/Clock.h"

namespace tarvelo {

class AccountService;
class AppSettingsStore;
class AppUpdateService;
class NetworkMonitor;
class NotificationService;

/// The shared services the tab shell works with; tests hand in their own.
struct ShellServices {
    AppSettingsStore *settings;
    NetworkMonitor *network;
    AccountService *account;
    AppUpdateService *updates;
    NotificationService *notifications;
    const Clock *clock;
    Calendar calendar;

    /// The app's single instances, the system clock and the device calendar.
    static ShellServices shared();
};

} // namespace tarvelo
