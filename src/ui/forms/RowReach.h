#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The containment mask of a form row: the row as laid out, `reach` beyond each of its ends
/// that meets an end of `edges` (the card's rows column), and `verticalReach` above and below
/// it where it meets the column's top or bottom, so that a tap in the card's padding is the
/// row's too, and a row beside or above another never takes its neighbour's taps.
class RowReach : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// The row the mask belongs to.
    Q_PROPERTY(QQuickItem *row READ row WRITE setRow NOTIFY changed)
    /// How far beyond each outer end of the row a point still lies on it.
    Q_PROPERTY(qreal reach READ reach WRITE setReach NOTIFY changed)
    /// How far above the first row and below the last one a point still lies on it.
    Q_PROPERTY(qreal verticalReach READ verticalReach WRITE setVerticalReach NOTIFY changed)
    /// The column whose ends are the inner edges of the card's padding.
    Q_PROPERTY(QQuickItem *edges READ edges WRITE setEdges NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickItem *row() const { return m_row; }
    void setRow(QQuickItem *row);
    [[nodiscard]] qreal reach() const { return m_reach; }
    void setReach(qreal reach);
    [[nodiscard]] qreal verticalReach() const { return m_verticalReach; }
    void setVerticalReach(qreal reach);
    [[nodiscard]] QQuickItem *edges() const { return m_edges; }
    void setEdges(QQuickItem *edges);

    /// Whether a point of the row's own coordinates lies on the row or within reach of its ends.
    [[nodiscard]] Q_INVOKABLE bool contains(const QPointF &point) const;

signals:
    void changed();

private:
    QPointer<QQuickItem> m_row;
    QPointer<QQuickItem> m_edges;
    qreal m_reach = 0;
    qreal m_verticalReach = 0;
};

} // namespace tarvelo
