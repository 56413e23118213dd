#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The containment mask of a form row: the row as laid out and `reach` beyond its left and
/// right ends, so that a tap in its card's side padding is the row's too.
class RowReach : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// The row the mask belongs to.
    Q_PROPERTY(QQuickItem *row READ row WRITE setRow NOTIFY changed)
    /// How far beyond each end of the row a point still lies on it.
    Q_PROPERTY(qreal reach READ reach WRITE setReach NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] QQuickItem *row() const { return m_row; }
    void setRow(QQuickItem *row);
    [[nodiscard]] qreal reach() const { return m_reach; }
    void setReach(qreal reach);

    /// Whether a point of the row's own coordinates lies on the row or within reach of its ends.
    [[nodiscard]] Q_INVOKABLE bool contains(const QPointF &point) const;

signals:
    void changed();

private:
    QPointer<QQuickItem> m_row;
    qreal m_reach = 0;
};

} // namespace tarvelo
