import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit

// A segmented picker: equal segments in a rounded track, the current one raised.
//   SegmentedControl { model: vm.kindLabels; currentIndex: vm.kindIndex
//                      onActivated: (index) => vm.kindIndex = index }
Rectangle {
    id: root

    /// Segment labels, left to right.
    property var model: []
    /// Index of the selected segment; -1 for none.
    property int currentIndex: -1
    /// The user chose a segment.
    signal activated(int index)

    implicitHeight: 32
    implicitWidth: row.implicitWidth + 4
    radius: 8
    color: Theme.tertiarySystemFill

    Row {
        id: row
        anchors.fill: parent
        anchors.margins: 2

        Repeater {
            model: root.model
            delegate: AbstractButton {
                id: segment
                required property int index
                required property var modelData
                readonly property bool selected: index === root.currentIndex

                width: row.width / Math.max(1, root.model.length)
                height: row.height
                onClicked: {
                    root.currentIndex = index
                    root.activated(index)
                }
                background: Rectangle {
                    radius: 7
                    color: segment.selected ? Theme.raisedFill : "transparent"
                }
                contentItem: Text {
                    text: segment.modelData
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    // A long label shrinks a little before it is cut.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.round(Theme.subheadline * 0.8)
                    font.pixelSize: Theme.subheadline
                    font.weight: segment.selected ? Font.DemiBold : Font.Normal
                    color: Theme.label
                }
            }
        }
    }
}
