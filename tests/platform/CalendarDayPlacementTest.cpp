#include "platform/Calendar.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>

namespace tarvelo {
namespace {

constexpr qint64 hourMs = 3600 * 1000;

/// The date the zone itself gives: the conversion dateOf answered with before it kept spans.
QDate zoneDate(qint64 ms, const QTimeZone &zone)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toTimeZone(zone).date();
}

std::string text(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

qint64 utcMs(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC).toMSecsSinceEpoch();
}

/// The moments a millisecond either side of each transition of the zone from 1900 to 2100 and
/// of each local midnight next to one, a sweep of uneven steps from 1960 to 2045, and moments
/// long before 1970 and far ahead.
std::vector<qint64> probes(const QTimeZone &zone)
{
    std::vector<qint64> out;
    const auto around = [&out](qint64 ms) {
        for (qint64 d : { -1, 0, 1 })
            out.push_back(ms + d);
    };
    const QDateTime from(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(2100, 12, 31), QTime(0, 0), Qt::UTC);
    for (const QTimeZone::OffsetData &change : zone.transitions(from, to)) {
        const qint64 at = change.atUtc.toMSecsSinceEpoch();
        around(at);
        const QDate local = zoneDate(at, zone);
        for (int d = -1; d <= 2; ++d) {
            const QDateTime midnight = local.addDays(d).startOfDay(zone);
            if (midnight.isValid())
                around(midnight.toMSecsSinceEpoch());
        }
    }
    // 31 h 7 min 13.001 s apart: every hour of the day in turn, across both sides of 1970.
    constexpr qint64 step = ((31 * 60 + 7) * 60 + 13) * 1000 + 1;
    for (qint64 ms = utcMs(1960, 1, 1); ms < utcMs(2045, 1, 1); ms += step)
        out.push_back(ms);
    for (qint64 ms : { utcMs(1900, 1, 1), utcMs(1931, 6, 30, 23), utcMs(1969, 12, 31, 23), utcMs(1970, 1, 1) - 1,
                       utcMs(1970, 1, 1), utcMs(2099, 12, 31, 23), utcMs(2150, 7, 1), utcMs(2399, 12, 31, 12) }) {
        around(ms);
        around(ms + 12 * hourMs);
    }
    return out;
}

class CalendarDayPlacementTest : public ::testing::TestWithParam<const char *> {};

// Kept spans place every moment on the day the zone's own conversion gives, in any order of
// asking: in order, backwards (each span met from its end) and shuffled (spans revisited).
TEST_P(CalendarDayPlacementTest, SameDayAsTheZoneAcrossTransitions)
{
    const QTimeZone zone(GetParam());
    ASSERT_TRUE(zone.isValid());
    struct Probe {
        qint64 ms;
        QDate expected;
        int offset;
    };
    std::vector<Probe> inOrder;
    for (qint64 ms : probes(zone))
        inOrder.push_back({ ms, zoneDate(ms, zone), zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)) });
    std::sort(inOrder.begin(), inOrder.end(), [](const Probe &a, const Probe &b) { return a.ms < b.ms; });
    const std::vector<Probe> backwards(inOrder.rbegin(), inOrder.rend());
    std::vector<Probe> shuffled = inOrder;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(78));
    for (const std::vector<Probe> *order : { &std::as_const(inOrder), &backwards, &std::as_const(shuffled) }) {
        const Calendar cal(zone); // spans kept afresh for each order
        int mismatches = 0;
        for (const Probe &probe : *order) {
            const QDate placed = cal.dateOf(QDateTime::fromMSecsSinceEpoch(probe.ms, Qt::UTC));
            if (placed != probe.expected && ++mismatches <= 5)
                ADD_FAILURE() << text(probe.ms) << ": "
                              << placed.toString(Qt::ISODate).toStdString() << " instead of "
                              << probe.expected.toString(Qt::ISODate).toStdString();
            // The span is the zone's offset between two transitions.
            const Calendar::OffsetSpan span = cal.offsetSpan(probe.ms);
            ASSERT_TRUE(span.contains(probe.ms)) << text(probe.ms);
            ASSERT_EQ(span.offsetSeconds, probe.offset) << text(probe.ms) << " in " << text(span.fromMs) << " to "
                                                        << text(span.untilMs);
        }
        EXPECT_EQ(mismatches, 0);
    }
}

/// The first instant of a day as the zone gives it: its first valid instant, or, where the
/// clocks go back across midnight, the first of the two midnights.
QDateTime zoneDayStart(QDate date, const QTimeZone &zone)
{
    const QDateTime start = date.startOfDay(zone).toUTC();
    const QTimeZone::OffsetData change = zone.previousTransition(start.addMSecs(1));
    if (!start.isValid() || !change.atUtc.isValid())
        return start;
    const int before = zone.offsetFromUtc(change.atUtc.addMSecs(-1));
    const QDateTime earlier = QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(-before);
    return before > change.offsetFromUtc && earlier < start && zone.offsetFromUtc(earlier) == before ? earlier : start;
}

