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
    if (m_edges) {
        const QRectF inEdges = m_row->mapRectToItem(m_edges, QRectF(0, 0, m_row->width(), m_row->height()));
        left = std::abs(inEdges.left()) < 0.5 ? m_reach : 0;
        right = std::abs(inEdges.right() - m_edges->width()) < 0.5 ? m_reach : 0;
    }
    return point.y() >= 0 && point.y() < m_row->height() && point.x() >= -left && point.x() < m_row->width() + right;
}

} // namespace tarvelo
