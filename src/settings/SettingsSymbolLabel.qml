import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// A context, a tab or a screen named in a settings list: its symbol in a 24-point column, in
// the given colour, then its title.
RowLayout {
    id: root

    property string title
    property string symbol
    property color symbolColor: Theme.accent

    spacing: 10

    Item {
        visible: root.symbol.length > 0
        implicitWidth: 24
        implicitHeight: 24
        SymbolIcon {
            anchors.centerIn: parent
            name: root.symbol
            size: 20
            color: root.symbolColor
        }
    }
    Text {
        Layout.fillWidth: true
        text: root.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Theme.body
        color: Theme.label
    }
}
