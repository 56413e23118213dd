/*
 * Checks the arithmetic that turns chart values into positions, heights and captions, then the Qt
 * models that serve those numbers as rows. The pure functions run over tables of cases with the
 * expected figures written out. The model tests call the setters one after another and read the
 * rows back, so wrong arithmetic shows in the tables and a missed refresh in the model tests. Each
 * test builds its own inputs and shares no state.
 */
#include "contexts/common/ChartGeometry.h"
#include "contexts/common/ChartModels.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>

#include <cmath>

#include <gtest/gtest.h>

using namespace tarvelo;
using namespace tarvelo::ChartGeometry;

namespace {

// ---- The line chart ----

struct TrendCase {
    const char *name;
    std::vector<TrendPoint> points;
    double maxValue;
    std::vector<QPointF> positions; ///< in a plot 200 wide and 140 high
    bool showsLine;
    bool showsNoData;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TrendCase; a failure then names the case instead of dumping its bytes.
void PrintTo(const TrendCase &c, std::ostream *os) { *os << c.name; }

class TrendLayoutTest : public ::testing::TestWithParam<TrendCase> {};

TEST_P(TrendLayoutTest, PlacesPointsAndDecidesLineAndNoData)
{
    const TrendCase &c = GetParam();
    const TrendLayout layout = trendLayout(c.points, c.maxValue, {}, 200, 140);
    ASSERT_EQ(layout.points.size(), c.positions.size());
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
        EXPECT_DOUBLE_EQ(layout.points[i].position.x(), c.positions[i].x()) << i;
        EXPECT_DOUBLE_EQ(layout.points[i].position.y(), c.positions[i].y()) << i;
        // Muted means exactly zero, not low: the -2 of the clamping case sits on the bottom line
        // yet keeps the full dot of 7.
        EXPECT_EQ(layout.points[i].muted, c.points[i].value == 0);
        EXPECT_DOUBLE_EQ(layout.points[i].dotSize, c.points[i].value == 0 ? 5.0 : 7.0);
        EXPECT_EQ(layout.points[i].label, c.points[i].label);
    }
    EXPECT_EQ(layout.showsLine, c.showsLine);
    EXPECT_EQ(layout.showsNoData, c.showsNoData);
}

// Height falls as the value rises: in 140 with a top of 5, value 1 gives 140 * (1 - 1/5) = 112 and
// 4 gives 28. Points spread evenly from edge to edge, a lone one stands at half the width, and a
// line needs two. A maximum of zero or below leaves no range to divide by, so the points go to the
// bottom.
INSTANTIATE_TEST_SUITE_P(
    Charts, TrendLayoutTest,
    ::testing::Values(
        TrendCase { "no_points", {}, 5, {}, false, true },
        TrendCase { "one_point_of_zero", { { "пн", 0 } }, 5, { { 100, 140 } }, false, true },
        TrendCase { "one_point_of_five", { { "пн", 5 } }, 5, { { 100, 0 } }, false, false },
        TrendCase { "two_points_reach_both_edges", { { "a", 1 }, { "b", 4 } }, 5, { { 0, 112 }, { 200, 28 } }, true,
                    false },
        TrendCase { "values_clamped_to_the_range", { { "a", -2 }, { "b", 9 }, { "c", 2.5 } }, 5,
                    { { 0, 140 }, { 100, 0 }, { 200, 70 } }, true, false },
        TrendCase { "no_range_puts_everything_on_the_bottom", { { "a", 3 }, { "b", -1 } }, 0,
                    { { 0, 140 }, { 200, 140 } }, true, false },
        TrendCase { "negative_maximum_too", { { "a", 3 } }, -4, { { 100, 140 } }, false, false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TrendLayoutGridTest, MarksLinesAndAxisTopFirst)
{
    const std::vector<TrendMark> marks { { "1", 1 }, { "3", 3 }, { "5", 5 } };
    const TrendLayout layout = trendLayout({}, 5, marks, 300, 100); // a low area still plots 120 high
    EXPECT_DOUBLE_EQ(layout.plotHeight, 120);
    // gridYs keeps the order of the marks given, while the axis runs from the top down: mark 1
    // lies at 120 * (1 - 1/5) = 96, first in the grid and last on the axis.
    ASSERT_EQ(layout.gridYs.size(), 3u);
    EXPECT_DOUBLE_EQ(layout.gridYs[0], 96);
    EXPECT_DOUBLE_EQ(layout.gridYs[2], 0);
    EXPECT_EQ(layout.axisTexts.join(' '), QStringLiteral("5 3 1"));
    EXPECT_EQ(layout.axisYs, (std::vector<double> { 0, 48, 96 }));
    // Marks given best first (the mood chart's order) still stand each on its own line.
    const TrendLayout reversed = trendLayout({}, 5, { { "5", 5 }, { "3", 3 }, { "1", 1 } }, 300, 100);
    EXPECT_EQ(reversed.axisTexts.join(' '), QStringLiteral("5 3 1"));
    EXPECT_EQ(reversed.axisYs, layout.axisYs);
    // Dividing by a maximum of 0 would give infinity; the result must still be a coordinate that
    // can be drawn.
    EXPECT_TRUE(std::isfinite(valueY(3, 0, 140)));
}

TEST(TrendLineChartModelTest, RowsFollowTheInputsAndThePlotSize)
{
    TrendLineChartModel chart;
    // The testers stay attached through the setters below and check that the models announce row
    // changes as Qt's model contract asks.
    QAbstractItemModelTester pointsTester(chart.points());
    QAbstractItemModelTester marksTester(chart.gridLines());
    chart.setMarks({ { "1", 1 }, { "5", 5 } });
    chart.setPlotWidth(300);
    chart.setPlotAreaHeight(140);
    chart.setPoints({ { "пн", 5 }, { "вт", 0 }, { "ср", 2.5 } });
    ASSERT_EQ(chart.points()->count(), 3);
    EXPECT_DOUBLE_EQ(chart.points()->row(2).x, 300);
    EXPECT_TRUE(chart.points()->row(1).muted);
    EXPECT_EQ(chart.linePath().size(), 3);
    // Equals the distance between neighbours: 300 over the two gaps of three points.
    EXPECT_DOUBLE_EQ(chart.labelWidth(), 150);
    EXPECT_EQ(chart.axisMarks()->row(0).text, QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(chart.axisMarks()->row(0).y, chart.gridLines()->row(1).y); // on the line of its mark
    EXPECT_DOUBLE_EQ(chart.gridLines()->row(0).y, 112);
    EXPECT_EQ(chart.noDataText(), QStringLiteral("Нет данных"));
    chart.setPoints({});
    EXPECT_TRUE(chart.linePath().isEmpty());
    EXPECT_TRUE(chart.showsNoData());
}

// ---- The bar chart ----

struct BarCase {
    const char *name;
    std::vector<double> values;
    QStringList labels;
    std::vector<Bar> bars;
};
void PrintTo(const BarCase &c, std::ostream *os) { *os << c.name; }

class BarsTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarsTest, HeightsOpacitiesAndCaptions)
{
    const BarCase &c = GetParam();
    const std::vector<Bar> got = bars(c.values, c.labels);
    ASSERT_EQ(got.size(), c.bars.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].height, c.bars[i].height) << i;
        EXPECT_DOUBLE_EQ(got[i].opacity, c.bars[i].opacity) << i;
        EXPECT_EQ(got[i].caption, c.bars[i].caption) << i;
    }
}

// A unit is 18 high until the largest value would pass the row's 120, then all are scaled to it: 3
// gives 54, but beside a 60 the 20 gives 20 * 120 / 60 = 40. Six is the least height, so 0.1 is
// lifted from 0.2 to 6 yet keeps the 0.85 opacity of a value above zero. Captions pair by
// position; surplus labels are dropped and missing ones stay empty.
INSTANTIATE_TEST_SUITE_P(
    Charts, BarsTest,
    ::testing::Values(
        BarCase { "no_values", {}, { "a" }, {} },
        BarCase { "zeros_are_pale_and_six_high", { 0, 0 }, { "a", "b" }, { { 6, 0.12, "a" }, { 6, 0.12, "b" } } },
        BarCase { "counts_at_eighteen_a_unit", { 0, 3, 6 }, { "-2", "-1", "сейч." },
                  { { 6, 0.12, "-2" }, { 54, 0.85, "-1" }, { 108, 0.85, "сейч." } } },
        BarCase { "ten_fills_the_row", { 10, 5 }, {}, { { 120, 0.85, "" }, { 60, 0.85, "" } } },
        BarCase { "hours_scaled_to_the_row", { 20, 60, 0.1 }, { "a", "b", "c", "d" },
                  { { 40, 0.85, "a" }, { 120, 0.85, "b" }, { 6, 0.85, "c" } } },
        BarCase { "fewer_labels_than_values", { 1, 2, 3 }, { "x" },
                  { { 18, 0.85, "x" }, { 36, 0.85, "" }, { 54, 0.85, "" } } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MiniBarChartModelTest, RowsAndWeekLabels)
{
    EXPECT_EQ(recentWeekLabels().join(' '), QStringLiteral("-5 -4 -3 -2 -1 сейч."));
    MiniBarChartModel chart;
    QAbstractItemModelTester tester(chart.bars());
    chart.setLabels(recentWeekLabels());
    // The largest value needs 5 * 18 = 90 and fits in 120, so nothing is scaled and 4 stands 72
    // high.
    chart.setValues({ 0, 1, 2, 0, 4, 5 });
    ASSERT_EQ(chart.bars()->count(), 6);
    EXPECT_EQ(chart.bars()->row(5).caption, QStringLiteral("сейч."));
    EXPECT_DOUBLE_EQ(chart.bars()->row(4).barHeight, 72);
    EXPECT_DOUBLE_EQ(chart.rowHeight(), 120);
}

} // namespace
