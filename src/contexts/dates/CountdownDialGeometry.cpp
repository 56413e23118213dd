/*
 * Computes the shapes and angles of a round dial divided into wedge slots. trackOutline and
 * fillOutline describe a wedge by its angles and radii, and wedgePath turns either into drawing
 * steps with rounded corners. The remaining functions relate the dial's rotation in degrees to
 * slots, drags and label positions. Slot 0 sits at the top when the rotation is 0, and all
 * functions depend on their arguments and constants alone.
 */
#include "contexts/dates/CountdownDialGeometry.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace tarvelo::dial {

namespace {

constexpr double radiansPerDegree = 0.017453292519943295;

// With y growing downwards, angles run clockwise: 0 is right, 90 is down and -90 is the top.
QPointF polar(QPointF c, double r, double degrees)
{
    const double a = degrees * radiansPerDegree;
    return { c.x() + r * std::cos(a), c.y() + r * std::sin(a) };
}

double distance(QPointF a, QPointF b)
{
    // The lower limit keeps wedgePath from dividing by zero when two corners coincide.
    return std::max(QLineF(a, b).length(), 0.001);
}

// Rounds halves away from zero, like the platform's default rounding.
double roundHalfAway(double x)
{
    return std::round(x);
}

} // namespace

double halfSpan(double r, double gap, double slotDegrees)
{
    // A gap of fixed width takes more degrees near the centre than at the rim. For r 100, gap 10
    // and slot 60 it takes about 5.7 degrees, leaving a half span of about 27.1. The limit of 1.0
    // keeps asin in its domain when the gap exceeds the diameter.
    const double gapDegrees = 2 * std::asin(std::min(gap / (2 * r), 1.0)) / radiansPerDegree;
    return std::max((slotDegrees - gapDegrees) * 0.5, 1.0);
}

WedgeOutline trackOutline(int index, double slotDegrees, double gapWidth)
{
    return { slotDegrees * index - 90,       halfSpan(innerRadius, gapWidth, slotDegrees),
             halfSpan(outerRadius, gapWidth, slotDegrees), tipRadius, outerRadius, innerCornerRadius,
             outerCornerRadius };
}

std::optional<WedgeOutline> fillOutline(double midAngle, double fillProgress, double gapWidth)
{
    // Written as a negation so that a NaN progress gives no fill either.
    if (!(fillProgress > minimumFill))
        return std::nullopt;
    const double gap = gapWidth + 1.1;
    const double ri = innerRadius + 0.8;
    // Progress moves the outer edge between the two radii; at 1 it ends 1.2 short of the track's
    // rim. The check below keeps the fill at least 1 thick for small progress.
    double ro = innerRadius + (outerRadius - innerRadius) * fillProgress - 1.2;
    if (ro < ri + 1)
        ro = ri + 1;
    // The fill keeps the dial's own 60 degree slot whatever the caller's slot.
    auto span = [gap](double r) {
        const double x = 2 * r > 1 ? gap / (2 * r) : gap;
        return std::max((60 - 2 * std::asin(std::min(x, 1.0)) / radiansPerDegree) * 0.5, 1.0);
    };
    return WedgeOutline { midAngle,
                          span(ri),
                          span(ro),
                          tipRadius + 0.6,
                          ro,
                          std::max(innerCornerRadius - 1, 10.0),
                          std::max(outerCornerRadius - 0.5, 8.0) };
}

double arcInset(const WedgeOutline &wedge)
{
    const double co = std::min(wedge.outerCornerRadius, 17.0);
    // An arc of length `co` on the outer radius, in degrees: 17 on a radius of 100 is about 9.7.
    // The cap at half span minus 0.5 leaves at least 1 degree of arc between the corners; a half
    // span of 5 gives at most 4.5.
    const double w = co / std::max(wedge.outerRadius, 1.0) / radiansPerDegree;
    const double go = wedge.outerHalfSpan;
    return go - 0.5 >= 0.5 ? std::min(go - 0.5, w) : std::min(w, 0.5);
}

