import QtQuick
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The income and fixed-expense editors of a planned record, opened from outside the plan's
// own lists (the reserves, the calendar's day sheet): one sheet at a time, created with its
// view-model and destroyed before it.
Item {
    id: root

    /// The main store context.
    property QtObject modelContext
    /// The open editor sheet, or null.
    readonly property Item editorView: incomeHost.view ?? expenseHost.view

    /// Opens the editor of the record: `kind` "income" or "expense"; false when it is gone.
    function open(kind, identity) {
        return opener.open(kind, identity)
    }

    anchors.fill: parent

    PlanEditorOpener {
        id: opener
        modelContext: root.modelContext
    }
    SheetHost {
        id: incomeHost
        viewModel: opener.incomeEditor
        sheet: Component { AddIncomeView {} }
    }
    SheetHost {
        id: expenseHost
        viewModel: opener.expenseEditor
        sheet: Component { AddExpenseView {} }
    }
}
