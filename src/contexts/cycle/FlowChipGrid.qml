import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Contexts.Cycle

// Capsule chips in equal columns of at least 88 px, filled left to right; selected chips are
// tinted with the accent. A tap asks for the opposite state through `toggled`; the chip shows a
// new state only once the owner's model says so.
//   FlowChipGrid { chips: vm.symptoms; accent: vm.accent; onToggled: (text, on) => vm.toggleSymptom(text, on) }
Item {
    id: grid

    required property FlowChipListModel chips
    property color accent: Theme.accent

    signal toggled(string option, bool on)

    implicitWidth: 280
    implicitHeight: layout.implicitHeight

    GridLayout {
        id: layout
        width: grid.width
        columns: grid.chips.columns(grid.width)
        columnSpacing: 8
        rowSpacing: 8

        Repeater {
            model: grid.chips
            delegate: AbstractButton {
                id: chip
                required property string key
                required property bool selected
                objectName: "chip-" + key
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: grid.chips.columnWidth(grid.width)
                Layout.maximumWidth: grid.chips.columnWidth(grid.width)
                leftPadding: 10
                rightPadding: 10
                topPadding: 8
                bottomPadding: 8
                Accessible.role: Accessible.CheckBox
                Accessible.name: key
                Accessible.checked: selected
                onClicked: grid.toggled(chip.key, !chip.selected)

                contentItem: Text {
                    text: chip.key
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.caption
                    font.weight: Font.DemiBold
                    color: chip.selected ? grid.accent : Theme.label
                }
                background: Rectangle {
                    radius: height / 2
                    color: chip.selected
                           ? Qt.rgba(grid.accent.r, grid.accent.g, grid.accent.b, grid.chips.tintOpacity(Theme.dark))
                           : Theme.cardBackground
                }
            }
        }
    }
}
