#pragma once

#include "model/contexts/dates/HolidayDefinition.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace tarvelo {

class HolidayListModel;
class ImportantDate;

/// The holidays of a day sheet of the notes or milestones screen: the catalogue's holidays of
/// the day as rows, each marked once a date made from it lies on its day, and the copy of one
/// into the important dates.
class DayHolidays {
public:
    DayHolidays(const ScreenEnvironment &env, HolidayListModel *rows) : m_env(env), m_rows(rows) {}

    /// The enabled holidays of `day`, in catalogue order; none while holidays are off.
    [[nodiscard]] static std::vector<HolidayOnDate> on(const QDateTime &day, const ScreenEnvironment &env);

    /// Shows `holidays`, in the caller's order.
    void set(std::vector<HolidayOnDate> holidays);
    [[nodiscard]] bool isEmpty() const { return m_holidays.empty(); }

    /// "В даты": copies the holiday `id` into the dates as a yearly date on its day with
    /// reminders a day before and at the moment, whatever the user's default, unless one is
    /// there already; asks for the push and marks the row at once.
    void copyToDates(const QString &id);

    /// The live date made from the holiday `id` that lies on the day of `date`; null when none.
    [[nodiscard]] ImportantDate *linkedDate(const QString &id, const QDateTime &date) const;

private:
    ScreenEnvironment m_env;
    HolidayListModel *m_rows;
    std::vector<HolidayOnDate> m_holidays;
};

} // namespace tarvelo
