#pragma once

namespace tarvelo {

/// Removes the application's own pending reminders (identifiers starting "tarvelo-").
/// The call returns at once; the work may finish later and reports nothing.
class AppNotificationRemover {
public:
    virtual ~AppNotificationRemover() = default;
    /// Starts removing every pending app reminder; delivered ones and foreign ones stay.
    virtual void removeAllAppNotifications() = 0;
};

} // namespace tarvelo
