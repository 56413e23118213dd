import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Core
import Tarvelo.Kit

// A list row with a trailing swipe to delete: dragging it left reveals a red "Удалить"; a
// tap on it, or a swipe past half the row, deletes at once. The owner deletes by identity.
//   SwipeDeleteRow { Layout.fillWidth: true; onDeleteRequested: vm.deleteGoal(key)
//                    CardModifier { width: parent.width; ... } }
SwipeDelegate {
    id: root

    default property alias content: body.data
    property string deleteText: UiTexts.remove
    /// The row asks to be deleted (once per swipe).
    signal deleteRequested()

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
}
