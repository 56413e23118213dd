import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit

// The menu a long press opens on a row, styled for light and dark. Entries are
// ContextMenuItems; open it where the row was held:
//   RowTapHandler { onActivated: vm.edit(card.key); onHeld: (at) => menu.popupAt(card, at) }
//   ContextMenu { id: menu
//                 ContextMenuItem { text: "Изменить"; onTriggered: vm.edit(card.key) }
//                 ContextMenuItem { text: "Удалить"; destructive: true; onTriggered: vm.remove(card.key) } }
// A list has a menu on every row and opens one now and then: until its first opening a menu
// is only its entries' texts and handlers; the popup (ContextMenuPopup) is made then, and kept.
ContextMenuBase {
    id: root

    /// The entries, in order; read when the popup is made.
    default property list<QtObject> entries
    /// Whether the menu is open now.
    readonly property bool opened: _popup !== null && _popup.opened

    property Menu _popup: null

    /// Opens the menu over `item` at a scene position (where the finger is), inside the window.
    function popupAt(item, scenePosition) {
        const at = item.mapFromItem(null, scenePosition.x, scenePosition.y)
        _made(item).popup(item, at.x, at.y)
    }
    /// Opens the menu at the top left of the item it is declared in.
    function open() {
        _made(hostItem()).open()
    }
    function close() {
        if (_popup)
            _popup.close()
    }

    function _made(item) {
        if (!_popup) {
            const maker = Qt.createComponent("ContextMenuPopup.qml")
            _popup = maker.createObject(item, { parent: item, entries: Array.from(root.entries) })
            if (!_popup)
                console.warn("ContextMenu:", maker.errorString())
        }
        return _popup
    }
}
