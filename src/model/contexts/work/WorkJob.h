#pragma once

#include "model/contexts/work/WorkPayMode.h"
#include "model/contexts/work/WorkPaydayRule.h"
#include "model/contexts/work/WorkScheduleSegment.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/Decimal.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tarvelo {

/// A job of the work context: its rotating schedule, shift times and pay settings.
struct WorkJob {
    /// A UUID text, unique per job.
    QString id;
    QString name;
    /// Six hexadecimal digits.
    QString colorHex;
    /// The current rotation (mirrors the latest segment), true = work day.
    QList<bool> pattern;
    /// Seconds since 1970 (in spite of the name): the day the current rotation starts.
    double patternStartMillis = 0;
    bool isActive = true;
    /// The schedule history, in any order.
    QList<WorkScheduleSegment> segments;
    /// Minutes after midnight.
    int defaultStartMinutes = 540;
    int defaultEndMinutes = 1080;
    WorkPayMode payMode = WorkPayMode::perShift;
    /// Roubles per hour or per shift; a JSON number on disk.
    Decimal rate;
    WorkPaydayRule paydayRule = WorkPaydayRule::monthlyDay;
    /// Day of the month, number of shifts or number of days, by the payday rule.
    int paydayValue = 10;
    bool syncPayToFinance = false;
    QString financeIncomeTitle = QStringLiteral("Зарплата");

    friend bool operator==(const WorkJob &, const WorkJob &) = default;

    /// A new active job "Основная" working two days and resting two, from the start of today.
    static WorkJob makeDefault(const Clock &clock, const Calendar &calendar);

    /// Every key is written; none when a number has no JSON form.
    [[nodiscard]] std::optional<QJsonObject> toJson() const;
    /// Needs id, name, colorHex, pattern and patternStartMillis; the other keys take their
    /// defaults when missing, and an unknown pay mode or payday rule makes the job unreadable.
    /// A job without segments gets one "legacy-<id>" segment from the day of its pattern start.
    /// Numbers are held to what the editor offers: a start beyond the years 1 to 9999 makes the
    /// job unreadable, shift times wrap into the day, the payday value is clamped to 1...31 and
    /// the rate to 0...999 999 999 999.99.
    static std::optional<WorkJob> fromJson(const QJsonObject &object, const Calendar &calendar);

    /// The stored segments by start (stable), or, for a job without any, one computed "legacy"
    /// segment from the day of `patternStartMillis` with `pattern`. Never empty.
    [[nodiscard]] QList<WorkScheduleSegment> effectiveSegments(const Calendar &calendar) const;
    /// Applies `newPattern` from the day of `from` on: keeps the segments that start on an
    /// earlier day, drops the rest and appends a new one; `pattern` and `patternStartMillis`
    /// follow it. An empty pattern changes nothing.
    void setPattern(const QList<bool> &newPattern, const QDateTime &from, const Calendar &calendar);
    /// The current rotation in short: "—" when empty, one letter a day ("РРВВ") up to eight
    /// days, else the lengths of its runs ("4/6").
    [[nodiscard]] QString patternSummary() const;
    /// The rotation of the latest segment (the later stored on a tie), else `pattern`.
    [[nodiscard]] const QList<bool> &currentPattern() const;
    /// The start of the earliest effective segment; invalid only for a start beyond the calendar.
    [[nodiscard]] QDateTime patternStart(const Calendar &calendar) const;
    /// The segment that governs the day of `on`; none before the first segment's day.
    [[nodiscard]] std::optional<WorkScheduleSegment> segment(const QDateTime &on, const Calendar &calendar) const;
    /// Whether the day of `on` is a planned work day; none when no segment governs it or its
    /// pattern is empty.
    [[nodiscard]] std::optional<bool> isWorkDay(const QDateTime &on, const Calendar &calendar) const;
};

} // namespace tarvelo
