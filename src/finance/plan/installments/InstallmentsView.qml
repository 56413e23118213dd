import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The installments section of the plan tab: every plan by end date with this month's one-tap
// payment, "Изменить", "Внести другую сумму" and swipe delete; the host's "+" opens the
// new-plan editor. Every text and action comes from InstallmentsViewModel.
Item {
    id: root

    /// The main store context, handed in by the plan tab.
    property QtObject modelContext
    /// The section's view-model, for tests.
    readonly property InstallmentsViewModel viewModel: vm

    /// Opens the editor for a new plan (the plan tab's "+").
    function addNew() {
        vm.newPlan()
    }

    InstallmentsViewModel {
        id: vm
        modelContext: root.modelContext
    }

    EmptyState {
        objectName: "installmentsEmpty"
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
        objectName: "installmentsList"
        anchors.fill: parent
        visible: !vm.isEmpty
        clip: true
        spacing: 12
        topMargin: 4
        bottomMargin: 16
        model: vm.plans
        delegate: MonthToggleRow {
            x: 16
            width: list.width - 32
            deletable: true
            deleteText: vm.labels.remove
            editText: vm.labels.edit
            customText: vm.labels.custom
            onToggleClicked: vm.toggle(key)
            onEditClicked: vm.editPlan(key)
            onCustomClicked: vm.openCustomAmount(key)
            onDeleteRequested: vm.deletePlan(key)
        }
    }

    SheetHost {
        viewModel: vm.editor
        sheet: Component { AddInstallmentView {} }
    }
    SheetHost {
        viewModel: vm.customAmount
        sheet: Component { CustomMonthAmountSheet {} }
    }
}
