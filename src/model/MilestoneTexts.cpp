/*
 * Puts calendar distances and milestone dates into Russian words. Both functions take the calendar
 * from the caller, so days begin and clock times read as that calendar sets them.
 */
#include "model/MilestoneTexts.h"

#include "model/RussianWords.h"
#include "platform/Calendar.h"

#include <QStringList>

#include <algorithm>

namespace tarvelo {

QString durationText(const QDateTime &a, const QDateTime &b, int maxParts, const Calendar &calendar)
{
    using C = Calendar::Component;
    using Noun = RussianWords::Noun;
    // Sorting the two moments makes the distance the same in either order, and cutting them to
    // whole days keeps clock times out of it.
    const QDateTime start = calendar.startOfDay(std::min(a, b));
    const QDateTime end = calendar.startOfDay(std::max(a, b));
    const std::vector<int> ymd = calendar.differences({ C::Year, C::Month, C::Day }, start, end);

    QStringList parts;
    if (ymd[0] >= 1)
        parts << RussianWords::counted(ymd[0], Noun::year);
    if (ymd[1] >= 1)
        parts << RussianWords::counted(ymd[1], Noun::month);
    // Days also stand in when there are no years or months, so the list is not empty below.
    if (ymd[2] >= 1 || parts.isEmpty())
        parts << RussianWords::counted(std::max(ymd[2], 0), Noun::day);

    if (start == end && parts.size() == 1 && ymd[2] == 0) {
        // Within one day the hours count from a to b, in that order.
        const int hours = calendar.difference(C::Hour, a, b);
        // A `b` earlier than `a` on the same day gives a count of zero or less and ends here too.
        if (hours < 1)
            return QStringLiteral("менее дня");
        return RussianWords::counted(hours, Noun::hour);
    }
    // Smaller parts are dropped, not rounded: 1 year, 2 months and 5 days with `maxParts` 2 gives
    // "1 год, 2 месяца".
    return QStringList(parts.mid(0, std::max(maxParts, 1))).join(QStringLiteral(", "));
}

QString formatMilestoneDate(const QDateTime &instant, const Calendar &calendar)
{
    const QDateTime local = calendar.local(instant);
    const QDate day = local.date();
    const QTime time = local.time();
    auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1 %2 %3 г., %4:%5")
        .arg(QString::number(day.day()), RussianWords::monthAbbreviation(day.month()),
             QString::number(day.year()), twoDigits(time.hour()), twoDigits(time.minute()));
}

} // namespace tarvelo
