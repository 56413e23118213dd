import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The budgets section of the plan tab: one card per budget with what it still allows per day,
// a tap opens its editor, a swipe deletes it; the tab's "+" opens the editor for a new one.
// Every text, condition and action comes from BudgetsViewModel.
Item {
    id: root

    /// The main store context, handed in by the plan tab.
    property QtObject modelContext
    /// The section's view-model, for the host and for tests.
    readonly property BudgetsViewModel viewModel: vm

    /// The plan tab's "+": opens the editor for a new budget.
    function addNew() {
        vm.newBudget()
    }

    BudgetsViewModel {
        id: vm
        modelContext: root.modelContext
    }

    EmptyState {
        objectName: "budgetsEmpty"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 32
        visible: vm.isEmpty
        symbol: "chart.pie"
        title: vm.labels.emptyTitle
        description: vm.labels.emptyDescription
    }

    ListView {
        id: list
        objectName: "budgetsList"
        anchors.fill: parent
        visible: !vm.isEmpty
        clip: true
        spacing: 12
        topMargin: 4
        bottomMargin: 16
        model: vm.budgets
        delegate: SwipeDeleteRow {
            id: budgetRow
            required property string key
            required property string title
            required property string category
            required property bool isCurrent
            required property string dailyLimitText
            required property bool dailyLimitIsZero
            required property string daysLeftText
            required property bool showsProgress
            required property real progress
            required property bool isOverspent
            required property string limitText
            required property string spentText
            required property string remainingText
            required property bool remainingIsZero
            objectName: "budget-" + title
            x: 16
            width: list.width - 32
            deleteText: vm.labels.remove
            onClicked: vm.editBudget(budgetRow.key)
            onDeleteRequested: vm.deleteBudget(budgetRow.key)

            // The card look as the row's own background, so taps and swipes reach the row.
            padding: Theme.padding
            background: Rectangle {
                color: Theme.cardBackground
                radius: 16
            }

            ColumnLayout {
                width: parent.width
                spacing: 8

                // The title and category beside what the budget allows a day (its days left
                // over it) while they fit, the title wrapped between words; else under them.
                AmountRow {
                    spacing: 8
                    caption: budgetRow.isCurrent ? budgetRow.daysLeftText : ""
                    amount: budgetRow.isCurrent ? budgetRow.dailyLimitText : vm.labels.finished
                    amountColor: !budgetRow.isCurrent ? Theme.secondaryLabel
                                 : budgetRow.dailyLimitIsZero ? Theme.appRed : Theme.accent
                    amountFont.pixelSize: budgetRow.isCurrent ? Theme.subheadline : Theme.caption
                    amountFont.weight: budgetRow.isCurrent ? Font.DemiBold : Font.Normal
                    captionFont.pixelSize: Theme.caption2
                    Text {
                        Layout.fillWidth: true
                        text: budgetRow.title
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.pixelSize: Theme.headline
                        font.weight: Font.DemiBold
                        color: Theme.label
                    }
                    Text {
                        Layout.fillWidth: true
                        text: budgetRow.category
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Theme.caption
                        color: Theme.secondaryLabel
                    }
                }

                TintedProgressBar {
                    Layout.fillWidth: true
                    visible: budgetRow.showsProgress
                    value: budgetRow.progress
                    tint: budgetRow.isOverspent ? Theme.appRed : Theme.accent
                }

                // The two amounts stand side by side while they fit; the second goes under the
                // first when they do not.
                GridLayout {
                    Layout.fillWidth: true
                    columns: width <= 0 || limitCaption.implicitWidth + columnSpacing + spentCaption.implicitWidth <= width ? 2 : 1
                    columnSpacing: 8
                    rowSpacing: 2
                    Text {
                        id: limitCaption
                        Layout.fillWidth: true
                        text: budgetRow.limitText
                        font.pixelSize: Theme.caption
                        color: Theme.secondaryLabel
                    }
                    Text {
                        id: spentCaption
                        text: budgetRow.spentText
                        font.pixelSize: Theme.caption
                        color: Theme.secondaryLabel
                    }
                }

                AmountRow {
                    amount: budgetRow.remainingText
                    amountColor: budgetRow.remainingIsZero ? Theme.appRed : Theme.label
                    amountFont.pixelSize: Theme.subheadline
                    amountFont.weight: Font.DemiBold
                    Text {
                        Layout.fillWidth: true
                        text: vm.labels.remaining
                        wrapMode: Text.WordWrap
                        font.pixelSize: Theme.subheadline
                        font.weight: Font.DemiBold
                        color: Theme.label
                    }
                }
            }
        }
    }

    SheetHost {
        viewModel: vm.editor
        sheet: Component { AddBudgetView {} }
    }
}
