#include "platform/Calendar.h"

namespace tarvelo {

Calendar::Calendar() : m_zone(QTimeZone::systemTimeZone()) {}

Calendar::Calendar(QTimeZone zone) : m_zone(std::move(zone)) {}

QDateTime Calendar::local(const QDateTime &instant) const
{
    return instant.toTimeZone(m_zone);
}

QDate Calendar::dateOf(const QDateTime &instant) const
{
    return local(instant).date();
}

QDateTime Calendar::startOfDay(QDate date) const
{
    const QDateTime start = date.startOfDay(m_zone).toUTC();
    if (!start.isValid() || !m_zone.hasTransitions())
        return start;
    // Where the clocks go back across midnight (Havana, 1 Nov 2026: 01:00 back to 00:00), the
    // midnight occurs twice and Qt gives the second one; the day starts at the first, read
    // with the offset in force before the change.
    const QTimeZone::OffsetData change = m_zone.previousTransition(start.addMSecs(1));
    if (!change.atUtc.isValid())
        return start;
    const int before = m_zone.offsetFromUtc(change.atUtc.addMSecs(-1));
    if (before <= change.offsetFromUtc)
        return start;
    const QDateTime earlier = QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(-before);
    if (earlier < start && m_zone.offsetFromUtc(earlier) == before)
        return earlier;
    return start;
}

QDateTime Calendar::startOfDay(const QDateTime &instant) const
{
    return startOfDay(dateOf(instant));
}

bool Calendar::isSameDay(const QDateTime &a, const QDateTime &b) const
{
    return dateOf(a) == dateOf(b);
}

QDateTime Calendar::fromLocal(QDate date, QTime time) const
{
    QDateTime dt(date, time, m_zone);
    if (dt.isValid())
        return dt.toUTC();
    // The wall time lies in a DST gap: read it with the offset in force before the gap, which
    // moves it forward by the gap's length, as the platform does.
    const QDateTime wall(date, time, Qt::UTC);
    const QTimeZone::OffsetData gap = m_zone.previousTransition(wall.addSecs(14 * 3600));
    const int before = gap.atUtc.isValid() ? m_zone.offsetFromUtc(gap.atUtc.addSecs(-1))
                                           : m_zone.standardTimeOffset(wall);
    return wall.addSecs(-before);
}

QDateTime Calendar::date(int year, int month, int day, int hour, int minute, int second) const
{
    QDate d = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    qint64 secs = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    qint64 dayShift = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    d = d.addDays(dayShift);
    secs -= dayShift * 86400;
    return fromLocal(d, QTime(0, 0).addSecs(static_cast<int>(secs)));
}

QDateTime Calendar::adding(Component unit, int amount, const QDateTime &instant) const
{
    switch (unit) {
    case Component::Hour:
        return instant.toUTC().addSecs(qint64(amount) * 3600);
    case Component::Minute:
        return instant.toUTC().addSecs(qint64(amount) * 60);
    case Component::Second:
        return instant.toUTC().addSecs(amount);
    default:
        break;
    }
    const QDateTime here = local(instant);
    QDate d = here.date();
    switch (unit) {
    case Component::Year: d = d.addYears(amount); break;
    case Component::Month: d = d.addMonths(amount); break;
    default: d = d.addDays(amount); break;
    }
    return fromLocal(d, here.time());
}

int Calendar::component(Component unit, const QDateTime &instant) const
{
    const QDateTime here = local(instant);
    switch (unit) {
    case Component::Year: return here.date().year();
    case Component::Month: return here.date().month();
    case Component::Day: return here.date().day();
    case Component::Hour: return here.time().hour();
    case Component::Minute: return here.time().minute();
    case Component::Second: return here.time().second();
    }
    return 0;
}

int Calendar::weekday(const QDateTime &instant) const
{
    return dateOf(instant).dayOfWeek() % 7 + 1;
}

int Calendar::daysBetween(const QDateTime &a, const QDateTime &b) const
{
    return static_cast<int>(dateOf(a).daysTo(dateOf(b)));
}

std::vector<qint64> Calendar::dayStartsMs(QDate first, QDate last) const
{
    std::vector<qint64> out;
    if (!first.isValid() || !last.isValid() || first > last)
        return out;
    constexpr qint64 day = 24 * 3600 * 1000;
    // A date the zone skipped (Apia, 30 Dec 2011) has no instant: it starts where the next begins.
    auto exactStart = [this](QDate d) {
        QDateTime start = startOfDay(d);
        for (int i = 0; i < 3 && !start.isValid(); ++i)
            start = startOfDay(d = d.addDays(1));
        return start.toMSecsSinceEpoch();
    };
    out.reserve(static_cast<std::size_t>(first.daysTo(last) + 1));
    const qint64 firstStart = exactStart(first);
    const qint64 lastStart = exactStart(last);
    std::vector<qint64> transitions;
    if (m_zone.hasTransitions()) {
        const auto list = m_zone.transitions(QDateTime::fromMSecsSinceEpoch(firstStart - 2 * day, Qt::UTC),
                                             QDateTime::fromMSecsSinceEpoch(lastStart + 2 * day, Qt::UTC));
        for (const QTimeZone::OffsetData &t : list)
            transitions.push_back(t.atUtc.toMSecsSinceEpoch());
    }
    // Away from a transition the offset is constant, so the next midnight is 24 h later.
    std::size_t next = 0;
    qint64 previous = firstStart;
    out.push_back(firstStart);
    for (QDate d = first.addDays(1); d <= last; d = d.addDays(1)) {
        qint64 guess = previous + day;
        while (next < transitions.size() && transitions[next] < previous - day)
            ++next;
        if (next < transitions.size() && transitions[next] <= guess + day)
            guess = exactStart(d);
        out.push_back(guess);
        previous = guess;
    }
    return out;
}

int Calendar::difference(Component unit, const QDateTime &a, const QDateTime &b) const
{
    const qint64 ams = a.toMSecsSinceEpoch();
    const qint64 bms = b.toMSecsSinceEpoch();
    switch (unit) {
    case Component::Hour: return static_cast<int>((bms - ams) / 3'600'000);
    case Component::Minute: return static_cast<int>((bms - ams) / 60'000);
    case Component::Second: return static_cast<int>((bms - ams) / 1000);
    default: break;
    }
    const QDateTime la = local(a);
    const QDateTime lb = local(b);
    int guess = 0;
    switch (unit) {
    case Component::Year: guess = lb.date().year() - la.date().year(); break;
    case Component::Month:
        guess = (lb.date().year() - la.date().year()) * 12 + lb.date().month() - la.date().month();
        break;
    default: guess = static_cast<int>(la.date().daysTo(lb.date())); break;
    }
    // The guess is off by at most one unit; step it onto the platform's rule.
    auto at = [&](int n) { return adding(unit, n, a).toMSecsSinceEpoch(); };
    if (bms >= ams) {
        while (guess > 0 && at(guess) > bms)
            --guess;
        while (at(guess + 1) <= bms)
            ++guess;
        return std::max(guess, 0);
    }
    while (guess < 0 && at(guess) < bms)
        ++guess;
    while (at(guess - 1) >= bms)
        --guess;
    return std::min(guess, 0);
}

std::vector<int> Calendar::differences(const std::vector<Component> &units, const QDateTime &a,
                                       const QDateTime &b) const
{
    std::vector<int> out;
    out.reserve(units.size());
    QDateTime cursor = a;
    for (Component unit : units) {
        int n = difference(unit, cursor, b);
        out.push_back(n);
        cursor = adding(unit, n, cursor);
    }
    return out;
}

} // namespace tarvelo
