/*
 * Draws the dial's wedges with QPainter from outlines computed by the dial geometry. Property
 * changes meet in appearanceChanged(), which schedules a repaint; paint() then works from the
 * current members, so no outline is kept between paints. path() translates the geometry's steps
 * into a painter path.
 */
#include "contexts/dates/CountdownWedgesItem.h"

#include "contexts/dates/CountdownDialGeometry.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvelo {

CountdownWedgesItem::CountdownWedgesItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // slotDegrees and gapWidth are MEMBER properties without a setter, so this connection is what
    // makes a change to them repaint.
    connect(this, &CountdownWedgesItem::appearanceChanged, this, [this] { update(); });
}

void CountdownWedgesItem::setFills(const QList<qreal> &fills)
{
    if (fills == m_fills)
        return;
    m_fills = fills;
    emit appearanceChanged();
}

void CountdownWedgesItem::setEmphasizedIndex(int index)
{
    if (index == m_emphasized)
        return;
    m_emphasized = index;
    emit appearanceChanged();
}

void CountdownWedgesItem::setAccent(const QColor &accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    emit appearanceChanged();
}

QPainterPath CountdownWedgesItem::path(const dial::WedgeOutline &wedge, const QRectF &rect)
{
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    for (const dial::PathStep &step : dial::wedgePath(wedge, rect)) {
        switch (step.kind) {
        case dial::PathStep::Move: p.moveTo(step.to); break;
        case dial::PathStep::Quad: p.quadTo(step.control, step.to); break;
        case dial::PathStep::Arc: {
            const QPointF c = rect.center();
            // arcTo() takes the bounding box of the full circle: radius 124.62 about (134, 134)
            // gives a box from 9.38 with sides of 249.24.
            const QRectF box(c.x() - step.radius, c.y() - step.radius, 2 * step.radius, 2 * step.radius);
            // The painter counts angles anticlockwise on screen; ours grow clockwise.
            p.arcTo(box, -step.startAngle, -(step.endAngle - step.startAngle));
            break;
        }
        case dial::PathStep::Close: p.closeSubpath(); break;
        }
    }
    return p;
}

void CountdownWedgesItem::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // The geometry is in the dial's 268-point square; scale it to the item.
    const double scale = std::min(width(), height()) / dial::size;
    // Moved before scaling, so the offset is in item units: a 300 x 200 item scales by 200 / 268
    // and shifts 50 right and 0 down.
    painter->translate((width() - dial::size * scale) / 2, (height() - dial::size * scale) / 2);
    painter->scale(scale, scale);
    const QRectF square(0, 0, dial::size, dial::size);
    for (int i = 0; i < m_fills.size(); ++i) {
        const bool top = i == m_emphasized;
        const dial::WedgeOutline track = dial::trackOutline(i, m_slotDegrees, m_gapWidth);
        QColor trackColour = m_accent;
        // Replaces the accent's own alpha rather than multiplying it.
        trackColour.setAlphaF(top ? 0.2 : 0.1);
        painter->fillPath(path(track, square), trackColour);
        // Painted after its track, so it lies on top, and about the same middle angle. A fill of
        // 0.002 or less yields no outline.
        if (const auto fill = dial::fillOutline(track.midAngle, m_fills[i], m_gapWidth)) {
            QColor fillColour = m_accent;
            fillColour.setAlphaF(top ? 0.95 : 0.68);
            painter->fillPath(path(*fill, square), fillColour);
        }
    }
}

} // namespace tarvelo
