import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// The rows of an order screen on one card. While `editing`, each row carries a handle; a row
// dragged by it is moved to where it is let go.
//   SettingsOrderList { model: vm.rows; editing: page.editing; onMoved: (from, to) => vm.move(from, to) }
FormSection {
    id: list

    property alias model: repeater.model
    property bool editing: false
    signal moved(int from, int to)

    Layout.fillWidth: true

    Repeater {
        id: repeater
        delegate: Item {
            id: rowItem

            required property int index
            required property string key
            required property string title
            required property string symbol
            required property color color
            property real dragOffset: 0

            objectName: "orderRow-" + key
            Layout.fillWidth: true
            implicitHeight: 44
            z: handleArea.pressed ? 2 : 0

            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: -Theme.padding
                anchors.rightMargin: -Theme.padding
                visible: handleArea.pressed
                color: Theme.elevatedBackground
                transform: Translate { y: rowItem.dragOffset }
            }
            RowLayout {
                anchors.fill: parent
                spacing: 10
                transform: Translate { y: rowItem.dragOffset }
                SettingsSymbolLabel {
                    Layout.fillWidth: true
                    title: rowItem.title
                    symbol: rowItem.symbol
                    symbolColor: rowItem.color
                }
                Item {
                    objectName: "dragHandle"
                    visible: list.editing
                    implicitWidth: 44
                    implicitHeight: 44
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "chevron.up.chevron.down"
                        size: Theme.subheadline
                        color: Theme.secondaryLabel
                    }
                    // A mouse area keeps the drag from the page's Flickable once pressed (a
                    // drag handler lost it to the page's scroll a few points in, and the row
                    // moved one place whatever the distance).
                    MouseArea {
                        id: handleArea
                        anchors.fill: parent
                        preventStealing: true
                        property real pressY: 0
                        function sceneY(mouse) { return mapToItem(null, mouse.x, mouse.y).y }
                        onPressed: (mouse) => { pressY = sceneY(mouse); rowItem.dragOffset = 0 }
                        onPositionChanged: (mouse) => rowItem.dragOffset = sceneY(mouse) - pressY
                        onReleased: {
                            const steps = Math.round(rowItem.dragOffset / rowItem.height)
                            const to = Math.max(0, Math.min(repeater.count - 1, rowItem.index + steps))
                            rowItem.dragOffset = 0
                            if (to !== rowItem.index)
                                list.moved(rowItem.index, to)
                        }
                        onCanceled: rowItem.dragOffset = 0
                    }
                }
            }
        }
    }
}
