#include "platform/Calendar.h"

#include <algorithm>
#include <mutex>

namespace tarvelo {

namespace {

constexpr qint64 msPerDay = 24 * 3600 * 1000;
constexpr qint64 julianDayOf1970 = 2440588;
// Far beyond any date a record holds; outside it a date is left to the zone itself.
constexpr qint64 placeableLimitMs = qint64(1) << 52;

/// Whole days from 1970 to the day holding a local wall time in milliseconds.
qint64 daysTo(qint64 localMs)
{
    return localMs >= 0 ? localMs / msPerDay : -((-localMs + msPerDay - 1) / msPerDay);
}

} // namespace

/// The spans asked of the zone so far, disjoint and ordered by start.
struct Calendar::KnownSpans {
    std::mutex lock;
    std::vector<OffsetSpan> spans;
    std::size_t last = 0; ///< the span found last: runs of instants mostly stay in one
};

Calendar::Calendar() : Calendar(QTimeZone::systemTimeZone()) {}

Calendar::Calendar(QTimeZone zone) : m_zone(std::move(zone)), m_spans(std::make_shared<KnownSpans>()) {}

QDateTime Calendar::local(const QDateTime &instant) const
{
    return instant.toTimeZone(m_zone);
}

QDate Calendar::OffsetSpan::dateOf(qint64 ms) const
{
    if (!placeable)
        return {};
    return QDate::fromJulianDay(julianDayOf1970 + daysTo(ms + qint64(offsetSeconds) * 1000));
}

Calendar::OffsetSpan Calendar::askZone(qint64 ms) const
{
    OffsetSpan span;
    if (!m_zone.isValid() || ms <= -placeableLimitMs || ms >= placeableLimitMs) {
        // Left to the zone: a span of this one instant that places nothing.
        span.fromMs = ms;
        span.untilMs = ms + 1;
        return span;
    }
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    span.fromMs = -placeableLimitMs;
    span.untilMs = placeableLimitMs;
    span.offsetSeconds = m_zone.offsetFromUtc(at);
    span.placeable = true;
    if (m_zone.hasTransitions()) {
        const QTimeZone::OffsetData before = m_zone.previousTransition(at.addMSecs(1));
        if (before.atUtc.isValid())
            span.fromMs = std::max(span.fromMs, before.atUtc.toMSecsSinceEpoch());
        QTimeZone::OffsetData after = m_zone.nextTransition(at);
        // Asked at its last listed transition, the zone may know no next one although its
        // rule for later years has them; a millisecond later it does.
        if (!after.atUtc.isValid())
            after = m_zone.nextTransition(at.addMSecs(1));
        if (after.atUtc.isValid())
            span.untilMs = std::min(span.untilMs, after.atUtc.toMSecsSinceEpoch());
    }
    const auto offsetAt = [this](qint64 t) { return m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(t, Qt::UTC)); };
    const bool ends = (span.fromMs == -placeableLimitMs || offsetAt(span.fromMs) == span.offsetSeconds)
        && (span.untilMs == placeableLimitMs || offsetAt(span.untilMs - 1) == span.offsetSeconds);
    if (!span.contains(ms) || !ends) {
        // The zone's transitions disagree with its offsets: trust this instant alone.
        span.fromMs = ms;
        span.untilMs = ms + 1;
    }
    return span;
}

Calendar::OffsetSpan Calendar::offsetSpan(qint64 ms) const
{
    if (!m_spans) // moved from
        return askZone(ms);
    {
        const std::lock_guard guard(m_spans->lock);
        std::vector<OffsetSpan> &spans = m_spans->spans;
        if (m_spans->last < spans.size() && spans[m_spans->last].contains(ms))
            return spans[m_spans->last];
        const auto after = std::upper_bound(spans.begin(), spans.end(), ms,
                                            [](qint64 x, const OffsetSpan &s) { return x < s.fromMs; });
        if (after != spans.begin() && std::prev(after)->contains(ms)) {
            m_spans->last = std::size_t(std::prev(after) - spans.begin());
            return *std::prev(after);
        }
    }
    const OffsetSpan span = askZone(ms);
    if (!span.placeable || span.untilMs - span.fromMs < 2)
        return span;
    const std::lock_guard guard(m_spans->lock);
    std::vector<OffsetSpan> &spans = m_spans->spans;
    // A zone has a few hundred spans at most; a long-lived calendar starts over past that.
    constexpr std::size_t kept = 1024;
    if (spans.size() >= kept)
        spans.clear();
    const auto at = std::upper_bound(spans.begin(), spans.end(), span.fromMs,
                                     [](qint64 x, const OffsetSpan &s) { return x < s.fromMs; });
    const bool known = at != spans.begin() && std::prev(at)->fromMs == span.fromMs; // another thread's
    if (!known)
        m_spans->last = std::size_t(spans.insert(at, span) - spans.begin());
    return span;
}

