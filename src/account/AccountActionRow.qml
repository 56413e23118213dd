import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit

// One account action of the account sheet: its symbol, its title and a chevron on a rounded
// card; destructive ones are red.
//   AccountActionRow { symbol: "rectangle.portrait.and.arrow.right"; text: "Выйти"; destructive: true }
AbstractButton {
    id: control

    /// System symbol before the title.
    property string symbol
    property bool destructive: false

    readonly property color foreground: destructive ? Theme.appRed : Theme.label

    implicitHeight: Math.max(48, row.implicitHeight + topPadding + bottomPadding)
    padding: Theme.padding
    topPadding: 12
    bottomPadding: 12
    font.pixelSize: Theme.body
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: RowLayout {
        id: row
        spacing: 8
        Item {
            implicitWidth: 24
            implicitHeight: icon.height
            SymbolIcon {
                id: icon
                anchors.centerIn: parent
                name: control.symbol
                size: 20
                color: control.foreground
            }
        }
        Text {
            Layout.fillWidth: true
            text: control.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: control.font
            color: control.foreground
        }
        SymbolIcon {
            name: "chevron.right"
            size: Theme.caption
            color: Theme.tertiaryLabel
        }
    }

    background: Rectangle {
        radius: 14
        color: Theme.cardBackground
        opacity: control.pressed ? 0.7 : 1
    }
}
