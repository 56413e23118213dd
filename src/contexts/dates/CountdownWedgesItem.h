#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainterPath;

namespace tarvelo {

namespace dial {
struct WedgeOutline;
}

/// Paints the dial's wedges: each unit's track and, over it, its fill, from the outlines the
/// dial geometry computes. Labels and the turn are the view's.
class CountdownWedgesItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(CountdownWedges)
    /// Fill of each wedge, 0...1, clockwise from the top.
    Q_PROPERTY(QList<qreal> fills READ fills WRITE setFills NOTIFY appearanceChanged)
    /// The wedge at the top, drawn stronger.
    Q_PROPERTY(int emphasizedIndex READ emphasizedIndex WRITE setEmphasizedIndex NOTIFY appearanceChanged)
    /// The accent colour the wedges are drawn in.
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY appearanceChanged)
    Q_PROPERTY(double slotDegrees MEMBER m_slotDegrees NOTIFY appearanceChanged)
    Q_PROPERTY(double gapWidth MEMBER m_gapWidth NOTIFY appearanceChanged)
public:
    explicit CountdownWedgesItem(QQuickItem *parent = nullptr);

    [[nodiscard]] QList<qreal> fills() const { return m_fills; }
    void setFills(const QList<qreal> &fills);
    [[nodiscard]] int emphasizedIndex() const { return m_emphasized; }
    void setEmphasizedIndex(int index);
    [[nodiscard]] QColor accent() const { return m_accent; }
    void setAccent(const QColor &accent);

    void paint(QPainter *painter) override;
    /// The outline as a painter path in `rect`.
    static QPainterPath path(const dial::WedgeOutline &wedge, const QRectF &rect);

signals:
    void appearanceChanged();

private:
    QList<qreal> m_fills;
    int m_emphasized = 0;
    QColor m_accent = Qt::blue;
    double m_slotDegrees = 60;
    double m_gapWidth = 5;
};

} // namespace tarvelo
