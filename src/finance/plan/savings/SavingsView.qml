import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The savings tab ("Копилка"): every goal with its progress, plan and "Уже накоплено" picker,
// swipe to delete, "+" for a new goal. Every text and action comes from SavingsViewModel.
Rectangle {
    id: root

    /// The main store context, handed in by the tab router.
    property QtObject modelContext
    /// The screen's view-model, for the shell and for tests.
    readonly property SavingsViewModel viewModel: vm

    color: Theme.screenBackground

    SavingsViewModel {
        id: vm
        modelContext: root.modelContext
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TarveloTitleRow {
            Layout.fillWidth: true
            title: vm.labels.title
            showsPlus: true
            plusAction: () => vm.newGoal()
        }

        // The empty view centred in the room the list would take: the title keeps its place.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: vm.isEmpty

            EmptyState {
                objectName: "savingsEmpty"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: Theme.padding
                symbol: "target"
                title: vm.labels.emptyTitle
                description: vm.labels.emptyDescription
            }
        }

        ListView {
            id: list
            objectName: "goalsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !vm.isEmpty
            clip: true
            spacing: 12
            topMargin: 8
            bottomMargin: 16
            model: vm.goals
            delegate: SwipeDeleteRow {
                id: goalRow
                required property string key
                required property string title
                required property string percentText
                required property real progress
                required property string savedText
                required property string targetText
                required property bool hasPlan
                required property string monthlyText
                required property string monthsText
                required property var savedChoices
                required property int savedChoice
                x: 16
                width: list.width - 32
                onDeleteRequested: vm.deleteGoal(goalRow.key)
                holdOpensMenu: false

                CardModifier {
                    width: goalRow.width
                    RowTapHandler {
                        onHeld: (at) => goalRow.openMenu(at)
                    }
                    ColumnLayout {
                        width: parent.width
                        spacing: 10
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                Layout.fillWidth: true
                                text: goalRow.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Theme.headline
                                font.weight: Font.DemiBold
                                color: Theme.label
                            }
                            Text {
                                text: goalRow.percentText
                                font.pixelSize: Theme.subheadline
                                font.weight: Font.DemiBold
                                color: Theme.accent
                            }
                        }
                        TintedProgressBar {
                            Layout.fillWidth: true
                            value: goalRow.progress
                        }
                        RowLayout {
                            spacing: 4
                            Text {
                                text: goalRow.savedText
                                font.pixelSize: Theme.caption
                                color: Theme.label
                            }
                            Text {
                                text: goalRow.targetText
                                font.pixelSize: Theme.caption
                                color: Theme.secondaryLabel
                            }
                        }
                        ColumnLayout {
                            visible: goalRow.hasPlan
                            spacing: 4
                            RowLayout {
                                spacing: 6
                                SymbolIcon { name: "calendar"; color: Theme.secondaryLabel; size: 13 }
                                Text {
                                    text: goalRow.monthlyText
                                    font.pixelSize: Theme.caption
                                    color: Theme.secondaryLabel
                                }
                            }
                            RowLayout {
                                spacing: 6
                                SymbolIcon { name: "clock"; color: Theme.secondaryLabel; size: 13 }
                                Text {
                                    text: goalRow.monthsText
                                    font.pixelSize: Theme.caption
                                    color: Theme.secondaryLabel
                                }
                            }
                        }
                        MenuPicker {
                            objectName: "savedPicker"
                            Layout.fillWidth: true
                            label: vm.labels.savedPicker
                            model: goalRow.savedChoices
                            currentIndex: goalRow.savedChoice
                            onActivated: (index) => vm.chooseSaved(goalRow.key, index)
                        }
                    }
                }
            }
        }
    }

    SheetHost {
        viewModel: vm.editor
        sheet: Component { AddSavingsGoalView {} }
    }
}
