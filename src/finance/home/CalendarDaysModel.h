#pragma once

#include "ui/screen/RecordListModel.h"

namespace tarvelo {

/// One slot of the month grid: a day of the month or an empty place.
struct CalendarDayRow {
    QString key;           ///< the day as "yyyy-MM-dd"; "blank-<position>" for an empty slot
    bool isDay = false;    ///< false for an empty slot
    QString dayNumber;     ///< the day of the month
    bool isToday = false;  ///< drawn in the accent colour
    QString incomeMarker;  ///< "+" and the compact income; empty without income
    QString expenseMarker; ///< "-" and the compact expense; empty without expense
    bool operator==(const CalendarDayRow &) const = default;
};

/// The slots of the month grid, a whole number of weeks.
class CalendarDaysModel : public RecordListModel<CalendarDayRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        IsDay = FirstRowRole, ///< CalendarDayRow::isDay
        DayNumber,            ///< CalendarDayRow::dayNumber
        IsToday,              ///< CalendarDayRow::isToday
        IncomeMarker,         ///< CalendarDayRow::incomeMarker
        ExpenseMarker,        ///< CalendarDayRow::expenseMarker
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const CalendarDayRow &row, int role) const override;
};

} // namespace tarvelo
