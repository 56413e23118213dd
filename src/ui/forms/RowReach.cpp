#include "ui/forms/RowReach.h"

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

bool RowReach::contains(const QPointF &point) const
{
    if (!m_row)
        return false;
    return point.y() >= 0 && point.y() < m_row->height() && point.x() >= -m_reach
        && point.x() < m_row->width() + m_reach;
}

} // namespace tarvelo
