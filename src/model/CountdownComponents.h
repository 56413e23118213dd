#pragma once

#include <QDateTime>

namespace tarvelo {

class Calendar;

/// The time left until a moment, in calendar units; no field is ever negative.
struct CountdownComponents {
    int years = 0;
    int months = 0;
    int days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;

    friend bool operator==(const CountdownComponents &, const CountdownComponents &) = default;
};

/// Years down to seconds from `from` to `to` (each unit after the larger ones are taken);
/// all zeros unless `to` is strictly later than `from`.
CountdownComponents countdownBreakdown(const QDateTime &from, const QDateTime &to, const Calendar &calendar);

} // namespace tarvelo
