#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvelo {

/// Gregorian calendar arithmetic bound to one time zone: the device's calendar.
///
/// Instants are QDateTime values (any spec; results are UTC). Every day-based question is
/// answered in the bound zone. Nothing else in the code reads the system time zone.
class Calendar {
public:
    enum class Component { Year, Month, Day, Hour, Minute, Second };

    /// A calendar in the system time zone.
    Calendar();
    explicit Calendar(QTimeZone zone);
    static Calendar system() { return Calendar(); }

    [[nodiscard]] const QTimeZone &timeZone() const { return m_zone; }

    /// The offset from UTC in force at an instant and the instants that share it: from the
    /// zone's transition at or before the instant up to its next one.
    struct OffsetSpan {
        qint64 fromMs = 0;  ///< inclusive
        qint64 untilMs = 0; ///< exclusive; the default span holds no instant
        int offsetSeconds = 0;
        bool placeable = false; ///< false where the zone gives no local time (an invalid zone)

        [[nodiscard]] bool contains(qint64 ms) const { return ms >= fromMs && ms < untilMs; }
        /// The local date of `ms`, which the span must contain; invalid when not placeable.
        [[nodiscard]] QDate dateOf(qint64 ms) const;
    };
    /// The span holding `ms`. Each span is asked of the zone once (a few lookups) and kept
    /// for this calendar and its copies; a caller placing many instants keeps it while it holds.
    [[nodiscard]] OffsetSpan offsetSpan(qint64 ms) const;

    /// The local date of an instant. Each span of the zone between two transitions is asked
    /// of the zone once and kept, so placing many instants costs about an addition each.
    [[nodiscard]] QDate dateOf(const QDateTime &instant) const;
    /// The local wall-clock date and time of an instant.
    [[nodiscard]] QDateTime local(const QDateTime &instant) const;
    /// The first instant of the local day that contains the instant (right across DST).
    [[nodiscard]] QDateTime startOfDay(const QDateTime &instant) const;
    [[nodiscard]] QDateTime startOfDay(QDate date) const;
    [[nodiscard]] bool isSameDay(const QDateTime &a, const QDateTime &b) const;

    /// Adds whole units keeping the local wall time; months and years clamp the day to the
    /// target month's length (31 Jan + 1 month = 28/29 Feb).
    [[nodiscard]] QDateTime adding(Component unit, int amount, const QDateTime &instant) const;
    [[nodiscard]] QDateTime addingDays(int days, const QDateTime &instant) const
    {
        return adding(Component::Day, days, instant);
    }
    [[nodiscard]] QDateTime addingMonths(int months, const QDateTime &instant) const
    {
        return adding(Component::Month, months, instant);
    }

    /// Forms an instant from components leniently: days and months beyond their range roll
    /// over (29 Feb 2025 is 1 Mar 2025); a wall time in a DST gap moves forward by the gap.
    [[nodiscard]] QDateTime date(int year, int month, int day, int hour = 0, int minute = 0,
                                 int second = 0) const;

    /// One component of the local date and time of an instant.
    [[nodiscard]] int component(Component unit, const QDateTime &instant) const;
    /// Weekday with 1 = Sunday ... 7 = Saturday.
    [[nodiscard]] int weekday(const QDateTime &instant) const;

    /// The largest n with a + n units <= b (or, for b before a, the most negative n with
    /// a + n units >= b). Hours, minutes and seconds are absolute durations.
    [[nodiscard]] int difference(Component unit, const QDateTime &a, const QDateTime &b) const;
    /// Several components taken one after another, largest first: years, then the months
    /// left after adding those years, and so on.
    [[nodiscard]] std::vector<int> differences(const std::vector<Component> &units,
                                               const QDateTime &a, const QDateTime &b) const;

    /// Whole local days from the day of a to the day of b (calendar dates, not 24 h spans).
    [[nodiscard]] int daysBetween(const QDateTime &a, const QDateTime &b) const;

    /// The first instants (UTC milliseconds) of the local days `first` through `last`, in
    /// order: `startOfDay` of each date, but asking the zone only near its transitions, so a
    /// long range costs little more than its length. Empty when `first` is after `last`.
    [[nodiscard]] std::vector<qint64> dayStartsMs(QDate first, QDate last) const;

private:
    [[nodiscard]] QDateTime fromLocal(QDate date, QTime time) const;
    /// The span holding `ms`, asked of the zone.
    [[nodiscard]] OffsetSpan askZone(qint64 ms) const;
    /// The local date and wall time of an instant; none for an invalid one.
    [[nodiscard]] std::optional<std::pair<QDate, QTime>> wall(const QDateTime &instant) const;
    /// The one instant (UTC ms) of a wall time two days clear of the zone's transitions; none
    /// nearer one, where the zone itself is asked.
    [[nodiscard]] std::optional<qint64> unambiguousUtcMs(QDate date, QTime time) const;

    struct KnownSpans;

    QTimeZone m_zone;
    /// Shared by copies, which keep the same zone; guarded, as calendars cross threads.
    std::shared_ptr<KnownSpans> m_spans;
};

} // namespace tarvelo
