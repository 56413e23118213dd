/*
 * Checks a countdown dial in two layers: free functions that turn gaps, angles and progress into
 * wedge outlines, and a model that turns the time left until a target into six wedge rows and a
 * rotation. The geometry tests compare plain numbers and need no fixture. The model tests build a
 * dial from the fixture's environment, move its clock or feed it drag points, then read rows,
 * labels and rotation back. Angles are in degrees, with -90 at the top and positive turns
 * clockwise because y grows downwards.
 */
#include "MilestonesFixture.h"

#include "contexts/dates/CountdownDialGeometry.h"
#include "contexts/dates/CountdownDialModel.h"

#include <QAbstractItemModelTester>

#include <cmath>

namespace tarvelo::test {
namespace {

using namespace tarvelo::dial;

TEST(CountdownDialGeometryTest, HalfSpansKeepTheGapAtBothRadii)
{
    // Half of a 60 degree sector is 30. A gap of constant width covers a larger angle near the
    // centre, so it takes about 20.9 degrees off at the inner radius but only about 1.15 at the
    // outer one.
    EXPECT_NEAR(halfSpan(innerRadius, 5, 60), 9.0752, 1e-4);
    EXPECT_NEAR(halfSpan(outerRadius, 5, 60), 28.8505, 1e-4);
    // A gap wider than the circle leaves the smallest span.
    EXPECT_EQ(halfSpan(1, 5, 60), 1);
    // Wedge 2 is centred at -90 + 2 * 60 = 30 degrees.
    const WedgeOutline track = trackOutline(2, 60, 5);
    EXPECT_EQ(track.midAngle, 30);
    EXPECT_NEAR(arcInset(track), 7.3562, 1e-4);
}

TEST(CountdownDialGeometryTest, OutlineIsQuadraticCurvesAndOneArc)
{
    const WedgeOutline track = trackOutline(0, 60, 5);
    const QRectF square(0, 0, size, size);
    const std::vector<PathStep> path = wedgePath(track, square);
    ASSERT_EQ(path.size(), 8u);
    // The checks below address steps by index, so this order matters to them: 1 is the first outer
    // corner, 2 the outer arc and 6 the last curve before the close.
    const PathStep::Kind kinds[] = { PathStep::Move, PathStep::Quad, PathStep::Arc, PathStep::Quad,
                                     PathStep::Quad, PathStep::Quad, PathStep::Quad, PathStep::Close };
    for (std::size_t i = 0; i < path.size(); ++i)
        EXPECT_EQ(path[i].kind, kinds[i]) << i;
    // The inset shortens the arc by the same angle at both ends, which leaves room for the curves
    // that round the outer corners.
    const double v = arcInset(track);
    EXPECT_NEAR(path[2].startAngle, -90 - track.outerHalfSpan + v, 1e-9);
    EXPECT_NEAR(path[2].endAngle, -90 + track.outerHalfSpan - v, 1e-9);
    EXPECT_NEAR(path[2].radius, outerRadius, 1e-9);
    // The outline closes where it started, and the top wedge lies above the centre.
    EXPECT_EQ(path[6].to, path[0].to);
    for (const PathStep &step : path) {
        if (step.kind != PathStep::Close) {
            EXPECT_LE(step.to.y(), centre + 1e-9);
        }
    }
    // The outer corner is the first curve's control point, on the outer circle.
    EXPECT_NEAR(QLineF(square.center(), path[1].control).length(), outerRadius, 1e-9);
}

TEST(CountdownDialGeometryTest, FillsAtOrBelowTheThresholdDrawNothing)
{
    EXPECT_FALSE(fillOutline(-90, 0, 5));
    EXPECT_FALSE(fillOutline(-90, 0.002, 5));
    // Progress of exactly 0.002 still counts as empty, and 0.0021 is the first value tried that
    // draws. However small the progress, the visible band reaches at least 1.8 beyond the inner
    // radius.
    const auto small = fillOutline(-90, 0.0021, 5);
    ASSERT_TRUE(small);
    EXPECT_GE(small->outerRadius - innerRadius, 1.8 - 1e-9);
    const auto full = fillOutline(-90, 1, 5);
    ASSERT_TRUE(full);
    // A full fill stops 1.2 short of the outer radius and starts 0.6 beyond the tip radius, so it
    // stays inside the track on both sides.
    EXPECT_NEAR(full->outerRadius, outerRadius - 1.2, 1e-9);
    EXPECT_NEAR(full->tipRadius, tipRadius + 0.6, 1e-9);
    EXPECT_EQ(full->innerCornerRadius, 27);
    EXPECT_EQ(full->outerCornerRadius, 15.5);
}

// One release of the dial, in degrees. Rest angles are multiples of 60 and a tie goes away from
// zero: 30 rests at 60, -30 at -60, and 390 (6.5 steps) at 420.
struct SnapCase {
    const char *name;
    double released;
    double rest;
    int top; // the unit at the top: 0 years ... 5 seconds
};
// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const SnapCase &c, std::ostream *os) { *os << c.name; }

class DialSnapTest : public ::testing::TestWithParam<SnapCase> {};

TEST_P(DialSnapTest, ReleaseRestsOnTheNearestWedge)
{
    const SnapCase &c = GetParam();
    EXPECT_DOUBLE_EQ(snappedRotation(c.released, 60), c.rest);
    // Turning clockwise brings earlier positions to the top, modulo six: 120 is two steps, so -2
    // becomes 4, and 420 is seven steps, so -7 becomes 5.
    EXPECT_EQ(emphasizedPosition(c.rest, 60, 6), c.top);
}

INSTANTIATE_TEST_SUITE_P(Releases, DialSnapTest,
                         ::testing::Values(SnapCase { "at100", 100, 120, 4 }, SnapCase { "at30", 30, 60, 5 },
                                           SnapCase { "atMinus30", -30, -60, 1 }, SnapCase { "at29", 29, 0, 0 },
                                           SnapCase { "atMinus200", -200, -180, 3 },
                                           SnapCase { "at390", 390, 420, 5 }),
                         [](const auto &info) { return std::string(info.param.name); });

class CountdownDialModelTest : public MilestonesFixture {
protected:
    // Each call also replaces the tester, so only the latest dial's wedge rows are watched for
    // consistency.
    std::unique_ptr<CountdownDialModel> dial(const QDateTime &target)
    {
        auto model = std::make_unique<CountdownDialModel>(env(), target);
        tester = std::make_unique<QAbstractItemModelTester>(model->wedges());
        return model;
    }
    static QStringList labels(const CountdownDialModel &model)
    {
        QStringList out;
        for (const DialWedgeRow &row : model.wedges()->rows())
            out << row.valueText;
        return out;
    }
    // Held by the fixture rather than by dial(), so that it keeps listening to the row model's
    // signals while the test body changes the dial.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_P(CountdownDialModelTest, SixUnitsWithTheirFractionsAndLabels)
{
    const QDateTime target = cal.date(2026, 5, 13, 18, 5, 6); // 1 y 2 mo 3 d 4 h 5 min 6 s after 10 Mar 2025 14:00
    const auto model = dial(target);
    EXPECT_EQ(labels(*model), (QStringList { "1 г", "2 мес", "3 д", "4 ч", "5 мин", "6 с" }));
    // Each share is the value over its unit's full count: 1/10 years, 2/12 months, 3/30 days, 4/24
    // hours, 5/60 minutes and 6/60 seconds.
    const double fractions[] = { 0.1, 0.1667, 0.1, 0.1667, 0.0833, 0.1 };
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(model->wedges()->row(i).fillProgress, fractions[i], 1e-4) << i;
    EXPECT_EQ(model->fills().size(), 6);
    EXPECT_TRUE(model->wedges()->row(0).emphasized);

    // A second later the seconds wedge has one less.
    clock.advanceSeconds(1);
    model->tick();
    EXPECT_EQ(model->wedges()->row(5).valueText, "5 с");
}

TEST_P(CountdownDialModelTest, FifteenYearsFillTheYearsWedge)
{
    const auto model = dial(cal.date(2040, 3, 10, 14, 0));
    EXPECT_EQ(model->wedges()->row(0).valueText, "15 г");
    // Fifteen years over a full count of ten would be 1.5; the progress is capped at 1 while the
    // label keeps the real number.
    EXPECT_EQ(model->wedges()->row(0).fillProgress, 1.0);
}

TEST_P(CountdownDialModelTest, APassedTargetShowsZerosAndOnlyTracks)
{
    // The target is one day before the fixture's clock. The units stop at zero instead of going
    // negative, and zero progress is below the drawing threshold.
    const auto model = dial(cal.date(2025, 3, 9, 14, 0));
    EXPECT_EQ(labels(*model), (QStringList { "0 г", "0 мес", "0 д", "0 ч", "0 мин", "0 с" }));
    for (const DialWedgeRow &row : model->wedges()->rows())
        EXPECT_FALSE(fillOutline(-90, row.fillProgress, 5)) << row.key.toStdString();
}

TEST_P(CountdownDialModelTest, DragFollowsTheFingerAndSnapsOnRelease)
{
    const auto model = dial(cal.date(2026, 1, 1));
    // From the right of the centre, a quarter turn down and a bit (100 degrees).
    const QPointF start(centre + 100, centre);
    const double a = 100 * M_PI / 180;
    model->dragTo(start, QPointF(centre + 100 * std::cos(a), centre + 100 * std::sin(a)));
    EXPECT_TRUE(model->isDragging());
    EXPECT_NEAR(model->rotationOffset(), 100, 1e-9);
    // 100 degrees is 1.67 steps of 60, which rounds to two steps, so the dial comes to rest at
    // 120.
    model->endDrag();
    EXPECT_FALSE(model->isDragging());
    EXPECT_NEAR(model->rotationOffset(), 120, 1e-9);
    EXPECT_EQ(model->emphasizedIndex(), 4); // minutes on top
    EXPECT_TRUE(model->wedges()->row(4).emphasized);
    EXPECT_FALSE(model->wedges()->row(0).emphasized);
    // The labels follow the turn upright: the minutes label now stands at the top.
    const QPointF top = model->labelCentre(4, model->rotationOffset());
    EXPECT_NEAR(top.x(), centre, 1e-9);
    EXPECT_NEAR(top.y(), centre - labelRadius, 1e-9);
    // The next drag starts from where the dial rests.
    model->dragTo(start, QPointF(centre, centre + 100));
    EXPECT_NEAR(model->rotationOffset(), 210, 1e-9);
}

TEST_P(CountdownDialModelTest, CrossingTheLeftSideJumpsByAWholeTurnButRestsTheSame)
{
    const auto model = dial(cal.date(2026, 1, 1));
    // Just above the left side (179 degrees) to just below it (-179 degrees): 2 degrees of turn.
    const QPointF start(centre - 100, centre + 1.745);
    const QPointF end(centre - 100, centre - 1.745);
    model->dragTo(start, end);
    // The finger's angles are subtracted as they are: -179 - 179 = -358, which points the same way
    // as +2. The position on top is therefore the one for 2 degrees.
    const double jumped = model->rotationOffset();
    EXPECT_NEAR(jumped, -358, 0.01);
    EXPECT_EQ(model->emphasizedIndex(), emphasizedPosition(2, 60, 6));
    model->endDrag();
    // The rest is -358 rounded to whole steps, which is a multiple of 360. Adding 720 leaves the
    // remainder unchanged and keeps the dividend positive, since fmod takes the dividend's sign.
    EXPECT_NEAR(std::fmod(model->rotationOffset() + 720, 360), 0, 1e-9);
    EXPECT_EQ(model->emphasizedIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Zones, CountdownDialModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
