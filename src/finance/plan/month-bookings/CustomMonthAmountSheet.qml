import QtQuick
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The "Отложить" / "Платёж" sheet: another amount for this month. Every text and action
// comes from its view-model; the sheet opens when created and its owner destroys it when the
// view-model asks to close.
Item {
    id: root

    required property CustomMonthAmountViewModel viewModel

    anchors.fill: parent

    Sheet {
        id: sheet
        // Over the whole window, not only the plan section it was opened from.
        parent: root.Window.contentItem
        objectName: "customAmountSheet"
        title: root.viewModel.navigationTitle
        confirmText: root.viewModel.confirmText
        confirmEnabled: root.viewModel.canSubmit
        hasChanges: root.viewModel.hasChanges
        onConfirmed: root.viewModel.submit()
        onCancelled: root.viewModel.cancel()
        Component.onCompleted: open()

        SheetForm {
            id: form

            RecordGoneNotice {
                Layout.fillWidth: true
                text: root.viewModel.goneText
            }
            FormSection {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: root.viewModel.subjectTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.body
                    color: Theme.label
                }
                MoneyTextField {
                    objectName: "customAmountField"
                    Layout.fillWidth: true
                    title: root.viewModel.fieldTitle
                    prompt: root.viewModel.prompt
                    text: root.viewModel.amountText
                    onEdited: (text) => root.viewModel.amountText = text
                }
                Text {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    text: root.viewModel.maximumText
                    font.pixelSize: Theme.caption
                    color: Theme.secondaryLabel
                }
            }
        }
    }
}
