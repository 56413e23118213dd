import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit

// The card look of the finance screens: default padding, card background, radius 16.
//   CardModifier { Layout.fillWidth: true; ColumnLayout { ... } }
Pane {
    padding: Theme.padding
    background: Rectangle {
        color: Theme.cardBackground
        radius: 16
    }
}
