import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit

// How a ContextMenuItem shows in its open menu; a destructive one is red.
MenuItem {
    id: root

    /// The ContextMenuItem shown.
    required property QtObject entry

    objectName: entry.objectName
    text: entry.text
    enabled: entry.enabled
    visible: entry.visible
    height: visible ? implicitHeight : 0
    implicitHeight: 44
    leftPadding: 16
    rightPadding: 16
    font.pixelSize: Theme.body

    onTriggered: entry.triggered()

    contentItem: RowLayout {
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: root.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: root.font
            color: !root.enabled ? Theme.tertiaryLabel : root.entry.destructive ? Theme.appRed : Theme.label
        }
        SymbolIcon {
            visible: root.entry.symbol.length > 0
            name: root.entry.symbol
            size: 17
            color: root.entry.destructive ? Theme.appRed : Theme.label
        }
    }
    background: Rectangle {
        color: root.highlighted || root.pressed ? Theme.tertiarySystemFill : "transparent"
    }
}
