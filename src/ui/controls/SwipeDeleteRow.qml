import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Core
import Tarvelo.Kit

// A list row with a trailing swipe to delete: dragging it left reveals a red "Удалить"; a
// tap on it, or a swipe past half the row, deletes at once. The owner deletes by identity.
// The same delete is in the row's menu (long press, secondary click), so a mouse or a
// touchpad reaches it too; menuEntries go above it.
//   SwipeDeleteRow { Layout.fillWidth: true; onDeleteRequested: vm.deleteGoal(key)
//                    CardModifier { width: parent.width; ... } }
SwipeDelegate {
    id: root

    default property alias content: body.data
    property string deleteText: UiTexts.remove
    /// Entries of the row's menu above its delete entry.
    property list<QtObject> menuEntries
    /// A long press on the row opens the menu; a row whose content takes presses itself (a
    /// card) turns this off and calls openMenu() from the onHeld of its RowTapHandler.
    property bool holdOpensMenu: true
    /// A drag that starts on the row is the row's own (the shell's context swipe leaves it).
    readonly property bool takesHorizontalDrags: true
    /// The row asks to be deleted (once per swipe).
    signal deleteRequested()

    /// Opens the row's menu where the row was held or clicked (a scene position).
    function openMenu(scenePosition) {
        menu.popupAt(root, scenePosition)
    }

    padding: 0
    hoverEnabled: false
    background: Item {}
    contentItem: Item {
        id: body
        implicitHeight: childrenRect.height
    }

    swipe.right: Rectangle {
        width: root.width
        height: root.height
        anchors.right: parent.right
        // Only while the row is moved: behind a row at rest its red edges would show through
        // the antialiased rounded corners of the card.
        visible: root.swipe.position < 0
        radius: 16
        color: Theme.appRed
        Text {
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            text: root.deleteText
            font.pixelSize: Theme.subheadline
            font.weight: Font.DemiBold
            color: "white"
        }
    }
    swipe.onCompleted: {
        root.deleteRequested()
        swipe.close()
    }

    onPressAndHold: if (holdOpensMenu) openMenu(mapToItem(null, pressX, pressY))
    // Above the row's content, so the secondary click reaches it whatever lies under the pointer.
    Item {
        anchors.fill: parent
        z: 1000
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: (eventPoint) => root.openMenu(eventPoint.scenePosition)
        }
    }

    ContextMenu {
        id: menu
        objectName: "rowMenu"
        ContextMenuItem {
            objectName: "rowMenuDelete"
            visible: root.swipe.enabled
            text: root.deleteText
            symbol: "trash"
            destructive: true
            onTriggered: root.deleteRequested()
        }
    }
    Component.onCompleted: {
        const entries = Array.from(menuEntries)
        for (let i = 0; i < menu.entries.length; ++i)
            entries.push(menu.entries[i])
        menu.entries = entries
    }
}