std::optional<std::pair<QDate, QTime>> Calendar::wall(const QDateTime &instant) const
{
    if (!instant.isValid())
        return std::nullopt;
    const qint64 ms = instant.toMSecsSinceEpoch();
    const OffsetSpan span = offsetSpan(ms);
    if (!span.placeable) {
        const QDateTime here = local(instant);
        return std::pair { here.date(), here.time() };
    }
    const qint64 local = ms + qint64(span.offsetSeconds) * 1000;
    const qint64 day = daysTo(local);
    return std::pair { QDate::fromJulianDay(julianDayOf1970 + day),
                       QTime::fromMSecsSinceStartOfDay(int(local - day * msPerDay)) };
}

QDate Calendar::dateOf(const QDateTime &instant) const
{
    if (!instant.isValid())
        return {};
    const qint64 ms = instant.toMSecsSinceEpoch();
    const OffsetSpan span = offsetSpan(ms);
    return span.placeable ? span.dateOf(ms) : local(instant).date();
}

std::optional<qint64> Calendar::unambiguousUtcMs(QDate date, QTime time) const
{
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const qint64 localMs = (date.toJulianDay() - julianDayOf1970) * msPerDay + time.msecsSinceStartOfDay();
    if (localMs <= -placeableLimitMs || localMs >= placeableLimitMs)
        return std::nullopt;
    // The offset at the wall time read as UTC is within a day of the right one; the span of
    // the instant it gives then has the offset, if any span does.
    const OffsetSpan guess = offsetSpan(localMs);
    const qint64 first = localMs - qint64(guess.offsetSeconds) * 1000;
    const OffsetSpan span = guess.contains(first) ? guess : offsetSpan(first);
    if (!span.placeable)
        return std::nullopt;
    const qint64 utc = localMs - qint64(span.offsetSeconds) * 1000;
    // Offsets differ by at most 26 hours: two days clear of the span's ends, no other instant
    // can show the same wall time, and no gap can swallow it.
    constexpr qint64 margin = 2 * msPerDay;
    if (utc - margin < span.fromMs || utc + margin >= span.untilMs)
        return std::nullopt;
    return utc;
}

QDateTime Calendar::startOfDay(QDate date) const
{
    // Midnight two days clear of a transition is the day's one start.
    if (const std::optional<qint64> midnight = unambiguousUtcMs(date, QTime(0, 0)))
        return QDateTime::fromMSecsSinceEpoch(*midnight, Qt::UTC);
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
    if (const std::optional<qint64> utc = unambiguousUtcMs(date, time))
        return QDateTime::fromMSecsSinceEpoch(*utc, Qt::UTC);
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
    const std::optional<std::pair<QDate, QTime>> here = wall(instant);
    if (!here)
        return fromLocal(QDate(), QTime());
    QDate d = here->first;
    switch (unit) {
    case Component::Year: d = d.addYears(amount); break;
    case Component::Month: d = d.addMonths(amount); break;
    default: d = d.addDays(amount); break;
    }
    return fromLocal(d, here->second);
}

int Calendar::component(Component unit, const QDateTime &instant) const
{
    const std::optional<std::pair<QDate, QTime>> here = wall(instant);
    const QDate date = here ? here->first : QDate();
    const QTime time = here ? here->second : QTime();
    switch (unit) {
    case Component::Year: return date.year();
    case Component::Month: return date.month();
    case Component::Day: return date.day();
    case Component::Hour: return time.hour();
    case Component::Minute: return time.minute();
    case Component::Second: return time.second();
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
    const QDate la = dateOf(a);
    const QDate lb = dateOf(b);
    int guess = 0;
    switch (unit) {
    case Component::Year: guess = lb.year() - la.year(); break;
    case Component::Month: guess = (lb.year() - la.year()) * 12 + lb.month() - la.month(); break;
    default: guess = static_cast<int>(la.daysTo(lb)); break;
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
