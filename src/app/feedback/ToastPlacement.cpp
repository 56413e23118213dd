#include "app/feedback/ToastPlacement.h"

#include <algorithm>

namespace tarvelo {

namespace {

bool isControl(const QQuickItem *item)
{
    // Cards (panes) only frame what they hold: covering their empty part hides nothing.
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox")
        || item->inherits("QQuickSlider") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")
        || item->inherits("QQuickImage");
}

/// Where a part `used` long of `room` starts at an alignment.
qreal aligned(qreal room, qreal used, int alignment, int end, int centre)
{
    if (alignment & end)
        return room - used;
    return alignment & centre ? (room - used) / 2 : 0;
}

/// The part of a text item its glyphs take: a text laid out across a wide row draws only a
/// part of it, at its alignment.
QRectF drawnText(const QQuickItem *text)
{
    const qreal width = std::min(text->width(), text->property("contentWidth").toReal());
    const qreal height = std::min(text->height(), text->property("contentHeight").toReal());
    return QRectF(aligned(text->width(), width, text->property("horizontalAlignment").toInt(), Qt::AlignRight,
                          Qt::AlignHCenter),
                  aligned(text->height(), height, text->property("verticalAlignment").toInt(), Qt::AlignBottom,
                          Qt::AlignVCenter),
                  width, height);
}

void collect(QQuickItem *item, QQuickItem *root, QRectF visibleBox, QList<QRectF> &boxes)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    const QRectF ownBox = item->mapRectToItem(root, QRectF(0, 0, item->width(), item->height()));
    if (item->clip())
        visibleBox &= ownBox;
    if (visibleBox.isEmpty())
        return;
    QRectF taken;
    if (item->inherits("QQuickText")) {
        if (!item->property("text").toString().isEmpty())
            taken = item->mapRectToItem(root, drawnText(item));
    } else if (isControl(item)) {
        taken = ownBox;
    }
    taken &= visibleBox;
    if (!taken.isEmpty()) {
        boxes << taken;
        if (isControl(item))
            return; // what a control holds lies within it
    }
    for (QQuickItem *child : item->childItems())
        collect(child, root, visibleBox, boxes);
}

} // namespace

void ToastPlacement::setArea(QQuickItem *area)
{
    if (m_area == area)
        return;
    m_area = area;
    emit areaChanged();
}

QList<QRectF> ToastPlacement::occupied(QQuickItem *root)
{
    QList<QRectF> boxes;
    if (root)
        collect(root, root, QRectF(0, 0, root->width(), root->height()), boxes);
    return boxes;
}

qreal ToastPlacement::topFor(qreal width, qreal height) const
{
    if (!m_area)
        return 0;
    const qreal areaHeight = m_area->height();
    const qreal bottom = std::max<qreal>(0, areaHeight - height - edgeGap);
    const QList<QRectF> boxes = occupied(m_area);
    const qreal left = (m_area->width() - width) / 2;
    for (qreal top = bottom; top >= 0; top -= 2) {
        const QRectF toast = QRectF(left, top, width, height).adjusted(-clearance, -clearance, clearance, clearance);
        if (std::none_of(boxes.begin(), boxes.end(), [&](const QRectF &box) { return box.intersects(toast); }))
            return top;
    }
    return bottom;
}

} // namespace tarvelo
