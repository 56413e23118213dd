/*
 * Turns titles, texts and moments into notification requests and passes them to the notification
 * centre, which keeps and fires them. The two reminder builders are pure: they take the current
 * time and the calendar as arguments and return none for a moment that has passed, so a caller can
 * plan many reminders against one clock reading. Removal and counting recognise the app's requests
 * by their identifier prefix, so a request added without it is neither removed nor counted here.
 */
#include "notifications/AppNotifications.h"

#include "notifications/NotificationCenter.h"
#include "platform/Calendar.h"

namespace tarvelo {

namespace {

// Expects a time already converted to the calendar's local time, because the trigger stores bare
// wall-clock parts without a zone. For example, 09:30:45 becomes hour 9, minute 30.
NotificationRequest requestAt(const QString &identifier, const QString &title, const QString &body,
                              const QDateTime &local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    return { identifier, title, body, CalendarTrigger { d.year(), d.month(), d.day(), t.hour(), t.minute() } };
}

} // namespace

std::optional<NotificationRequest> dateReminder(const QString &identifier, const QString &title, const QString &body,
                                                const QDateTime &date, const QDateTime &now, const Calendar &calendar)
{
    // The comparison uses the full moment, before the seconds are dropped; a date equal to now
    // gives no reminder.
    if (!date.isValid() || date <= now)
        return std::nullopt;
    return requestAt(identifier, title, body, calendar.local(date));
}

std::optional<NotificationRequest> dayReminder(const QString &identifier, const QString &title, const QString &body,
                                               const QDateTime &day, int hour, const QDateTime &now,
                                               const Calendar &calendar)
{
    // The time of day in the argument is discarded here: a day given as 18:20 with hour 9 asks for
    // 09:00 on that date.
    const QDate date = calendar.dateOf(day);
    if (!date.isValid())
        return std::nullopt;
    // This moment serves the validity and past checks alone; the trigger below is built from the
    // parts.
    const QDateTime fire = calendar.date(date.year(), date.month(), date.day(), hour, 0);
    if (!fire.isValid() || fire <= now)
        return std::nullopt;
    // The trigger matches exactly these components, however the hour rolled over.
    return NotificationRequest { identifier, title, body,
                                 CalendarTrigger { date.year(), date.month(), date.day(), hour, 0 } };
}

void scheduleNotification(NotificationCenter &center, const QString &identifier, const QString &title,
                          const QString &body, const QDateTime &date)
{
    // One calendar copy serves the whole call, and the current time comes from the centre's own
    // clock, the same one that later decides when the request is due.
    const Calendar calendar = center.calendar();
    if (auto request = dateReminder(identifier, title, body, date, center.clock().now(), calendar))
        center.add(*request);
}

void removeAllAppNotifications(NotificationCenter &center)
{
    // Identifiers are gathered first and removed in one call, so the centre saves and signals one
    // change instead of one per reminder. When none match, the empty list leaves it unchanged.
    QStringList ours;
    for (const NotificationRequest &r : center.pendingRequests())
        if (r.identifier.startsWith(appNotificationPrefix, Qt::CaseSensitive))
            ours << r.identifier;
    center.removePendingRequests(ours);
}

int pendingAppNotificationCount(const NotificationCenter &center)
{
    int count = 0;
    for (const NotificationRequest &r : center.pendingRequests())
        if (r.identifier.startsWith(appNotificationPrefix, Qt::CaseSensitive))
            ++count;
    return count;
}

int notificationAuthorizationStatus(const NotificationCenter &center)
{
    return int(center.authorizationStatus());
}

QString updateNotificationBody(const QString &versionText, const QString &releaseNotes)
{
    // Notes of spaces only are still notes.
    if (!releaseNotes.isEmpty())
        return releaseNotes;
    return QStringLiteral("Версия ") + versionText + QStringLiteral(". Открой профиль и нажми «Обновить».");
}

void scheduleUpdateNotification(NotificationCenter &center, const QString &versionText, const QString &releaseNotes)
{
    // The fixed identifier makes a repeated call replace a notice still waiting, which also
    // restarts its two seconds.
    center.add({ QString(updateNotificationIdentifier), QStringLiteral("Доступно обновление Tarvelo"),
                 updateNotificationBody(versionText, releaseNotes), IntervalTrigger { 2.0 } });
}

void openSystemSettings(NotificationCenter &center)
{
    center.openSettingsPage();
}

} // namespace tarvelo