std::vector<PathStep> wedgePath(const WedgeOutline &wedge, const QRectF &rect)
{
    const QPointF c = rect.center();
    const double m = wedge.midAngle;
    const double gi = wedge.innerHalfSpan;
    const double go = wedge.outerHalfSpan;
    const double rt = wedge.tipRadius;
    const double ro = wedge.outerRadius;
    const double co = std::min(wedge.outerCornerRadius, 17.0);
    const double ci = std::min(wedge.innerCornerRadius, 28.0);

    const QPointF os = polar(c, ro, m - go);
    const QPointF oe = polar(c, ro, m + go);
    const QPointF is = polar(c, rt, m - gi);
    const QPointF ie = polar(c, rt, m + gi);
    const QPointF tip = polar(c, rt, m);

    // Each t is the share of an edge given to a corner: 17 on an edge of 100 gives 0.17. The caps
    // stop a corner from passing the middle of a short edge.
    const double t1 = std::min(co / distance(is, os), 0.45);
    const double t2 = std::min(co / distance(ie, oe), 0.45);
    const double t3 = std::min(ci / distance(oe, tip), 0.5);
    const double t4 = std::min(ci / distance(os, tip), 0.5);

    const QPointF s1 = os + (is - os) * t1;
    const QPointF s2 = oe + (ie - oe) * t2;
    const QPointF q3 = tip + (oe - tip) * t3;
    const QPointF q4 = tip + (os - tip) * t4;
    // The control point lies closer to the centre than the tip, and the lower limit of 0 stops it
    // from crossing to the far side.
    const QPointF k = polar(c, std::max(rt - 0.9 * ci, 0.0), m);

    const double v = arcInset(wedge);
    const QPointF a0 = polar(c, ro, m - go + v);

    std::vector<PathStep> path;
    path.push_back({ PathStep::Move, s1 });
    // In a Quad the end point comes first and the control point second. This one must end where
    // the arc begins, at `m - go + v`; the last Quad returns to `s1`, where the path started.
    path.push_back({ PathStep::Quad, a0, os });
    path.push_back({ PathStep::Arc, polar(c, ro, m + go - v), {}, m - go + v, m + go - v, ro });
    path.push_back({ PathStep::Quad, s2, oe });
    path.push_back({ PathStep::Quad, q3, ie });
    path.push_back({ PathStep::Quad, q4, k });
    path.push_back({ PathStep::Quad, s1, is });
    path.push_back({ PathStep::Close });
    return path;
}

int emphasizedPosition(double rotation, double slotDegrees, int count)
{
    if (count <= 0)
        return 0;
    const long long k = static_cast<long long>(roundHalfAway(rotation / slotDegrees));
    // Turning forward brings earlier slots to the top: rotation 60 with slots of 60 and count 6
    // gives k 1 and position 5. Adding `count` is needed because the C++ remainder of a negative
    // number is not positive.
    return int(((-k) % count + count) % count);
}

double snappedRotation(double rotation, double slotDegrees)
{
    const double snapped = slotDegrees * roundHalfAway(rotation / slotDegrees);
    // Only the difference is applied, so full turns are kept: 380 with slots of 60 snaps to 360,
    // not 0, and the dial moves just 20 degrees.
    double d = snapped - rotation;
    while (d > 180)
        d -= 360;
    while (d < -180)
        d += 360;
    return rotation + d;
}

double dragRotation(double startRotation, QPointF start, QPointF current)
{
    // Only the change of angle around the centre counts, not the distance from it. atan2 jumps at
    // the left side, so a drag from 170 to -170 adds -340, the same dial position as +20.
    const double a = std::atan2(current.y() - centre, current.x() - centre) / radiansPerDegree;
    const double a0 = std::atan2(start.y() - centre, start.x() - centre) / radiansPerDegree;
    return startRotation + a - a0;
}

QPointF labelCentre(int index, double slotDegrees, double rotation)
{
    // The angle matches trackOutline's middle, plus the rotation: index 1 with slots of 60 and
    // rotation -60 lies at -90, the top.
    return polar(QPointF(centre, centre), labelRadius, slotDegrees * index - 90 + rotation);
}

} // namespace tarvelo::dial
