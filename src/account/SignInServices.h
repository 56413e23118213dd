#pragma once

namespace tarvelo {

class AppSettingsStore;
class NotificationService;
class VeltAuthService;
class WebDataCleaner;

/// What the welcome screen and the sign-in sheet work with. The screens take the app's own;
/// tests hand in a service against their loopback server, scratch settings and their own
/// notification centre.
struct SignInServices {
    /// The account service; null when the app runs without one (every sign-in then fails as
    /// not configured).
    VeltAuthService *account = nullptr;
    AppSettingsStore *settings = nullptr;
    NotificationService *notifications = nullptr;
    WebDataCleaner *webData = nullptr;

    /// The app's single instances.
    static SignInServices shared();
};

} // namespace tarvelo
