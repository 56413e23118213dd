#pragma once

#include <QString>

#include <variant>

namespace tarvelo {

/// A local wall-clock minute, with no zone attached: it fires when the device's calendar
/// reaches it, whatever zone the device is in by then.
struct CalendarTrigger {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    friend bool operator==(const CalendarTrigger &, const CalendarTrigger &) = default;
};

/// Fires once, the given number of seconds after the request was added.
struct IntervalTrigger {
    double seconds = 0;
    friend bool operator==(const IntervalTrigger &, const IntervalTrigger &) = default;
};

using NotificationTrigger = std::variant<CalendarTrigger, IntervalTrigger>;

/// One reminder waiting to be delivered: title and body shown, nothing else.
struct NotificationRequest {
    QString identifier;
    QString title;
    QString body;
    NotificationTrigger trigger;
    friend bool operator==(const NotificationRequest &, const NotificationRequest &) = default;
};

/// The user's answer to the permission prompt; raw values as the platform numbers them.
enum class NotificationAuthorization { notDetermined = 0, denied = 1, authorized = 2 };

} // namespace tarvelo
