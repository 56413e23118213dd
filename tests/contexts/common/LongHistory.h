#pragma once

#include "platform/Calendar.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <vector>

namespace tarvelo::test {

/// The day the zone's own conversion gives an instant: what the screens' day placement is held to.
inline QDate zoneDay(const QDateTime &instant, const Calendar &calendar)
{
    return instant.toTimeZone(calendar.timeZone()).date();
}

/// Moments of a history of years in the calendar's zone, ascending: noon of every `step`-th day
/// from `first` to `last`, and around each of the zone's transitions in that span a millisecond
/// either side of the transition and of the local midnights that begin and end its day, where
/// a day placed by the wrong offset shows.
inline std::vector<QDateTime> historyMoments(const Calendar &calendar, QDate first, QDate last, int step)
{
    std::vector<qint64> ms;
    for (QDate d = first; d <= last; d = d.addDays(step))
        ms.push_back(calendar.date(d.year(), d.month(), d.day(), 12).toMSecsSinceEpoch());
    const QDateTime from = calendar.startOfDay(first);
    const QDateTime to = calendar.startOfDay(last.addDays(1));
    for (const QTimeZone::OffsetData &change : calendar.timeZone().transitions(from, to)) {
        const QDate local = zoneDay(change.atUtc, calendar);
        for (const QDateTime &at : { change.atUtc, calendar.startOfDay(local), calendar.startOfDay(local.addDays(1)) })
            for (qint64 d : { -1, 0, 1 })
                if (const qint64 t = at.toMSecsSinceEpoch() + d; t >= from.toMSecsSinceEpoch() && t < to.toMSecsSinceEpoch())
                    ms.push_back(t);
    }
    std::sort(ms.begin(), ms.end());
    ms.erase(std::unique(ms.begin(), ms.end()), ms.end());
    std::vector<QDateTime> out;
    for (qint64 t : ms)
        out.push_back(QDateTime::fromMSecsSinceEpoch(t, Qt::UTC));
    return out;
}

} // namespace tarvelo::test
