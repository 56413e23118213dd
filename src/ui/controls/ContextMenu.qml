import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit

// The menu a long press opens on a row, styled for light and dark. Entries are
// ContextMenuItems; open it where the row was held:
//   RowTapHandler { onActivated: vm.edit(card.key); onHeld: (at) => menu.popupAt(card, at) }
//   ContextMenu { id: menu
//                 ContextMenuItem { text: "Изменить"; onTriggered: vm.edit(card.key) }
//                 ContextMenuItem { text: "Удалить"; destructive: true; onTriggered: vm.remove(card.key) } }
Menu {
    id: menu
    // Input on the popup reaches only the popup, nothing under it.
    readonly property PopupInputShield inputShield: PopupInputShield { target: menu }

    topPadding: 6
    bottomPadding: 6
    implicitWidth: 220
    modal: true
    dim: false

    /// Opens the menu over `item` at a scene position (where the finger is), inside the window.
    function popupAt(item, scenePosition) {
        const at = item.mapFromItem(null, scenePosition.x, scenePosition.y)
        popup(item, at.x, at.y)
    }

    background: Rectangle {
        implicitWidth: 220
        radius: 12
        color: Theme.elevatedBackground
        border.width: 0.5
        border.color: Theme.separator
    }
}
