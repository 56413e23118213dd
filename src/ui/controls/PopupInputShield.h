#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace tarvelo {

/// Keeps the pointer's input on the popup it lands on. While a popup (sheet, dialog, menu,
/// picker) is open in a window, nothing under it takes a press, release, tap, long press, wheel
/// turn or drag at a point the popup covers: a modal popup covers the whole window, any other
/// its own area. "Under it" is the screen and every popup below it.
///
/// Qt Quick alone does not hold to that: a press that only a pointer handler inside a popup
/// wants (a TapHandler row takes a passive grab and leaves the press unaccepted) goes on to the
/// handlers of the items under the popup, so a calendar day under a sheet's row is tapped too;
/// and even a press a popup's control accepts still reaches the handlers below (a DragHandler
/// there takes its passive grab). So the shield takes the items under an open popup out of
/// pointer delivery: while the popup is open they clip and answer `contains()` false where it
/// covers them, and the delivery agent, which skips a clipping item whose area does not contain
/// the point, never offers them (or anything inside them) the event. Nothing changes while no
/// popup is open.
///
/// Each of the kit's popups holds one (`readonly property PopupInputShield inputShield:
/// PopupInputShield { target: root }`); one is enough to shield every popup of its window, and
/// it does so from the moment its popup is made in the window, before anything opens there. A
/// window that may show other popups (the application's) is watched from its start (watch()).
class PopupInputShield : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The popup it is declared in (a QtQuick.Controls Popup, Drawer, Menu or Dialog).
    Q_PROPERTY(QObject *target READ target WRITE setTarget NOTIFY targetChanged)
public:
    explicit PopupInputShield(QObject *parent = nullptr);

    [[nodiscard]] QObject *target() const { return m_popup; }
    void setTarget(QObject *popup);

    /// Shields every popup of the window from now on, whether it holds a shield or not.
    static void watch(QQuickWindow *window);
    /// Whether pointer input at `scenePoint` reaches `item` (a top-level item of the window's
    /// content, or a popup's item on the overlay): no open popup above it covers the point.
    [[nodiscard]] static bool reaches(const QQuickItem *item, const QPointF &scenePoint);

signals:
    void targetChanged();

private slots:
    void follow();

private:
    QPointer<QObject> m_popup;
    /// The item the popup hangs from, followed into the window it joins.
    QPointer<QQuickItem> m_host;
};

/// What one shielded item answers for `contains()` while popups are open: inside its own area,
/// and only where the pointer reaches it (PopupInputShield::reaches).
class PopupInputShieldMask : public QObject {
    Q_OBJECT
public:
    explicit PopupInputShieldMask(QQuickItem *item);
    Q_INVOKABLE bool contains(const QPointF &point) const;

private:
    QQuickItem *m_item;
};

} // namespace tarvelo
