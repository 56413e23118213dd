/*
 * Decides whether a point belongs to a row by widening the row's rectangle on the sides that touch
 * the surrounding column. The geometry is read afresh on each contains() call, so moving or
 * resizing either item needs no notice here.
 */
#include "ui/forms/RowReach.h"

#include <cmath>

namespace tarvelo {

void RowReach::setRow(QQuickItem *row)
{
    if (m_row == row)
        return;
    m_row = row;
    emit changed();
}

void RowReach::setReach(qreal reach)
{
    if (qFuzzyCompare(m_reach, reach))
        return;
    m_reach = reach;
    emit changed();
}

void RowReach::setVerticalReach(qreal reach)
{
    if (qFuzzyCompare(m_verticalReach, reach))
        return;
    m_verticalReach = reach;
    emit changed();
}

void RowReach::setEdges(QQuickItem *edges)
{
    if (m_edges == edges)
        return;
    m_edges = edges;
    emit changed();
}

bool RowReach::contains(const QPointF &point) const
{
    if (!m_row)
        return false;
    qreal left = 0;
    qreal right = 0;
    qreal top = 0;
    qreal bottom = 0;
    if (m_edges) {
        // The row's rectangle is needed in the column's coordinates to compare their sides, while
        // the point stays in the row's own.
        const QRectF inEdges = m_row->mapRectToItem(m_edges, QRectF(0, 0, m_row->width(), m_row->height()));
        // Half a unit of tolerance absorbs fractional layout positions.
        const auto meets = [](qreal a, qreal b) { return std::abs(a - b) < 0.5; };
        left = meets(inEdges.left(), 0) ? m_reach : 0;
        right = meets(inEdges.right(), m_edges->width()) ? m_reach : 0;
        top = meets(inEdges.top(), 0) ? m_verticalReach : 0;
        bottom = meets(inEdges.bottom(), m_edges->height()) ? m_verticalReach : 0;
    }
    // The far sides are exclusive, so two rows that touch do not both claim the shared line. With
    // a reach of 16, a row 100 wide at the left of a column 200 wide takes x from -16 up to, but
    // not including, 100.
    return point.y() >= -top && point.y() < m_row->height() + bottom && point.x() >= -left
        && point.x() < m_row->width() + right;
}

} // namespace tarvelo
