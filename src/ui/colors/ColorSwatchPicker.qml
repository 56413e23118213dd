import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit

// A horizontal row of named colour swatches; the one whose hex equals `hex` (ignoring case)
// carries a checkmark. A swatch whose hex does not parse is drawn gray and can still be chosen.
//   ColorSwatchPicker { options: Colors.calendarPresets; hex: vm.colorHex
//                       onPicked: (hex) => vm.colorHex = hex }
Flickable {
    id: root

    /// The chosen colour as hex text.
    property string hex
    /// The swatches, in display order: a list of { name, hex }.
    property var options: []
    /// The user tapped a swatch; `hex` is the option's text exactly as stored.
    signal picked(string hex)

    implicitHeight: row.implicitHeight + 8
    contentWidth: row.implicitWidth
    contentHeight: row.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: row
        y: 4
        spacing: 10

        Repeater {
            model: root.options
            delegate: AbstractButton {
                id: swatch
                required property var modelData
                implicitWidth: Math.max(28, caption.implicitWidth)
                implicitHeight: column.implicitHeight
                onClicked: root.picked(modelData.hex)
                contentItem: Column {
                    id: column
                    spacing: 4
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 28
                        height: 28
                        radius: 14
                        color: Colors.fromHex(swatch.modelData.hex, Theme.gray)
                        SymbolIcon {
                            anchors.centerIn: parent
                            visible: Colors.sameHex(root.hex, swatch.modelData.hex)
                            name: "checkmark"
                            size: Theme.caption
                            color: "white"
                        }
                    }
                    Text {
                        id: caption
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: swatch.modelData.name
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.caption2
                        color: Theme.secondaryLabel
                    }
                }
            }
        }
    }
}
