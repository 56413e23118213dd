import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The plan tab: the title row with the one "+", the chips of the user's section order and,
// below, the chosen section's own list file. Each section file declares `modelContext` and,
// when it has a new-item editor, `addNew()`; the host never changes when a section is built.
Rectangle {
    id: root

    /// The main store context, handed in by the tab router.
    property QtObject modelContext
    /// The screen's view-model, for the shell and for tests.
    readonly property PlanViewModel viewModel: vm
    /// The list of the section shown, for tests.
    readonly property Item sectionItem: sectionLoader.item

    color: Theme.screenBackground

    PlanViewModel {
        id: vm
    }

    // Coming back to the tab shows the first section of the order again.
    onVisibleChanged: if (visible) vm.restoreFirstSection()

    /// Scrolls the chip row so that the selected chip shows whole, with the screen's margin.
    function revealSelectedChip() {
        for (let i = 0; i < chipRepeater.count; ++i) {
            const chip = chipRepeater.itemAt(i)
            if (!chip || !chip.selected)
                continue
            const left = chips.x + chip.x - Theme.padding
            const right = chips.x + chip.x + chip.width + Theme.padding
            const maxX = Math.max(0, chipRow.contentWidth - chipRow.width)
            if (left < chipRow.contentX)
                chipRow.contentX = Math.max(0, left)
            else if (right > chipRow.contentX + chipRow.width)
                chipRow.contentX = Math.min(maxX, right - chipRow.width)
        }
    }
    Connections {
        target: vm
        function onSectionChanged() { Qt.callLater(root.revealSelectedChip) }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TarveloTitleRow {
            Layout.fillWidth: true
            title: vm.labels.title
            showsPlus: vm.showsPlus
            plusAction: () => {
                if (sectionLoader.item && typeof sectionLoader.item.addNew === "function")
                    sectionLoader.item.addNew()
            }
        }

        Flickable {
            id: chipRow
            objectName: "planChips"
            Layout.fillWidth: true
            Layout.preferredHeight: chips.height + 20
            contentWidth: chips.width + 2 * Theme.padding
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            onWidthChanged: Qt.callLater(root.revealSelectedChip)

            Row {
                id: chips
                x: Theme.padding
                y: 10
                spacing: 8

                Repeater {
                    id: chipRepeater
                    model: vm.chips
                    delegate: AbstractButton {
                        id: chip
                        required property string key
                        required property string label
                        required property bool selected
                        objectName: "planChip-" + chip.key
                        implicitWidth: chipLabel.implicitWidth + 28
                        implicitHeight: chipLabel.implicitHeight + 16
                        onClicked: vm.select(chip.key)
                        contentItem: Text {
                            id: chipLabel
                            text: chip.label
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: Theme.subheadline
                            font.weight: chip.selected ? Font.DemiBold : Font.Normal
                            color: chip.selected ? "white" : Theme.label
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: chip.selected ? Theme.accent : Theme.cardBackground
                        }
                    }
                }
            }
        }

        Loader {
            id: sectionLoader
            objectName: "planSection"
            Layout.fillWidth: true
            Layout.fillHeight: true
            source: vm.sectionSource
            onLoaded: item.modelContext = Qt.binding(() => root.modelContext)
        }
    }
}