// Away from transitions, wall times are read and formed from the kept spans; near them the zone
// is asked. Either way every answer is the zone's: days' starts, wall times formed, components,
// and days, months and years added keeping the wall time.
TEST_P(CalendarDayPlacementTest, WallTimesAreTheZones)
{
    const QTimeZone zone(GetParam());
    const Calendar cal(zone);
    std::vector<qint64> moments = probes(zone);
    std::sort(moments.begin(), moments.end());
    int mismatches = 0;
    const auto expect = [&mismatches](bool same, qint64 ms, const char *what) {
        if (!same && ++mismatches <= 5)
            ADD_FAILURE() << what << " at " << text(ms);
    };
    for (std::size_t i = 0; i < moments.size(); i += 3) {
        const qint64 ms = moments[i];
        const QDateTime instant = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        const QDateTime local = instant.toTimeZone(zone);
        const QDate day = local.date();
        expect(cal.startOfDay(day) == zoneDayStart(day, zone), ms, "start of day");
        expect(cal.startOfDay(instant) == zoneDayStart(day, zone), ms, "start of the instant's day");
        const QDateTime formed(day, QTime(local.time().hour(), local.time().minute()), zone);
        if (formed.isValid())
            expect(cal.date(day.year(), day.month(), day.day(), local.time().hour(), local.time().minute())
                       == formed.toUTC(),
                   ms, "wall time formed");
        expect(cal.component(Calendar::Component::Year, instant) == day.year()
                   && cal.component(Calendar::Component::Day, instant) == day.day()
                   && cal.component(Calendar::Component::Hour, instant) == local.time().hour()
                   && cal.component(Calendar::Component::Second, instant) == local.time().second(),
               ms, "components");
        for (const auto &[unit, amount] : { std::pair { Calendar::Component::Day, 1 },
                                            std::pair { Calendar::Component::Month, -1 },
                                            std::pair { Calendar::Component::Year, 3 } }) {
            QDate target = unit == Calendar::Component::Day ? day.addDays(amount)
                : unit == Calendar::Component::Month      ? day.addMonths(amount)
                                                          : day.addYears(amount);
            const QDateTime kept(target, local.time(), zone);
            if (kept.isValid() && kept.toTimeZone(zone).time() == local.time())
                expect(cal.adding(unit, amount, instant) == kept.toUTC(), ms, "units added");
        }
        expect(cal.daysBetween(instant, instant.addDays(3)) == day.daysTo(zoneDate(ms + 3 * 24 * hourMs, zone)), ms,
               "days between");
    }
    EXPECT_EQ(mismatches, 0);
}

/// A wall time's instant as the calendar formed it before it kept spans: the zone's own
/// reading, and in a gap the wall time read with the offset in force before it.
QDateTime formerInstant(QDate date, QTime time, const QTimeZone &zone)
{
    const QDateTime dt(date, time, zone);
    if (dt.isValid())
        return dt.toUTC();
    const QDateTime wall(date, time, Qt::UTC);
    const QTimeZone::OffsetData gap = zone.previousTransition(wall.addSecs(14 * 3600));
    const int before = gap.atUtc.isValid() ? zone.offsetFromUtc(gap.atUtc.addSecs(-1)) : zone.standardTimeOffset(wall);
    return wall.addSecs(-before);
}

