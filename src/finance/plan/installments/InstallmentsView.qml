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

    // One sheet of each kind at a time, created with its view-model and destroyed before it.
    property Item editorView: null
    property Item customView: null

    Component {
        id: editorComponent
        AddInstallmentView {}
    }
    Component {
        id: customComponent
        CustomMonthAmountSheet {}
    }

    Connections {
        target: vm
        function onEditorChanged() {
            if (root.editorView) {
                root.editorView.destroy()
                root.editorView = null
            }
            if (vm.editor)
                root.editorView = editorComponent.createObject(root, { viewModel: vm.editor })
        }
        function onCustomAmountChanged() {
            if (root.customView) {
                root.customView.destroy()
                root.customView = null
            }
            if (vm.customAmount)
                root.customView = customComponent.createObject(root, { viewModel: vm.customAmount })
        }
    }
}
