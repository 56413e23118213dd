import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The reserves section of the plan tab: the expenses being saved for, each with this month's
// one-tap contribution, "Изменить" and "Другая сумма". It has no new-item editor: expenses
// enter it through their editor's reserve switch. Every text and action comes from
// ReservesViewModel.
Item {
    id: root

    /// The main store context, handed in by the plan tab.
    property QtObject modelContext
    /// The section's view-model, for tests.
    readonly property ReservesViewModel viewModel: vm

    ReservesViewModel {
        id: vm
        modelContext: root.modelContext
        onEditExpenseRequested: (identity) => expenseEditors.open("expense", identity)
    }

    EmptyState {
        objectName: "reservesEmpty"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: Theme.padding
        visible: vm.isEmpty
        symbol: vm.labels.emptySymbol
        title: vm.labels.emptyTitle
        description: vm.labels.emptyDescription
    }

    ListView {
        id: list
        objectName: "reservesList"
        anchors.fill: parent
        visible: !vm.isEmpty
        clip: true
        spacing: 12
        topMargin: 4
        bottomMargin: 16
        model: vm.reserves
        delegate: MonthToggleRow {
            x: 16
            width: list.width - 32
            editText: vm.labels.edit
            customText: vm.labels.custom
            onToggleClicked: vm.toggle(key)
            onEditClicked: vm.editExpense(key)
            onCustomClicked: vm.openCustomAmount(key)
        }
    }

    /// The open expense editor sheet ("Изменить" or a row tap), for tests.
    property alias expenseEditorView: expenseEditors.editorView

    PlanEditorSheets {
        id: expenseEditors
        modelContext: root.modelContext
    }
    SheetHost {
        viewModel: vm.customAmount
        sheet: Component { CustomMonthAmountSheet {} }
    }
}
