#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

namespace tarvelo::dial {

// The dial's fixed figures, in points of its 268 x 268 square.
inline constexpr double size = 268;
inline constexpr double centre = 134;
inline constexpr double innerRadius = 7;
inline constexpr double tipRadius = 6;
inline constexpr double outerRadius = 124.62;
inline constexpr double innerCornerRadius = 28;
inline constexpr double outerCornerRadius = 16;
inline constexpr double labelRadius = 75.2196;
inline constexpr double labelWidth = size * 0.24;
/// Below this fill a wedge draws no fill layer.
inline constexpr double minimumFill = 0.002;

/// The outline of one wedge: angles in degrees (from +x towards +y, y pointing down, -90 at the
/// top), lengths in points.
struct WedgeOutline {
    double midAngle = 0;
    double innerHalfSpan = 0;
    double outerHalfSpan = 0;
    double tipRadius = 0;
    double outerRadius = 0;
    double innerCornerRadius = 0;
    double outerCornerRadius = 0;
};

/// One step of a wedge outline.
struct PathStep {
    enum Kind { Move, Quad, Arc, Close };
    Kind kind = Move;
    QPointF to;            ///< end point (Move, Quad, Arc)
    QPointF control;       ///< control point (Quad)
    double startAngle = 0; ///< Arc: degrees, drawn towards growing angles (clockwise on screen)
    double endAngle = 0;
    double radius = 0;     ///< Arc, around the rectangle's centre
};

/// Half the angle a wedge may span at radius `r` so that the gap to its neighbours has the
/// chord `gap` there: max((slot - 2 asin(min(gap / 2r, 1))) / 2, 1) degrees.
double halfSpan(double r, double gap, double slotDegrees);
/// The track of the wedge at position `index`: its full length, the gap kept at the inner and
/// the outer radius.
WedgeOutline trackOutline(int index, double slotDegrees, double gapWidth);
/// The fill of a wedge holding `fillProgress` of its unit; nothing at or below minimumFill.
std::optional<WedgeOutline> fillOutline(double midAngle, double fillProgress, double gapWidth);
/// The outline as quadratic curves and one arc, with rounded outer corners and inner tip.
std::vector<PathStep> wedgePath(const WedgeOutline &wedge, const QRectF &rect);
/// The arc's inset from each outer corner, in degrees.
double arcInset(const WedgeOutline &wedge);

/// The position whose wedge stands at the top after turning by `rotation` degrees.
int emphasizedPosition(double rotation, double slotDegrees, int count);
/// Where a release at `rotation` comes to rest: the nearest slot, reached the short way.
double snappedRotation(double rotation, double slotDegrees);
/// The turn while dragging from `start` to `current` (dial coordinates), from `startRotation`;
/// the angle difference is used as it is, without unwrapping across the left side.
double dragRotation(double startRotation, QPointF start, QPointF current);
/// The centre of the label of position `index`, upright, following the turn.
QPointF labelCentre(int index, double slotDegrees, double rotation);

} // namespace tarvelo::dial
