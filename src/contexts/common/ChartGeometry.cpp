/*
 * Turns chart values into positions, sizes and captions without drawing anything. For the line
 * chart, one value-to-height mapping serves both grid lines and points, so they share a scale; the
 * bar chart scales itself from its largest value. Heights on the line chart are y coordinates
 * growing downwards, so a larger value gives a smaller number.
 */
#include "contexts/common/ChartGeometry.h"

#include <algorithm>
#include <numeric>

namespace tarvelo::ChartGeometry {

double valueY(double value, double maxValue, double height)
{
    // Written as a negation so that NaN lands here too; it also keeps the clamp's bounds in order
    // and the division away from zero.
    if (!(maxValue > 0))
        return height; // no range to place values in: everything on the bottom edge
    const double clamped = std::clamp(value, 0.0, maxValue);
    // With a height of 120 and a maximum of 40, a value of 10 gives 120 - 30 = 90.
    return height - height * clamped / maxValue;
}

TrendLayout trendLayout(const std::vector<TrendPoint> &points, double maxValue, const std::vector<TrendMark> &marks,
                        double width, double height)
{
    TrendLayout out;
    out.plotHeight = std::max(height, minimumPlotHeight);
    const double h = out.plotHeight;
    for (const TrendMark &mark : marks)
        out.gridYs.push_back(valueY(mark.value, maxValue, h));
    // Each text stands on its own line, whatever order the marks come in.
    std::vector<std::size_t> order(marks.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // A smaller y is higher up, so ascending order puts the top text first; marks at equal heights
    // keep their given order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return out.gridYs[a] < out.gridYs[b]; });
    for (std::size_t i : order) {
        out.axisTexts << marks[i].text;
        out.axisYs.push_back(out.gridYs[i]);
    }

    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        PlacedPoint placed;
        // Points span the full width: five across 200 stand at 0, 50, 100, 150 and 200. A lone
        // point is centred, which also avoids dividing by zero.
        const double x = n >= 2 ? width * double(i) / double(n - 1) : width / 2;
        placed.position = QPointF(x, valueY(points[i].value, maxValue, h));
        placed.muted = points[i].value == 0;
        placed.dotSize = placed.muted ? 5 : 7;
        placed.label = points[i].label;
        out.points.push_back(placed);
    }
    out.showsLine = n >= 2;
    out.showsNoData = n == 0 || (n == 1 && points.front().value == 0);
    return out;
}

std::vector<Bar> bars(const std::vector<double> &values, const QStringList &labels)
{
    double largest = 0;
    for (double v : values)
        largest = std::max(largest, v);
    // For values 2 and 10 the unit is min(18, 12) = 12, giving bars of 24 and 120.
    const double unit = largest > 0 ? std::min(18.0, barRowHeight / largest) : 18.0;
    std::vector<Bar> out;
    out.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        out.push_back({ std::max(unit * v, 6.0), v == 0 ? 0.12 : 0.85,
                        qsizetype(i) < labels.size() ? labels[qsizetype(i)] : QString() });
    }
    return out;
}

QStringList recentWeekLabels()
{
    return { QStringLiteral("-5"), QStringLiteral("-4"), QStringLiteral("-3"),
             QStringLiteral("-2"), QStringLiteral("-1"), QStringLiteral("сейч.") };
}

} // namespace tarvelo::ChartGeometry
