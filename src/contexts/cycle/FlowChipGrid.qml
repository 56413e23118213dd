import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Contexts.Cycle

// Capsule chips in equal columns of at least 88 px, filled left to right; a chip whose text is
// wider than a column takes as many columns as its text needs on one line (at most the whole
// row, where it wraps between words onto two lines at most). Selected chips are filled with the accent. A tap asks for
// the opposite state through `toggled`; the chip shows a new state only once the owner's model
// says so.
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
                required text
                objectName: "chip-" + text
                readonly property int span: grid.chips.columnSpan(grid.width, oneLine.advanceWidth + leftPadding + rightPadding + 1)
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.columnSpan: span
                Layout.preferredWidth: span * grid.chips.columnWidth(grid.width) + (span - 1) * layout.columnSpacing
                Layout.maximumWidth: Layout.preferredWidth
                leftPadding: 10
                rightPadding: 10
                topPadding: 8
                bottomPadding: 8
                Accessible.role: Accessible.CheckBox
                Accessible.name: chip.text
                Accessible.checked: selected
                onClicked: grid.toggled(chip.key, !chip.selected)

                TextMetrics {
                    id: oneLine
                    text: chip.text
                    font: label.font
                }
                contentItem: Text {
                    id: label
                    text: chip.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.caption
                    font.weight: Font.DemiBold
                    color: chip.selected ? Theme.inkOn(grid.accent) : Theme.label
                }
                background: Rectangle {
                    // A capsule while on one line; a chip that wraps keeps the same corners.
                    radius: Math.min(height / 2, 16)
                    color: chip.selected ? grid.accent : Theme.cardBackground
                }
            }
        }
    }
}
