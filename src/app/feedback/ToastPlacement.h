#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// Where the toast stands over a screen: the lowest place above the screen's bottom edge where
/// it covers none of the screen's texts, icons and controls, so that it never hides what the
/// user reads or taps (the overlay lets taps through, but a covered text cannot be read).
class ToastPlacement : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// The screen the toast lies over; its own box is the area the toast may take.
    Q_PROPERTY(QQuickItem *area READ area WRITE setArea NOTIFY areaChanged)

public:
    /// Room kept between the toast and the area's bottom edge, and between the toast and what it avoids.
    static constexpr qreal edgeGap = 8;
    static constexpr qreal clearance = 4;

    using QObject::QObject;

    [[nodiscard]] QQuickItem *area() const { return m_area; }
    void setArea(QQuickItem *area);

    /// The top, in the area, of a `width` x `height` box centred across the area: the lowest
    /// place from the bottom up that covers nothing; the bottom when every place covers something.
    [[nodiscard]] Q_INVOKABLE qreal topFor(qreal width, qreal height) const;

    /// What a toast must not cover below `root`, as boxes in `root`'s coordinates: every shown
    /// text (its drawn part), icon and control, as far as its clipping ancestors let it show.
    [[nodiscard]] static QList<QRectF> occupied(QQuickItem *root);

signals:
    void areaChanged();

private:
    QPointer<QQuickItem> m_area;
};

} // namespace tarvelo
