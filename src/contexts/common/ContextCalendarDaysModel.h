#pragma once

#include "ui/screen/RecordListModel.h"

#include <QColor>
#include <QString>

namespace tarvelo {

/// How a day cell's background is drawn, the first case that applies.
enum class DayBackground { none, vacation, mark, today };

/// One cell of a context calendar's grid: a day or a blank.
struct ContextCalendarDayRow {
    QString key;        ///< the day ("2026-03-05"), or "blank-<position>"
    bool isDay = false; ///< a day; else a blank filler
    QString dayNumber;  ///< "5"
    bool isToday = false;
    bool numberTinted = false; ///< today's number on the bare ground: bold, in the context colour
    QString emoji;             ///< shown under the number in place of the dot
    bool showsEmoji = false;
    QColor dotColor;           ///< the mark's dot; transparent without a mark
    DayBackground background = DayBackground::none;
    QColor backgroundColor; ///< the tint of a mark; transparent otherwise
    /// Today: a ring in the context colour (without a mark its only sign, so that it never
    /// reads as a marked day); transparent otherwise.
    QColor ringColor { Qt::transparent };
    bool tappable = false;  ///< tapping reports the day to the screen
    bool operator==(const ContextCalendarDayRow &) const = default;
};

/// The cells of one month of a context calendar, in grid order.
class ContextCalendarDaysModel : public RecordListModel<ContextCalendarDayRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        IsDay = FirstRowRole, ///< ContextCalendarDayRow::isDay
        DayNumber,            ///< ContextCalendarDayRow::dayNumber
        IsToday,              ///< ContextCalendarDayRow::isToday
        NumberTinted,         ///< ContextCalendarDayRow::numberTinted
        Emoji,                ///< ContextCalendarDayRow::emoji
        ShowsEmoji,           ///< ContextCalendarDayRow::showsEmoji
        DotColor,             ///< ContextCalendarDayRow::dotColor
        IsVacation,           ///< background == vacation
        BackgroundColor,      ///< ContextCalendarDayRow::backgroundColor
        RingColor,            ///< ContextCalendarDayRow::ringColor
        Tappable,             ///< ContextCalendarDayRow::tappable
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    QVariant value(const ContextCalendarDayRow &row, int role) const override;
};

/// One row of the legend.
struct ContextCalendarLegendRow {
    QString key; ///< "legend-<position>"
    QColor color;
    QString title;
    bool operator==(const ContextCalendarLegendRow &) const = default;
};

/// The legend rows under a context calendar.
class ContextCalendarLegendModel : public RecordListModel<ContextCalendarLegendRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Swatch = FirstRowRole, ///< ContextCalendarLegendRow::color
        Title,                ///< ContextCalendarLegendRow::title
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    QVariant value(const ContextCalendarLegendRow &row, int role) const override;
};

/// One month block of the strip.
struct ContextCalendarMonthRow {
    QString key;   ///< the month's identity, "2026-3"
    QString title; ///< "Март 2026"
    ContextCalendarDaysModel *days = nullptr; ///< the block's cells, owned by the calendar
    bool operator==(const ContextCalendarMonthRow &) const = default;
};

/// The strip's month blocks, the anchor month third.
class ContextCalendarMonthsModel : public RecordListModel<ContextCalendarMonthRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< ContextCalendarMonthRow::title
        Days,                 ///< ContextCalendarMonthRow::days
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    QVariant value(const ContextCalendarMonthRow &row, int role) const override;
};

} // namespace tarvelo
