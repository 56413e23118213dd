import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// A titled row of equal option tiles; the selected one is filled with the accent colour.
//   AccentSegmentedPicker { title: "Тема"; options: vm.schemeOptions   // [{ id, label }]
//                           selectedId: vm.schemeId
//                           onSelected: (id) => vm.schemeId = id }
ColumnLayout {
    id: root

    property string title
    /// The tiles in display order: a list of { id, label }.
    property var options: []
    /// Identifier of the selected option.
    property string selectedId
    /// The user chose an option.
    signal selected(string id)

    spacing: 8

    Text {
        Layout.topMargin: 4
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.subheadline
        color: Theme.secondaryLabel
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: 4
        spacing: 8

        Repeater {
            model: root.options
            delegate: AccentTile {
                required property var modelData
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: modelData.label
                selected: modelData.id === root.selectedId
                onClicked: root.selected(modelData.id)
            }
        }
    }
}
