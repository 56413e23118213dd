import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The body of the incomes and fixed-expenses sections: the empty state, or "В месяц" over one
// row per record (tap to edit, swipe to delete), and the record's editor sheet while open.
Item {
    id: root

    required property RecurringListViewModel viewModel
    /// Colour of the amounts: green for incomes, red for expenses.
    property color amountColor
    /// The editor sheet, created with `{ viewModel: editor }` while the view-model has one.
    property Component editorComponent
    /// The open editor sheet, for tests.
    readonly property Item editorView: editorHost.view

    EmptyState {
        objectName: "recurringEmpty"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.padding
        visible: root.viewModel.isEmpty
        symbol: root.viewModel.labels.emptySymbol
        title: root.viewModel.labels.emptyTitle
        description: root.viewModel.labels.emptyDescription
    }

    ListView {
        id: list
        objectName: "recurringList"
        anchors.fill: parent
        visible: !root.viewModel.isEmpty
        clip: true
        spacing: 8
        bottomMargin: 16
        model: root.viewModel.rows
        header: Item {
            width: list.width
            height: totalCard.height + 12
            CardModifier {
                id: totalCard
                x: Theme.padding
                width: list.width - 2 * Theme.padding
                AmountRow {
                    width: parent.width
                    amount: root.viewModel.monthlyTotalText
                    amountColor: root.amountColor
                    amountFont.pixelSize: Theme.body
                    amountFont.weight: Font.DemiBold
                    Text {
                        Layout.fillWidth: true
                        text: root.viewModel.labels.perMonth
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.body
                        color: Theme.label
                    }
                }
            }
        }
        delegate: SwipeDeleteRow {
            id: recordRow
            required property string key
            required property string title
            required property string amountText
            required property string scheduleText
            required property string category
            required property bool dimmed
            required property bool reserving
            x: Theme.padding
            width: list.width - 2 * Theme.padding
            onDeleteRequested: root.viewModel.remove(recordRow.key)
            holdOpensMenu: false

            CardModifier {
                width: recordRow.width
                opacity: recordRow.dimmed ? 0.5 : 1
                RowTapHandler {
                    onActivated: root.viewModel.edit(recordRow.key)
                    onHeld: (at) => recordRow.openMenu(at)
                }
                // The title beside the amount while both fit, wrapped between words; the
                // schedule line runs on under both and keeps the row's whole width.
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    AmountRow {
                        amount: recordRow.amountText
                        amountColor: root.amountColor
                        amountFont.pixelSize: Theme.headline
                        amountFont.weight: Font.DemiBold
                        Text {
                            Layout.fillWidth: true
                            text: recordRow.title
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: Theme.headline
                            font.weight: Font.DemiBold
                            color: Theme.label
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Text {
                            text: recordRow.scheduleText
                            font.pixelSize: Theme.caption
                            color: Theme.secondaryLabel
                        }
                        Text {
                            text: root.viewModel.labels.separator
                            font.pixelSize: Theme.caption
                            color: Theme.secondaryLabel
                        }
                        Text {
                            Layout.fillWidth: true
                            Layout.maximumWidth: Math.ceil(implicitWidth)
                            text: recordRow.category
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.caption
                            color: Theme.secondaryLabel
                        }
                        Text {
                            visible: recordRow.reserving
                            text: root.viewModel.labels.separator
                            font.pixelSize: Theme.caption
                            color: Theme.secondaryLabel
                        }
                        Text {
                            visible: recordRow.reserving
                            text: root.viewModel.labels.reserving
                            font.pixelSize: Theme.caption
                            color: Theme.accent
                        }
                        Item { Layout.fillWidth: true }
                    }
                }
            }
        }
    }

    SheetHost {
        id: editorHost
        viewModel: root.viewModel.editor
        sheet: root.editorComponent
    }
}
