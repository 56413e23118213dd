import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit

// A row that leads to another screen: an optional symbol, the title and a chevron.
//   SettingsLinkRow { title: "Уведомления"; symbol: "bell.badge"; onClicked: page.open(...) }
AbstractButton {
    id: control

    property string title
    property string symbol
    property color symbolColor: Theme.accent

    Layout.fillWidth: true
    implicitHeight: Math.max(44, content.implicitHeight)
    Accessible.role: Accessible.Button
    Accessible.name: title

    contentItem: RowLayout {
        id: content
        spacing: 10
        SettingsSymbolLabel {
            Layout.fillWidth: true
            title: control.title
            symbol: control.symbol
            symbolColor: control.symbolColor
        }
        SymbolIcon {
            name: "chevron.right"
            size: Theme.caption
            color: Theme.tertiaryLabel
        }
    }
    background: Rectangle {
        color: control.pressed ? Theme.tertiarySystemFill : "transparent"
    }
}
