import QtQuick
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The fixed-expenses section of the plan tab: "В месяц" in red and one row per expense; the host's
// "+" calls addNew(). Every text and action comes from ExpensesViewModel.
Item {
    id: root

    /// The main store context, handed in by the plan tab.
    property QtObject modelContext
    /// The section's view-model, for tests.
    readonly property ExpensesViewModel viewModel: vm

    /// Opens the new-expense editor.
    function addNew() { vm.addNew() }

    ExpensesViewModel {
        id: vm
        modelContext: root.modelContext
    }

    RecurringList {
        anchors.fill: parent
        viewModel: vm
        amountColor: Theme.appRed
        editorComponent: Component {
            AddExpenseView {}
        }
    }
}
