#pragma once

#include "contexts/common/ChartGeometry.h"
#include "ui/screen/RecordListModel.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// One point of a line chart as drawn.
struct TrendPointRow {
    QString key; ///< "point-<index>"
    double x = 0;
    double y = 0;
    double dotSize = 7;
    bool muted = false; ///< a value of 0: pale, in the secondary colour
    QString label;
    bool operator==(const TrendPointRow &) const = default;
};

class TrendPointsModel : public RecordListModel<TrendPointRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        PointX = FirstRowRole, ///< TrendPointRow::x
        PointY,                ///< TrendPointRow::y
        DotSize,          ///< TrendPointRow::dotSize
        Muted,            ///< TrendPointRow::muted
        Label,            ///< TrendPointRow::label
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    QVariant value(const TrendPointRow &row, int role) const override;
};

/// One grid line or axis text of a line chart.
struct TrendMarkRow {
    QString key; ///< "mark-<index>"
    double y = 0;
    QString text;
    bool operator==(const TrendMarkRow &) const = default;
};

class TrendMarksModel : public RecordListModel<TrendMarkRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        LineY = FirstRowRole, ///< TrendMarkRow::y
        MarkText,             ///< TrendMarkRow::text
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    QVariant value(const TrendMarkRow &row, int role) const override;
};

/// A line chart of labelled values from 0 to a maximum, with grid marks. The screen hands it
/// the values; the QML tells it the size of the plot and draws what it computes.
class TrendLineChartModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// The size of the plot area (set by the QML).
    Q_PROPERTY(double plotWidth READ plotWidth WRITE setPlotWidth NOTIFY changed)
    Q_PROPERTY(double plotAreaHeight READ plotAreaHeight WRITE setPlotAreaHeight NOTIFY changed)
    /// The height the plot is drawn in: the area's, at least 120.
    Q_PROPERTY(double plotHeight READ plotHeight NOTIFY changed)
    /// The line's and the dots' colour.
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    /// The points from left to right, the grid lines in mark order, the axis texts top first.
    Q_PROPERTY(tarvelo::TrendPointsModel *points READ points CONSTANT)
    Q_PROPERTY(tarvelo::TrendMarksModel *gridLines READ gridLines CONSTANT)
    Q_PROPERTY(tarvelo::TrendMarksModel *axisMarks READ axisMarks CONSTANT)
    /// The line through every point, in order (points of the plot).
    Q_PROPERTY(QVariantList linePath READ linePath NOTIFY changed)
    /// The line and the points' dots show: two or more points.
    Q_PROPERTY(bool showsLine READ showsLine NOTIFY changed)
    /// The width each point's label may take before it shrinks.
    Q_PROPERTY(double labelWidth READ labelWidth NOTIFY changed)
    /// "Нет данных" shows in the plot: no point, or one point of 0.
    Q_PROPERTY(bool showsNoData READ showsNoData NOTIFY changed)
    Q_PROPERTY(QString noDataText READ noDataText CONSTANT)

public:
    explicit TrendLineChartModel(QObject *parent = nullptr);

    void setPoints(std::vector<ChartGeometry::TrendPoint> points);
    void setAccent(const QColor &accent);
    void setMaxValue(double maxValue);
    void setMarks(std::vector<ChartGeometry::TrendMark> marks);

    [[nodiscard]] double plotWidth() const { return m_width; }
    void setPlotWidth(double width);
    [[nodiscard]] double plotAreaHeight() const { return m_areaHeight; }
    void setPlotAreaHeight(double height);
    [[nodiscard]] double plotHeight() const { return m_layout.plotHeight; }
    [[nodiscard]] QColor accent() const { return m_accent; }
    [[nodiscard]] TrendPointsModel *points() const { return m_points; }
    [[nodiscard]] TrendMarksModel *gridLines() const { return m_gridLines; }
    [[nodiscard]] TrendMarksModel *axisMarks() const { return m_axisMarks; }
    [[nodiscard]] QVariantList linePath() const;
    [[nodiscard]] bool showsLine() const { return m_layout.showsLine; }
    [[nodiscard]] double labelWidth() const;
    [[nodiscard]] bool showsNoData() const { return m_layout.showsNoData; }
    [[nodiscard]] static QString noDataText() { return QStringLiteral("Нет данных"); }
    [[nodiscard]] const ChartGeometry::TrendLayout &layout() const { return m_layout; }

signals:
    void changed();

private:
    void recompute();

    std::vector<ChartGeometry::TrendPoint> m_values;
    std::vector<ChartGeometry::TrendMark> m_marks;
    QColor m_accent;
    double m_maxValue = 5;
    double m_width = 0;
    double m_areaHeight = 140;
    ChartGeometry::TrendLayout m_layout;
    TrendPointsModel *m_points;
    TrendMarksModel *m_gridLines;
    TrendMarksModel *m_axisMarks;
};

/// One bar of a bar chart.
struct BarRow {
    QString key; ///< "bar-<index>"
    double barHeight = 6;
    double barOpacity = 0.12;
    QString caption;
    bool operator==(const BarRow &) const = default;
};

class BarsModel : public RecordListModel<BarRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        BarHeight = FirstRowRole, ///< BarRow::barHeight
        BarOpacity,               ///< BarRow::barOpacity
        Caption,                  ///< BarRow::caption
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    QVariant value(const BarRow &row, int role) const override;
};

/// A row of small labelled bars scaled to the row's height.
class MiniBarChartModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// The bars from left to right.
    Q_PROPERTY(tarvelo::BarsModel *bars READ bars CONSTANT)
    /// The bars' colour.
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    /// The height of the row the bars stand in.
    Q_PROPERTY(double rowHeight READ rowHeight CONSTANT)

public:
    explicit MiniBarChartModel(QObject *parent = nullptr);

    void setValues(std::vector<double> values);
    void setLabels(QStringList labels);
    void setAccent(const QColor &accent);

    [[nodiscard]] BarsModel *bars() const { return m_bars; }
    [[nodiscard]] QColor accent() const { return m_accent; }
    [[nodiscard]] static double rowHeight() { return ChartGeometry::barRowHeight; }

signals:
    void changed();

private:
    void recompute();

    std::vector<double> m_values;
    QStringList m_labels;
    QColor m_accent;
    BarsModel *m_bars;
};

} // namespace tarvelo
