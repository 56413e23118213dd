#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tarvelo {

/// A vacation of one job: every calendar day from the day of the start to the day of the end.
struct WorkVacation {
    QString id;
    /// The id of the job it belongs to.
    QString jobId;
    /// Seconds since 1970 (in spite of the name) within the first day.
    double startMillis = 0;
    /// Seconds since 1970 within the last day.
    double endMillis = 0;
    /// Shown on the vacation days.
    QString emoji;

    friend bool operator==(const WorkVacation &, const WorkVacation &) = default;

    /// Every key is written; none when a number has no JSON form.
    [[nodiscard]] std::optional<QJsonObject> toJson() const;
    /// Needs every key with its JSON type, and both bounds within the years 1 to 9999.
    static std::optional<WorkVacation> fromJson(const QJsonObject &object);
};

} // namespace tarvelo
