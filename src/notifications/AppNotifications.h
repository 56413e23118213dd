#pragma once

#include "notifications/NotificationRequest.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvelo {

class Calendar;
class NotificationCenter;

/// Every identifier the app adds starts with this; removal and counting go by it alone.
inline constexpr QLatin1StringView appNotificationPrefix { "tarvelo-" };
/// The one identifier of the update notice.
inline constexpr QLatin1StringView updateNotificationIdentifier { "tarvelo-app-update-available" };

/// The request for a reminder at `date` to the minute (seconds dropped), or none when `date`
/// is not later than `now`.
[[nodiscard]] std::optional<NotificationRequest> dateReminder(const QString &identifier, const QString &title,
                                                              const QString &body, const QDateTime &date,
                                                              const QDateTime &now, const Calendar &calendar);
/// The request for a reminder on the day of `day` at `hour`:00, or none when that moment is
/// not later than `now` or cannot be formed.
[[nodiscard]] std::optional<NotificationRequest> dayReminder(const QString &identifier, const QString &title,
                                                             const QString &body, const QDateTime &day, int hour,
                                                             const QDateTime &now, const Calendar &calendar);

/// Adds a reminder at `date` to the minute; nothing when `date` is not in the future.
void scheduleNotification(NotificationCenter &center, const QString &identifier, const QString &title,
                          const QString &body, const QDateTime &date);
/// Removes every pending request whose identifier starts with "tarvelo-" (case as written);
/// delivered notifications and other requests stay.
void removeAllAppNotifications(NotificationCenter &center);
/// How many pending requests start with "tarvelo-".
[[nodiscard]] int pendingAppNotificationCount(const NotificationCenter &center);
/// The stored decision as its raw value: 0 not determined, 1 denied, 2 authorised.
[[nodiscard]] int notificationAuthorizationStatus(const NotificationCenter &center);

/// "Версия 1.4 (27). Открой профиль и нажми «Обновить»." for empty notes, else the notes as given.
[[nodiscard]] QString updateNotificationBody(const QString &versionText, const QString &releaseNotes);
/// Posts the update notice two seconds from now.
void scheduleUpdateNotification(NotificationCenter &center, const QString &versionText, const QString &releaseNotes);
/// Opens the app's own permission page (there is no system page to send the user to).
void openSystemSettings(NotificationCenter &center);

} // namespace tarvelo
