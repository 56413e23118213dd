#pragma once

#include "model/settings/AppNotificationRemover.h"

#include <functional>

namespace tarvelo {

class AppSettingsStore;
class FeedbackCenter;
class ModelContext;

/// The app's local reminders: the permission, the foreground delegate and the rebuilding of
/// every reminder from the records and the settings.
class NotificationService : public AppNotificationRemover {
public:
    /// The app's service: the installed one, else the one the notifications module provides.
    static NotificationService &shared();
    /// Installs the instance shared() hands out (tests); null goes back to the default one.
    static void setShared(NotificationService *service);

    /// Makes foreground reminders appear as the app's own in-app banner in `feedback`.
    virtual void installDelegate(FeedbackCenter &feedback) = 0;
    /// Asks the user for permission to alert, sound and badge; the answer is not reported.
    virtual void requestAuthorization(std::function<void()> done) = 0;
    /// Asks for the permission unless it was asked before on this device. The flag is set before
    /// asking, so a refused or failed request is never repeated. `done` (may be empty) runs after
    /// the answer, or at once when nothing is asked.
    static void requestAuthorizationOnce(NotificationService &service, AppSettingsStore &settings,
                                         std::function<void()> done);
    /// Rebuilds all the app's reminders; with reminders switched off it only removes them.
    virtual void rescheduleAllNotifications(ModelContext &context, std::function<void()> done) = 0;
};

} // namespace tarvelo
