#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tarvelo {

/// One stretch of a job's schedule: from its start day the pattern repeats day by day.
struct WorkScheduleSegment {
    QString id;
    /// Seconds since 1970 (in spite of the name): the start of the first day it governs.
    double startMillis = 0;
    /// One flag per day of the rotation, true = work day.
    QList<bool> pattern;

    friend bool operator==(const WorkScheduleSegment &, const WorkScheduleSegment &) = default;

    /// Every key is written; none when a number has no JSON form.
    [[nodiscard]] std::optional<QJsonObject> toJson() const;
    /// Needs every key with its JSON type, and a start within the years 1 to 9999.
    static std::optional<WorkScheduleSegment> fromJson(const QJsonObject &object);
};

} // namespace tarvelo
