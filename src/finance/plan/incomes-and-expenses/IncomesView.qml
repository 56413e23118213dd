import QtQuick
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The incomes section of the plan tab: "В месяц" in green and one row per income; the host's
// "+" calls addNew(). Every text and action comes from IncomesViewModel.
Item {
    id: root

    /// The main store context, handed in by the plan tab.
    property QtObject modelContext
    /// The section's view-model, for tests.
    readonly property IncomesViewModel viewModel: vm

    /// Opens the new-income editor.
    function addNew() { vm.addNew() }

    IncomesViewModel {
        id: vm
        modelContext: root.modelContext
    }

    RecurringList {
        anchors.fill: parent
        viewModel: vm
        amountColor: Theme.appGreen
        editorComponent: Component {
            AddIncomeView {}
        }
    }
}
