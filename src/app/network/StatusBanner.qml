import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.App

// One full-width status strip: symbol, text and, when it reacts to taps, a trailing chevron.
AbstractButton {
    id: root

    /// Message and leading symbol.
    property string message
    property string symbol
    /// Strip colour.
    property color tint
    /// Whether the strip reacts to taps (and shows the chevron).
    property bool actionable: false

    enabled: actionable
    implicitHeight: row.implicitHeight + 18
    background: Rectangle {
        color: root.tint
    }
    contentItem: RowLayout {
        id: row
        spacing: 8

        SymbolIcon {
            Layout.leftMargin: 14
            name: root.symbol
            size: Theme.subheadline
            color: "white"
        }
        Text {
            Layout.fillWidth: true
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.subheadline
            font.weight: Font.DemiBold
            color: "white"
        }
        SymbolIcon {
            Layout.rightMargin: 14
            visible: root.actionable
            name: "chevron.right"
            size: Theme.caption
            color: "white"
        }
    }
}
