#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tarvelo {

class Calendar;

/// One built-in holiday: a fixed day of the year with a name and an emoji. Compiled in,
/// never stored or synchronised; only its `id` is kept (disabled holidays, linked dates).
struct HolidayDefinition {
    QString id;
    QString title;
    int month = 1;
    int day = 1;
    QString emoji;
    bool isReligious = false;

    friend bool operator==(const HolidayDefinition &, const HolidayDefinition &) = default;

    /// The twenty holidays in their stored order (not sorted by date; every list keeps it).
    static const std::vector<HolidayDefinition> &all();
    /// The catalogue's holiday `id`, or null.
    static const HolidayDefinition *find(const QString &id);

    /// The object with the keys "id", "title", "month", "day", "emoji" and "isReligious".
    [[nodiscard]] QJsonObject toJson() const;
    /// Nothing unless all six keys are present with their JSON types (whole numbers for
    /// month and day).
    static std::optional<HolidayDefinition> fromJson(const QJsonObject &object);
};

/// A holiday and its day in one year: the first instant of that day in the calendar's zone.
using HolidayOnDate = std::pair<HolidayDefinition, QDateTime>;

/// The holidays of `year` in catalogue order, less those whose id is in `excluding`. Reads no
/// setting: callers skip it while the master switch is off and pass the disabled ids.
std::vector<HolidayOnDate> holidaysInYear(int year, const QSet<QString> &excluding, const Calendar &calendar);

/// The holidays on the day of `day`, in catalogue order (the year of `day` in the calendar).
std::vector<HolidayOnDate> holidaysOnDay(const QDateTime &day, const QSet<QString> &excluding,
                                         const Calendar &calendar);

} // namespace tarvelo
