#include "ui/controls/PopupInputShield.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

#include <algorithm>

namespace tarvelo {

namespace {

/// The window's overlay, the layer Qt Quick Controls show popups on; null before the first popup.
QQuickItem *overlayOf(const QQuickWindow *window)
{
    if (!window || !window->contentItem())
        return nullptr;
    const QList<QQuickItem *> layers = window->contentItem()->childItems();
    const auto found = std::find_if(layers.begin(), layers.end(),
                                    [](const QQuickItem *layer) { return layer->inherits("QQuickOverlay"); });
    return found == layers.end() ? nullptr : *found;
}

/// Whether the overlay's child is a popup's own item (not a popup's dimmer).
bool isPopupItem(const QQuickItem *item)
{
    return item->parent() && item->parent()->inherits("QQuickPopup");
}

/// The children of `parent` in the order they are drawn (and so, reversed, offered input).
QList<QQuickItem *> paintOrder(const QQuickItem *parent)
{
    QList<QQuickItem *> items = parent->childItems();
    std::stable_sort(items.begin(), items.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    return items;
}

/// Whether the open popup whose item this is keeps the point from what lies under it.
bool covers(const QQuickItem *popupItem, const QPointF &scenePoint)
{
    if (popupItem->parent()->property("modal").toBool())
        return true;
    return popupItem->mapRectToScene(QRectF(0, 0, popupItem->width(), popupItem->height())).contains(scenePoint);
}

/// The visible, enabled items under `scenePoint` from `item` down, innermost first: the order
/// in which the window offers them a wheel turn.
void itemsUnder(QQuickItem *item, const QPointF &scenePoint, QList<QQuickItem *> &into)
{
    if (!item->isVisible() || !item->isEnabled())
        return;
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    if (item->clip() && !inside)
        return;
    const QList<QQuickItem *> children = paintOrder(item);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        itemsUnder(*it, scenePoint, into);
    if (inside)
        into << item;
}

/// One window's shield: takes the items under its open popups out of pointer delivery, and
/// gives them back once the last popup is gone.
class WindowShield : public QObject {
public:
    explicit WindowShield(QQuickWindow *window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("tarveloPopupInputShield"));
        connect(window->contentItem(), &QQuickItem::childrenChanged, this, &WindowShield::refresh);
        window->installEventFilter(this);
        refresh();
    }
    ~WindowShield() override { shield({}); }

    /// A wheel turn on the top popup while another is open under it goes to the top popup's
    /// items, innermost first. Qt's overlay would give it to a modal sheet under the popup
    /// (a number list opened in a sheet would never turn).
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || watched != m_window || !m_overlay)
            return false;
        QList<QQuickItem *> open;
        for (QQuickItem *item : paintOrder(m_overlay))
            if (isPopupItem(item) && item->isVisible())
                open << item;
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPointF at = wheel->position();
        if (open.size() < 2 || !open.last()->contains(open.last()->mapFromScene(at)))
            return false;
        QList<QQuickItem *> targets;
        itemsUnder(open.last(), at, targets);
        for (QQuickItem *target : std::as_const(targets)) {
            QWheelEvent local(target->mapFromScene(at), wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                              wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                              wheel->pointingDevice());
            local.setTimestamp(wheel->timestamp());
            local.setAccepted(true);
            QCoreApplication::sendEvent(target, &local);
            if (local.isAccepted())
                break;
        }
        return true;
    }

    void refresh()
    {
        QQuickItem *overlay = overlayOf(m_window);
        if (overlay != m_overlay) {
            if (m_overlay)
                disconnect(m_overlay, nullptr, this, nullptr);
            m_overlay = overlay;
            if (overlay) {
                connect(overlay, &QQuickItem::childrenChanged, this, &WindowShield::refresh);
                connect(overlay, &QQuickItem::visibleChildrenChanged, this, &WindowShield::refresh);
                // The overlay filters the window's events too: the wheel comes here first.
                m_window->removeEventFilter(this);
                m_window->installEventFilter(this);
            }
        }
        QList<QQuickItem *> under;
        if (overlay) {
            QList<QQuickItem *> open;
            for (QQuickItem *item : paintOrder(overlay))
                if (isPopupItem(item) && item->isVisible())
                    open << item;
            if (!open.isEmpty()) {
                // The screen, and every open popup but the top one.
                for (QQuickItem *layer : m_window->contentItem()->childItems())
                    if (layer != overlay)
                        under << layer;
                open.removeLast();
                under << open;
            }
        }
        shield(under);
    }

private:
    struct Shielded {
        QPointer<QQuickItem> item;
        bool clipped = false;
        PopupInputShieldMask *mask = nullptr;
    };

