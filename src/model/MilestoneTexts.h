#pragma once

#include <QDateTime>
#include <QString>

namespace tarvelo {

class Calendar;

/// The calendar distance between the days of `a` and `b` in Russian words, at most
/// max(maxParts, 1) parts: "2 месяца, 5 дней", "1 год, 1 день". Within one day it gives the
/// whole hours from `a` to `b` ("8 часов") or "менее дня".
QString durationText(const QDateTime &a, const QDateTime &b, int maxParts, const Calendar &calendar);

/// A milestone's date and time as its recurrence line shows them: "5 мар. 2026 г., 09:00".
QString formatMilestoneDate(const QDateTime &instant, const Calendar &calendar);

} // namespace tarvelo
