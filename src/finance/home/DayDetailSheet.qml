import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Finance.Home
import Tarvelo.Finance.Plan

// The sheet of one calendar day: spending, one-time transactions and planned payments, each
// row opening its editor; "+" adds a one-time transaction. Every text comes from its view-model.
Item {
    id: root

    required property DayDetailViewModel viewModel
    /// The main store context, for the plan's editors of the planned rows.
    property QtObject modelContext
    /// The open editor sheet, or null.
    readonly property Item editorView: spendHost.view ?? oneTimeHost.view

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "daySheet"
        title: root.viewModel.titleText
        cancelText: root.viewModel.closeText
        confirmSymbol: "plus"
        onConfirmed: root.viewModel.addOneTime()
        onCancelled: root.viewModel.close()
        Component.onCompleted: open()

        SheetForm {
            id: list
            spacing: 8

            Repeater {
                model: [
                    { header: root.viewModel.spendingHeader, title: root.viewModel.spendingTitle,
                      rows: root.viewModel.spending, kind: "spending" },
                    { header: root.viewModel.oneTimeHeader, title: root.viewModel.oneTimeTitle,
                      rows: root.viewModel.oneTime, kind: "oneTime" },
                    { header: root.viewModel.plannedHeader, title: root.viewModel.plannedTitle,
                      rows: root.viewModel.planned, kind: "planned" }
                ]
                delegate: ColumnLayout {
                    id: group
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 8
                    visible: modelData.rows.count > 0

                    FormSectionHeader { text: group.modelData.header }
                    ListStart {
                        objectName: group.modelData.kind + "Rows"
                        model: group.modelData.rows
                        title: group.modelData.title
                        rowSpacing: 8
                        delegate: SwipeDeleteRow {
                            id: row
                            required property string key
                            required property string title
                            required property string caption
                            required property string amountText
                            required property bool isIncome
                            objectName: group.modelData.kind + "-" + title
                            width: parent ? parent.width : 0
                            swipe.enabled: group.modelData.kind !== "planned"
                            onClicked: {
                                if (group.modelData.kind === "spending")
                                    root.viewModel.editSpending(key)
                                else if (group.modelData.kind === "oneTime")
                                    root.viewModel.editOneTime(key)
                                else
                                    root.viewModel.openPlanned(key)
                            }
                            onDeleteRequested: {
                                if (group.modelData.kind === "spending")
                                    root.viewModel.deleteSpending(key)
                                else if (group.modelData.kind === "oneTime")
                                    root.viewModel.deleteOneTime(key)
                            }

                            // The card look as the row's own background, so taps and swipes reach the row.
                            padding: Theme.padding
                            background: Rectangle {
                                color: Theme.cardBackground
                                radius: 16
                            }

                            AmountRow {
                                width: parent.width
                                amount: row.amountText
                                amountColor: row.isIncome ? Theme.appGreen : Theme.appRed
                                amountFont.pixelSize: Theme.body
                                amountFont.weight: Font.DemiBold
                                Text {
                                    Layout.fillWidth: true
                                    text: row.title
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WordWrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font.pixelSize: Theme.body
                                    color: Theme.label
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: row.caption
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WordWrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font.pixelSize: Theme.caption
                                    color: Theme.secondaryLabel
                                }
                            }
                        }
                    }
                }
            }

            EmptyState {
                objectName: "emptyDay"
                Layout.fillWidth: true
                Layout.topMargin: 80
                visible: root.viewModel.isEmpty
                symbol: "calendar"
                title: root.viewModel.emptyTitle
                description: root.viewModel.emptyDescription
            }
        }
    }

    SheetHost {
        id: spendHost
        viewModel: root.viewModel.spendEditor
        sheet: Component { SpendTodayView {} }
    }
    SheetHost {
        id: oneTimeHost
        viewModel: root.viewModel.oneTimeEditor
        sheet: Component { AddOneTimeTransactionView {} }
    }

    // Planned rows open the plan's own income and fixed-expense editors.
    PlanEditorSheets {
        id: planEditors
        modelContext: root.modelContext
    }

    Connections {
        target: root.viewModel
        function onPlannedRecordOpened(kind, identity) {
            planEditors.open(kind, identity)
        }
    }
}
