import QtQuick
import Tarvelo.Finance.Plan

// The income and fixed-expense editors of a planned record, opened from outside the plan's
// own lists (the reserves, the calendar's day sheet): one sheet at a time, created with its
// view-model and destroyed before it.
Item {
    id: root

    /// The main store context.
    property QtObject modelContext
    /// The open editor sheet, or null.
    property Item editorView: null

    /// Opens the editor of the record: `kind` "income" or "expense"; false when it is gone.
    function open(kind, identity) {
        return opener.open(kind, identity)
    }

    anchors.fill: parent

    PlanEditorOpener {
        id: opener
        modelContext: root.modelContext
    }
    Component {
        id: incomeEditorComponent
        AddIncomeView {}
    }
    Component {
        id: expenseEditorComponent
        AddExpenseView {}
    }
    Connections {
        target: opener
        function onEditorChanged() {
            if (root.editorView) {
                root.editorView.destroy()
                root.editorView = null
            }
            if (opener.incomeEditor)
                root.editorView = incomeEditorComponent.createObject(root, { viewModel: opener.incomeEditor })
            else if (opener.expenseEditor)
                root.editorView = expenseEditorComponent.createObject(root, { viewModel: opener.expenseEditor })
        }
    }
}
