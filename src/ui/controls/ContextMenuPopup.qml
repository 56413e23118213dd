import QtQuick
import QtQml.Models
import QtQuick.Controls.Basic
import Tarvelo.Kit

// The popup of a ContextMenu, made when the menu first opens: one ContextMenuEntry for each
// of its ContextMenuItems.
Menu {
    id: menu

    /// The ContextMenuItems shown, in order.
    property var entries: []

    /// The own width of the widest entry shown.
    readonly property real widestEntry: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry.visible)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }

    // Input on the popup reaches only the popup, nothing under it.
    readonly property PopupInputShield inputShield: PopupInputShield { target: menu }

    topPadding: 6
    bottomPadding: 6
    // Held near an edge of the window, it keeps clear of it.
    margins: 16
    // As wide as its widest entry ("Внести другую сумму"), never narrower than 220 nor wider
    // than the window leaves room for.
    implicitWidth: Math.min(Math.max(220, widestEntry + leftPadding + rightPadding),
                            parent && parent.Window.window ? parent.Window.window.width - 2 * margins : 220)
    modal: true
    dim: false

    background: Rectangle {
        radius: 12
        color: Theme.elevatedBackground
        border.width: 0.5
        border.color: Theme.separator
    }

    Instantiator {
        model: menu.entries
        delegate: ContextMenuEntry {
            required property QtObject modelData
            entry: modelData
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
