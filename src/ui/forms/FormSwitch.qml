import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit

// An on/off row: the label on the left, the switch on the right.
//   FormSwitch { text: "Напоминания"; checked: vm.reminders; onToggled: vm.reminders = checked }
Switch {
    id: control

    /// Track colour when on.
    property color tint: Theme.appGreen

    implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 0
    rightPadding: indicator.width + 12
    font.pixelSize: Theme.body
    Accessible.name: text

    indicator: Rectangle {
        x: control.width - width
        y: (control.height - height) / 2
        implicitWidth: 51
        implicitHeight: 31
        radius: height / 2
        color: control.checked ? control.tint : Theme.tertiarySystemFill
        opacity: control.enabled ? 1 : 0.5
        Behavior on color { ColorAnimation { duration: 120 } }

        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            y: 2
            width: 27
            height: 27
            radius: height / 2
            color: "white"
            border.width: Theme.dark ? 0 : 0.5
            border.color: Theme.separator
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        font: control.font
        color: control.enabled ? Theme.label : Theme.tertiaryLabel
    }
}
