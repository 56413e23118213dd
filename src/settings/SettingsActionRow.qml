import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit

// A button row of a settings list: its text across the row, wrapped when long, in the tint
// (red when destructive, secondary when quiet).
//   SettingsActionRow { text: "Сбросить порядок в Плане"; onClicked: vm.resetPlanOrder() }
AbstractButton {
    id: control

    property bool destructive: false
    /// Drawn in the secondary text colour.
    property bool quiet: false
    property color tint: Theme.accent

    Layout.fillWidth: true
    implicitHeight: Math.max(44, label.implicitHeight + 16)
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Text {
        id: label
        text: control.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Theme.body
        color: control.destructive ? Theme.appRed : control.quiet ? Theme.secondaryLabel : control.tint
    }
    background: Rectangle {
        color: control.pressed ? Theme.tertiarySystemFill : "transparent"
    }
}
