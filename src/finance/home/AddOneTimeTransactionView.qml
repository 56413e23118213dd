import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Finance.Home

// The one-time transaction editor sheet. Every text, choice and action comes from its
// view-model; the sheet opens when created and its owner destroys it when the view-model
// asks to close.
Item {
    id: root

    required property AddOneTimeTransactionViewModel viewModel

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "oneTimeSheet"
        title: root.viewModel.navigationTitle
        confirmText: root.viewModel.confirmText
        confirmEnabled: root.viewModel.canSave
        hasChanges: root.viewModel.hasChanges
        onConfirmed: root.viewModel.save()
        onCancelled: root.viewModel.cancel()
        Component.onCompleted: open()

        SheetForm {
            id: form
            objectName: "oneTimeForm"

            RecordGoneNotice {
                Layout.fillWidth: true
                text: root.viewModel.goneText
                keepText: root.viewModel.keepAsNewText
                onKeep: root.viewModel.saveAsNew()
            }
            FormSection {
                Layout.fillWidth: true
                header: root.viewModel.typeSection
                SegmentedControl {
                    objectName: "typeChoice"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 4
                    model: root.viewModel.typeChoices
                    currentIndex: root.viewModel.isIncome ? 1 : 0
                    onActivated: (index) => root.viewModel.isIncome = index === 1
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: root.viewModel.detailsSection
                FormTextField {
                    objectName: "titleField"
                    Layout.fillWidth: true
                    label: root.viewModel.titleLabel
                    placeholderText: root.viewModel.titlePrompt
                    text: root.viewModel.title
                    shownInPart: root.viewModel.titleShownInPart
                    onTextEdited: root.viewModel.title = text
                }
                MoneyTextField {
                    objectName: "amountField"
                    Layout.fillWidth: true
                    title: root.viewModel.amountLabel
                    prompt: root.viewModel.amountPrompt
                    text: root.viewModel.amountText
                    onEdited: (text) => root.viewModel.amountText = text
                }
                DateField {
                    objectName: "dateField"
                    Layout.fillWidth: true
                    title: root.viewModel.dateLabel
                    isoDate: root.viewModel.isoDate
                    onPicked: (iso) => root.viewModel.isoDate = iso
                }
                CategoryPickerSection {
                    Layout.fillWidth: true
                    kind: root.viewModel.categoryKind
                    presets: root.viewModel.presets
                    selection: root.viewModel.category
                    onSelectionEdited: (text) => root.viewModel.category = text
                }
                FormTextField {
                    objectName: "noteField"
                    Layout.fillWidth: true
                    label: root.viewModel.noteLabel
                    placeholderText: root.viewModel.noteLabel
                    text: root.viewModel.note
                    shownInPart: root.viewModel.noteShownInPart
                    onTextEdited: root.viewModel.note = text
                }
            }

            FormSection {
                Layout.fillWidth: true
                visible: root.viewModel.showsPlanSection
                header: root.viewModel.planSection
                SegmentedControl {
                    objectName: "planChoice"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 4
                    Accessible.name: root.viewModel.planLabel
                    model: root.viewModel.planChoices
                    currentIndex: root.viewModel.isPlanned ? 0 : 1
                    onActivated: (index) => root.viewModel.isPlanned = index === 0
                }
                MenuPicker {
                    id: budgetPicker
                    objectName: "budgetPicker"
                    Layout.fillWidth: true
                    visible: root.viewModel.showsBudgetPicker
                    label: root.viewModel.budgetLabel
                    model: root.viewModel.budgetOptions
                    textRole: "label"
                    valueRole: "key"
                    displayText: root.viewModel.chosenBudgetName
                    detail: root.viewModel.chosenBudgetDetail
                    currentIndex: root.viewModel.chosenBudgetKey.length > 0
                                  ? root.viewModel.budgetOptions.indexOfKey(root.viewModel.chosenBudgetKey) : -1
                    onActivated: (index) => root.viewModel.chooseBudget(budgetPicker.valueAt(index))
                }
                Text {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 8
                    visible: root.viewModel.hintText.length > 0
                    text: root.viewModel.hintText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.caption
                    color: Theme.secondaryLabel
                }
            }

            FormSection {
                Layout.fillWidth: true
                visible: root.viewModel.showsPreview
                header: root.viewModel.previewSection
                FormRow {
                    objectName: "previewRemaining"
                    label: root.viewModel.previewLabel
                    value: root.viewModel.previewRemainingText
                    valueColor: root.viewModel.previewOverdrawn ? Theme.appRed : Theme.label
                }
            }

            FormSection {
                Layout.fillWidth: true
                visible: root.viewModel.isEditing
                ActionButton {
                    objectName: "deleteButton"
                    Layout.fillWidth: true
                    text: root.viewModel.deleteButtonText
                    destructive: true
                    onClicked: confirmDelete.open()
                }
            }
        }
    }

    ConfirmDialog {
        id: confirmDelete
        objectName: "confirmDelete"
        title: root.viewModel.deleteQuestion
        destructiveText: UiTexts.remove
        onConfirmed: root.viewModel.deleteTransaction()
    }
}