// Wall times around each transition, from two hours before the change to two hours after it
// in quarter hours (Lord Howe moves by half an hour), a second either side of the wall time the
// change happens at by either offset, and two days away, where the kept spans answer: every
// instant formed is the one formed before, in the gaps and the repeated hours too.
TEST_P(CalendarDayPlacementTest, WallTimesNearTransitionsFormTheFormerInstants)
{
    const QTimeZone zone(GetParam());
    const Calendar cal(zone);
    constexpr qint64 minuteMs = 60 * 1000;
    constexpr qint64 dayMs = 24 * hourMs;
    std::vector<qint64> walls; // local wall times in milliseconds, read as UTC
    const QDateTime from(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(2100, 12, 31), QTime(0, 0), Qt::UTC);
    for (const QTimeZone::OffsetData &change : zone.transitions(from, to)) {
        const qint64 at = change.atUtc.toMSecsSinceEpoch();
        const qint64 before = at + qint64(zone.offsetFromUtc(change.atUtc.addMSecs(-1))) * 1000;
        const qint64 after = at + qint64(change.offsetFromUtc) * 1000;
        for (qint64 wall = std::min(before, after) - 2 * hourMs; wall <= std::max(before, after) + 2 * hourMs;
             wall += 15 * minuteMs)
            walls.push_back(wall);
        for (qint64 edge : { before, after })
            walls.insert(walls.end(), { edge - 1000, edge, edge + 1000 });
        for (qint64 away : { -2 * dayMs - hourMs, -2 * dayMs + hourMs, 2 * dayMs - hourMs, 2 * dayMs + hourMs })
            walls.push_back(before + away);
    }
    int mismatches = 0;
    for (qint64 ms : walls) {
        const QDateTime wall = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        const QDate d = wall.date();
        const QTime t = wall.time();
        const QDateTime formed = cal.date(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
        const QDateTime former = formerInstant(d, t, zone);
        if (formed != former && ++mismatches <= 5)
            ADD_FAILURE() << "wall time " << wall.toString(Qt::ISODate).toStdString() << ": "
                          << formed.toString(Qt::ISODate).toStdString() << " instead of "
                          << former.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Zones, CalendarDayPlacementTest,
                         ::testing::Values("Europe/Moscow", "Europe/Berlin", "America/New_York",
                                           "Australia/Lord_Howe", "Pacific/Apia", "Asia/Kolkata", "UTC",
                                           "America/Havana", "America/Sao_Paulo", "Europe/Dublin"),
                         [](const auto &info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

// A span holds from one transition up to the next: its ends are the zone's own, and one
// millisecond before its start or at its end the offset is another.
TEST(CalendarOffsetSpanTest, EndsAtTheZonesTransitions)
{
    const QTimeZone zone("Australia/Lord_Howe"); // half-hour changes
    const Calendar cal(zone);
    const qint64 winter = utcMs(2025, 7, 1);
    const Calendar::OffsetSpan span = cal.offsetSpan(winter);
    EXPECT_EQ(span.offsetSeconds, 10 * 3600 + 1800);
    EXPECT_EQ(span.fromMs, zone.previousTransition(QDateTime::fromMSecsSinceEpoch(winter, Qt::UTC)).atUtc.toMSecsSinceEpoch());
    EXPECT_EQ(span.untilMs, zone.nextTransition(QDateTime::fromMSecsSinceEpoch(winter, Qt::UTC)).atUtc.toMSecsSinceEpoch());
    EXPECT_EQ(cal.offsetSpan(span.untilMs).offsetSeconds, 11 * 3600);
    EXPECT_EQ(cal.offsetSpan(span.fromMs - 1).offsetSeconds, 11 * 3600);
    EXPECT_EQ(cal.offsetSpan(span.untilMs - 1).fromMs, span.fromMs);

    // Without transitions the one span holds every instant.
    const Calendar utc(QTimeZone("UTC"));
    const Calendar::OffsetSpan all = utc.offsetSpan(0);
    EXPECT_TRUE(all.contains(utcMs(1900, 1, 1)) && all.contains(utcMs(2399, 1, 1)));
}

// The answers the sweep holds the calendar to, spelled out: a wall time in a spring gap moves
// forward by the gap, one in an autumn's repeated hour is read after the change.
TEST(CalendarWallTimeTest, GapsAndRepeatedHours)
{
    struct Case {
        const char *zone;
        QDate date;
        QTime time;
        QDateTime utc;
    };
    const auto at = [](int y, int m, int d, int h, int mi) { return QDateTime(QDate(y, m, d), QTime(h, mi), Qt::UTC); };
    const Case cases[] = {
        { "Europe/Berlin", { 2026, 3, 29 }, { 2, 30 }, at(2026, 3, 29, 1, 30) },
        { "Europe/Berlin", { 2026, 10, 25 }, { 2, 30 }, at(2026, 10, 25, 1, 30) },
        { "America/New_York", { 2026, 11, 1 }, { 1, 30 }, at(2026, 11, 1, 6, 30) },
        { "Australia/Lord_Howe", { 2026, 10, 4 }, { 2, 15 }, at(2026, 10, 3, 15, 45) }, // 02:00 to 02:30
        { "Australia/Lord_Howe", { 2026, 4, 5 }, { 1, 45 }, at(2026, 4, 4, 15, 15) },   // 02:00 back to 01:30
        { "Europe/Moscow", { 2011, 3, 27 }, { 2, 30 }, at(2011, 3, 26, 23, 30) },       // to +4 for good
        { "Europe/Moscow", { 2014, 10, 26 }, { 1, 30 }, at(2014, 10, 25, 22, 30) },     // back to +3
    };
    for (const Case &c : cases) {
        const Calendar cal = test::calendarIn(c.zone);
        EXPECT_EQ(cal.date(c.date.year(), c.date.month(), c.date.day(), c.time.hour(), c.time.minute()), c.utc)
            << c.zone << " " << c.date.toString(Qt::ISODate).toStdString();
    }
}

// An invalid instant has no date; a zone that cannot place leaves the date to the conversion.
TEST(CalendarOffsetSpanTest, InvalidInstantAndZone)
{
    const Calendar cal = test::calendarIn("Europe/Berlin");
    EXPECT_EQ(cal.dateOf(QDateTime()), QDate());
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(utcMs(2026, 3, 29, 1) - 1, Qt::UTC);

    const Calendar nowhere { QTimeZone("Nowhere/Else") };
    EXPECT_FALSE(nowhere.offsetSpan(0).placeable);
    EXPECT_EQ(nowhere.dateOf(instant), instant.toTimeZone(nowhere.timeZone()).date());
}

} // namespace
} // namespace tarvelo
