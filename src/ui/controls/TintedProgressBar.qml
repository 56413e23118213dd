import QtQuick
import Tarvelo.Core
import Tarvelo.Kit

// A thin progress bar; the view-model gives the raw fraction, the bar clamps only its drawing
// (above 1 is full, below 0 empty).
//   TintedProgressBar { Layout.fillWidth: true; value: vm.fraction; tint: Theme.appRed }
Rectangle {
    id: root

    property real value: 0
    property color tint: Theme.accent

    implicitHeight: 6
    radius: height / 2
    color: Theme.tertiarySystemFill

    Rectangle {
        width: parent.width * Math.max(0, Math.min(1, root.value))
        height: parent.height
        radius: parent.radius
        color: root.tint
    }
}
