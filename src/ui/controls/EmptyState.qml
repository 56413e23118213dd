import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// The empty-content view: a large symbol, a title and a description, centred.
ColumnLayout {
    id: root

    /// System symbol name.
    property string symbol
    property string title
    property string description

    spacing: 8

    SymbolIcon {
        Layout.alignment: Qt.AlignHCenter
        visible: root.symbol.length > 0
        name: root.symbol
        size: 48
        color: Theme.secondaryLabel
    }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        text: root.title
        font.pixelSize: Theme.title3
        font.bold: true
        color: Theme.label
    }
    Text {
        Layout.fillWidth: true
        visible: root.description.length > 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        text: root.description
        font.pixelSize: Theme.subheadline
        color: Theme.secondaryLabel
    }
}
