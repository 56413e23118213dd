import QtQuick
import Tarvelo.Finance.Plan

// The income editor sheet ("Новый доход" / "Изменить доход"), opened by the incomes list and
// the calendar's day sheet with its view-model.
Item {
    id: root

    required property AddIncomeViewModel viewModel

    anchors.fill: parent

    RecurringEditorSheet {
        viewModel: root.viewModel
        sheetName: "incomeSheet"
    }
}
