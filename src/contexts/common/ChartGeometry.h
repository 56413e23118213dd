#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarvelo {

/// The geometry of the two small charts of the life contexts, computed apart from drawing.
namespace ChartGeometry {

/// A labelled value of a line chart.
struct TrendPoint {
    QString label;
    double value = 0;
    bool operator==(const TrendPoint &) const = default;
};

/// A grid mark of a line chart: the axis text and the value its line is drawn at.
struct TrendMark {
    QString text;
    double value = 0;
    bool operator==(const TrendMark &) const = default;
};

/// One point as drawn: its position in the plot and its dot.
struct PlacedPoint {
    QPointF position;
    bool muted = false; ///< a value of 0: a small pale dot; else a larger dot in the accent
    double dotSize = 7;
    QString label;
};

/// Everything a line chart draws in a plot of the given size.
struct TrendLayout {
    double plotHeight = 120;           ///< the plot's height, at least 120
    std::vector<double> gridYs;        ///< one line per mark, in mark order
    QStringList axisTexts;             ///< the marks' texts, the highest value on top
    std::vector<double> axisYs;        ///< the height of each axis text's line, top first
    std::vector<PlacedPoint> points;   ///< in point order
    bool showsLine = false;            ///< the line and the dots: two or more points
    bool showsNoData = false;          ///< no point, or one point of 0
};

/// The plot's lowest height.
inline constexpr double minimumPlotHeight = 120;

/// The height of a value in a plot of height `height`: 0 at the bottom edge, `maxValue` at the
/// top, values limited to that range; with a `maxValue` of 0 or below, the bottom edge.
[[nodiscard]] double valueY(double value, double maxValue, double height);
/// The layout of a line chart in a plot `width` wide and `height` high (raised to 120).
[[nodiscard]] TrendLayout trendLayout(const std::vector<TrendPoint> &points, double maxValue,
                                      const std::vector<TrendMark> &marks, double width, double height);

/// One bar of a bar chart.
struct Bar {
    double height = 6;
    double opacity = 0.12;
    QString caption;
    bool operator==(const Bar &) const = default;
};

/// The height of the bar row.
inline constexpr double barRowHeight = 120;

/// The bars of `values`, scaled to the row: unit = min(18, 120 / the largest value), height
/// max(unit × value, 6); a 0 is pale. Captions are the labels of the same position, empty past
/// the last label.
[[nodiscard]] std::vector<Bar> bars(const std::vector<double> &values, const QStringList &labels);

/// The captions of the six-bar weekly charts: "-5" ... "-1", "сейч.".
[[nodiscard]] QStringList recentWeekLabels();

} // namespace ChartGeometry

} // namespace tarvelo