    /// Shields exactly `items`, giving the others back their own clip and containment.
    void shield(const QList<QQuickItem *> &items)
    {
        for (auto it = m_shielded.begin(); it != m_shielded.end();) {
            if (it->item && items.contains(it->item.data())) {
                ++it;
                continue;
            }
            if (it->item) {
                it->item->setContainmentMask(nullptr);
                it->item->setClip(it->clipped);
                delete it->mask;
            }
            it = m_shielded.erase(it);
        }
        for (QQuickItem *item : items) {
            const bool known = std::any_of(m_shielded.begin(), m_shielded.end(),
                                           [&](const Shielded &s) { return s.item == item; });
            // An item with a shape of its own keeps it (no screen or popup sets one).
            if (known || item->containmentMask())
                continue;
            Shielded s { item, item->clip(), new PopupInputShieldMask(item) };
            // The delivery agent skips a clipping item, and all inside it, where its area does
            // not contain the point.
            item->setClip(true);
            item->setContainmentMask(s.mask);
            m_shielded << s;
        }
    }

    QQuickWindow *m_window;
    QPointer<QQuickItem> m_overlay;
    QList<Shielded> m_shielded;
};

} // namespace

PopupInputShield::PopupInputShield(QObject *parent) : QObject(parent) {}

void PopupInputShield::setTarget(QObject *popup)
{
    if (m_popup == popup)
        return;
    if (m_popup)
        disconnect(m_popup, nullptr, this, nullptr);
    m_popup = popup;
    if (popup) {
        connect(popup, SIGNAL(visibleChanged()), this, SLOT(follow()));
        connect(popup, SIGNAL(parentChanged()), this, SLOT(follow()));
    }
    follow();
    emit targetChanged();
}

void PopupInputShield::follow()
{
    auto *host = m_popup ? m_popup->property("parent").value<QQuickItem *>() : nullptr;
    if (host != m_host) {
        if (m_host)
            disconnect(m_host, &QQuickItem::windowChanged, this, &PopupInputShield::follow);
        m_host = host;
        if (host)
            connect(host, &QQuickItem::windowChanged, this, &PopupInputShield::follow);
    }
    // At once, not at the first opening: a popup without a shield of its own (a picker's list,
    // a dialog Qt makes) may open first, and a drag on it would reach the screen.
    if (host)
        watch(host->window());
}

void PopupInputShield::watch(QQuickWindow *window)
{
    if (!window || !window->contentItem())
        return;
    if (auto *shield = window->findChild<QObject *>(QStringLiteral("tarveloPopupInputShield"), Qt::FindDirectChildrenOnly))
        static_cast<WindowShield *>(shield)->refresh();
    else
        new WindowShield(window);
}

bool PopupInputShield::reaches(const QQuickItem *item, const QPointF &scenePoint)
{
    const QQuickItem *overlay = overlayOf(item->window());
    if (!overlay)
        return true;
    const QList<QQuickItem *> order = paintOrder(overlay);
    // What lies above the item: every popup for the screen, the later ones for a popup.
    const qsizetype from = item->parentItem() == overlay ? order.indexOf(const_cast<QQuickItem *>(item)) + 1 : 0;
    for (qsizetype i = from; i < order.size(); ++i)
        if (isPopupItem(order[i]) && order[i]->isVisible() && covers(order[i], scenePoint))
            return false;
    return true;
}

PopupInputShieldMask::PopupInputShieldMask(QQuickItem *item) : QObject(item), m_item(item) {}

bool PopupInputShieldMask::contains(const QPointF &point) const
{
    return QRectF(0, 0, m_item->width(), m_item->height()).contains(point)
        && PopupInputShield::reaches(m_item, m_item->mapToScene(point));
}

} // namespace tarvelo
