#pragma once

#include <QColor>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

namespace tarvelo {

/// One row of the legend under a context's month calendar.
struct ContextCalendarLegendItem {
    QColor color;
    QString title;
    bool operator==(const ContextCalendarLegendItem &) const = default;
};

/// What a context screen shows on its month calendar. Days are calendar days, so a value can
/// only ever belong to a whole day.
struct ContextCalendarMarks {
    QHash<QDate, QColor> markedDays; ///< the mark colour of a day: a dot and a tint
    QHash<QDate, QString> dayEmojis; ///< one emoji under the day number, in place of the dot
    QSet<QDate> vacationDays;        ///< days drawn with the vacation gradient
    std::vector<ContextCalendarLegendItem> legend; ///< rows under the calendar; none: no legend
    QString hint;                                  ///< the caption under the calendar; empty: none

    bool operator==(const ContextCalendarMarks &) const = default;
};

} // namespace tarvelo
