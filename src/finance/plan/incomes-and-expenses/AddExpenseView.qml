import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The fixed-expense editor sheet ("Новый расход" / "Изменить расход") with its "Накопление"
// section; opened with its view-model by the expenses list, the reserves list and the
// calendar's day sheet.
Item {
    id: root

    required property AddExpenseViewModel viewModel

    anchors.fill: parent

    RecurringEditorSheet {
        viewModel: root.viewModel
        sheetName: "expenseSheet"

        FormSection {
            Layout.fillWidth: true
            visible: root.viewModel.showsReserve
            header: root.viewModel.labels.reserveSection
            FormSwitch {
                objectName: "reserveSwitch"
                Layout.fillWidth: true
                text: root.viewModel.labels.reserveSwitch
                checked: root.viewModel.monthlyReserveEnabled
                onToggled: root.viewModel.monthlyReserveEnabled = checked
            }
            MoneyTextField {
                objectName: "reserveField"
                Layout.fillWidth: true
                visible: root.viewModel.monthlyReserveEnabled
                title: root.viewModel.labels.reserveAmount
                prompt: root.viewModel.labels.reservePrompt
                text: root.viewModel.monthlyReserveText
                onEdited: (text) => root.viewModel.monthlyReserveText = text
            }
            Text {
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                visible: root.viewModel.monthlyReserveEnabled
                text: root.viewModel.reserveNote
                wrapMode: Text.Wrap
                font.pixelSize: Theme.caption
                color: Theme.secondaryLabel
            }
        }
    }
}
