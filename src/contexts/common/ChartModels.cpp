/*
 * Turns chart values and settings into rows and properties that QML draws. Setters store their
 * input and, where it affects the geometry, call recompute(), which runs ChartGeometry over the
 * stored state, refills the child row models and then emits changed(). The row models are created
 * once with their chart and keep their identity, which lets the header expose them as constant
 * properties. Their value() functions map a role to a row field and return an invalid QVariant for
 * a role outside the enum.
 */
#include "contexts/common/ChartModels.h"

namespace tarvelo {

QVariant TrendPointsModel::value(const TrendPointRow &row, int role) const
{
    switch (Role(role)) {
    case PointX: return row.x;
    case PointY: return row.y;
    case DotSize: return row.dotSize;
    case Muted: return row.muted;
    case Label: return row.label;
    }
    return {};
}

QVariant TrendMarksModel::value(const TrendMarkRow &row, int role) const
{
    switch (Role(role)) {
    case LineY: return row.y;
    case MarkText: return row.text;
    }
    return {};
}

TrendLineChartModel::TrendLineChartModel(QObject *parent)
    : QObject(parent)
    , m_points(new TrendPointsModel(this))
    , m_gridLines(new TrendMarksModel(this))
    , m_axisMarks(new TrendMarksModel(this))
{
    // The three row models must already exist here, since recompute() fills them; it also gives
    // the layout getters a computed state before the first setter runs.
    recompute();
}

void TrendLineChartModel::setPoints(std::vector<ChartGeometry::TrendPoint> points)
{
    m_values = std::move(points);
    recompute();
}

void TrendLineChartModel::setAccent(const QColor &accent)
{
    // The rows carry no colour, so a new accent needs no new layout.
    m_accent = accent;
    emit changed();
}

void TrendLineChartModel::setMaxValue(double maxValue)
{
    m_maxValue = maxValue;
    recompute();
}

void TrendLineChartModel::setMarks(std::vector<ChartGeometry::TrendMark> marks)
{
    m_marks = std::move(marks);
    recompute();
}

void TrendLineChartModel::setPlotWidth(double width)
{
    // An unchanged size stops here, so a QML binding that writes the same width again causes
    // neither a new layout nor another changed().
    if (width == m_width)
        return;
    m_width = width;
    recompute();
}

void TrendLineChartModel::setPlotAreaHeight(double height)
{
    if (height == m_areaHeight)
        return;
    m_areaHeight = height;
    recompute();
}

double TrendLineChartModel::labelWidth() const
{
    const std::size_t n = m_layout.points.size();
    // n points have n - 1 gaps: 4 points on a width of 300 get 100 each. With one point or none
    // the whole width is used, which also keeps n - 1 from being zero or wrapping around.
    return n >= 2 ? m_width / double(n - 1) : m_width;
}

QVariantList TrendLineChartModel::linePath() const
{
    QVariantList path;
    if (!m_layout.showsLine)
        return path;
    for (const ChartGeometry::PlacedPoint &p : m_layout.points)
        path << p.position;
    return path;
}

void TrendLineChartModel::recompute()
{
    m_layout = ChartGeometry::trendLayout(m_values, m_maxValue, m_marks, m_width, m_areaHeight);
    std::vector<TrendPointRow> points;
    for (std::size_t i = 0; i < m_layout.points.size(); ++i) {
        const ChartGeometry::PlacedPoint &p = m_layout.points[i];
        points.push_back({ QStringLiteral("point-") + QString::number(i), p.position.x(), p.position.y(), p.dotSize,
                           p.muted, p.label });
    }
    m_points->setRows(std::move(points));
    std::vector<TrendMarkRow> grid;
    // The text comes from m_marks by the same index, so the layout's grid lines must keep the
    // order of the marks and never outnumber them.
    for (std::size_t i = 0; i < m_layout.gridYs.size(); ++i)
        grid.push_back({ QStringLiteral("mark-") + QString::number(i), m_layout.gridYs[i], m_marks[i].text });
    m_gridLines->setRows(std::move(grid));
    std::vector<TrendMarkRow> axis;
    for (qsizetype i = 0; i < m_layout.axisTexts.size(); ++i)
        axis.push_back({ QStringLiteral("axis-") + QString::number(i), m_layout.axisYs[std::size_t(i)],
                         m_layout.axisTexts[i] });
    m_axisMarks->setRows(std::move(axis));
    // Emitted last, so a handler finds the layout and all three row models already updated.
    emit changed();
}

QVariant BarsModel::value(const BarRow &row, int role) const
{
    switch (Role(role)) {
    case BarHeight: return row.barHeight;
    case BarOpacity: return row.barOpacity;
    case Caption: return row.caption;
    }
    return {};
}

MiniBarChartModel::MiniBarChartModel(QObject *parent) : QObject(parent), m_bars(new BarsModel(this)) {}

void MiniBarChartModel::setValues(std::vector<double> values)
{
    // The labels stay as they were, so until setLabels() follows, the bars are built from the new
    // values and the old labels.
    m_values = std::move(values);
    recompute();
}

void MiniBarChartModel::setLabels(QStringList labels)
{
    m_labels = std::move(labels);
    recompute();
}

void MiniBarChartModel::setAccent(const QColor &accent)
{
    m_accent = accent;
    emit changed();
}

void MiniBarChartModel::recompute()
{
    const std::vector<ChartGeometry::Bar> bars = ChartGeometry::bars(m_values, m_labels);
    std::vector<BarRow> rows;
    rows.reserve(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i)
        rows.push_back({ QStringLiteral("bar-") + QString::number(i), bars[i].height, bars[i].opacity,
                         bars[i].caption });
    m_bars->setRows(std::move(rows));
    emit changed();
}

} // namespace tarvelo
