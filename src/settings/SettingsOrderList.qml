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
            z: drag.active ? 2 : 0

            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: -Theme.padding
                anchors.rightMargin: -Theme.padding
                visible: drag.active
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
                    DragHandler {
                        id: drag
                        target: null
                        xAxis.enabled: false
                        onActiveChanged: {
                            if (active)
                                return
                            const steps = Math.round(rowItem.dragOffset / rowItem.height)
                            const to = Math.max(0, Math.min(repeater.count - 1, rowItem.index + steps))
                            rowItem.dragOffset = 0
                            if (to !== rowItem.index)
                                list.moved(rowItem.index, to)
                        }
                        onCentroidChanged: {
                            if (active)
                                rowItem.dragOffset = centroid.scenePosition.y - centroid.scenePressPosition.y
                        }
                    }
                }
            }
        }
    }
}
