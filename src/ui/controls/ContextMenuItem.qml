import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit

// One entry of a ContextMenu; a destructive one is red.
MenuItem {
    id: entry

    /// A destructive action: drawn in red.
    property bool destructive: false
    /// Optional system symbol at the end of the entry.
    property string symbol

    implicitHeight: 44
    leftPadding: 16
    rightPadding: 16
    font.pixelSize: Theme.body

    contentItem: RowLayout {
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: entry.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: entry.font
            color: !entry.enabled ? Theme.tertiaryLabel : entry.destructive ? Theme.appRed : Theme.label
        }
        SymbolIcon {
            visible: entry.symbol.length > 0
            name: entry.symbol
            size: 17
            color: entry.destructive ? Theme.appRed : Theme.label
        }
    }
    background: Rectangle {
        color: entry.highlighted || entry.pressed ? Theme.tertiarySystemFill : "transparent"
    }
}
