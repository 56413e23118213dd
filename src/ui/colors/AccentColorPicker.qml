import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit

// The accent colour chooser: one swatch per accent preset, the selected one ringed and ticked.
//   AccentColorPicker { selectedId: AppSettingsStore.look.accentPreset
//                       onSelected: (id) => AppSettingsStore.look.accentPreset = id }
ColumnLayout {
    id: root

    /// Raw value of the selected AccentPreset.
    property string selectedId
    /// The user chose a preset (its raw value).
    signal selected(string id)

    spacing: 10

    Text {
        Layout.topMargin: 4
        text: UiTexts.accentColor
        font.pixelSize: Theme.subheadline
        color: Theme.secondaryLabel
    }
    // Each swatch with 14 points of room beside it, which a narrow window takes back first.
    RowLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: 4
        spacing: 0

        Repeater {
            model: Colors.accentPresets
            delegate: AbstractButton {
                id: entry
                required property var modelData
                readonly property bool isSelected: modelData.id === root.selectedId
                implicitWidth: Math.max(44, name.implicitWidth)
                implicitHeight: column.implicitHeight
                Layout.fillWidth: true
                Layout.preferredWidth: implicitWidth + 14
                Layout.maximumWidth: Layout.preferredWidth
                Layout.minimumWidth: implicitWidth
                onClicked: root.selected(modelData.id)
                contentItem: Column {
                    id: column
                    spacing: 6
                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 44
                        height: 44
                        Rectangle {
                            anchors.centerIn: parent
                            width: 36
                            height: 36
                            radius: 18
                            color: entry.modelData.color
                            border.width: entry.isSelected ? 2 : 0
                            border.color: "white"
                            SymbolIcon {
                                anchors.centerIn: parent
                                visible: entry.isSelected
                                name: "checkmark"
                                size: Theme.caption
                                color: "white"
                            }
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 22
                            color: "transparent"
                            border.width: 3
                            border.color: entry.isSelected ? Theme.accent : "transparent"
                        }
                    }
                    Text {
                        id: name
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: entry.modelData.name
                        font.pixelSize: Theme.caption2
                        color: entry.isSelected ? Theme.accent : Theme.secondaryLabel
                    }
                }
            }
        }
    }
}
