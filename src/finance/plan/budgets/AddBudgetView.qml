import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The budget editor sheet. Every text, choice and action comes from its view-model; the sheet
// opens when created and its owner destroys it when the view-model asks to close.
Item {
    id: root

    required property AddBudgetViewModel viewModel
    readonly property addBudgetLabels labels: viewModel.labels

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "budgetSheet"
        title: root.viewModel.navigationTitle
        confirmText: root.labels.save
        confirmEnabled: root.viewModel.canSave
        hasChanges: root.viewModel.hasChanges
        onConfirmed: root.viewModel.save()
        onCancelled: root.viewModel.cancel()
        Component.onCompleted: open()

        SheetForm {
            id: form

            RecordGoneNotice {
                Layout.fillWidth: true
                text: root.viewModel.goneText
                keepText: root.viewModel.keepAsNewText
                onKeep: root.viewModel.saveAsNew()
            }
            FormSection {
                Layout.fillWidth: true
                header: root.labels.budgetSection
                FormTextField {
                    objectName: "budgetTitleField"
                    Layout.fillWidth: true
                    label: root.labels.name
                    placeholderText: root.labels.name
                    text: root.viewModel.title
                    shownInPart: root.viewModel.titleShownInPart
                    onTextEdited: root.viewModel.title = text
                }
                MoneyTextField {
                    objectName: "budgetAmountField"
                    Layout.fillWidth: true
                    title: root.labels.amount
                    prompt: root.labels.amountPrompt
                    text: root.viewModel.amountText
                    onEdited: (text) => root.viewModel.amountText = text
                }
                MoneyTextField {
                    objectName: "budgetSpentField"
                    Layout.fillWidth: true
                    visible: root.viewModel.isEditing
                    title: root.labels.spent
                    prompt: root.labels.spentPrompt
                    text: root.viewModel.spentText
                    onEdited: (text) => root.viewModel.spentText = text
                }
                CategoryPickerSection {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 4
                    kind: root.viewModel.categoryKind
                    presets: root.viewModel.presets
                    selection: root.viewModel.category
                    onSelectionEdited: (text) => root.viewModel.category = text
                }
                FormListMenu {
                    objectName: "durationMenu"
                    Layout.fillWidth: true
                    title: root.labels.duration
                    unit: root.labels.durationUnit
                    from: root.viewModel.minimumDuration
                    to: root.viewModel.maximumDuration
                    value: root.viewModel.durationDays
                    onActivated: (value) => root.viewModel.durationDays = value
                }
            }

            FormSection {
                objectName: "budgetPreview"
                Layout.fillWidth: true
                visible: root.viewModel.showsPreview
                header: root.labels.previewSection
                FormRow {
                    Layout.fillWidth: true
                    label: root.labels.perDay
                    value: root.viewModel.previewDailyText
                    valueColor: Theme.accent
                }
                FormRow {
                    Layout.fillWidth: true
                    label: root.labels.left
                    value: root.viewModel.previewLeftText
                }
            }

            FormSection {
                Layout.fillWidth: true
                visible: root.viewModel.isEditing
                ActionButton {
                    objectName: "deleteBudgetButton"
                    Layout.fillWidth: true
                    text: root.labels.deleteButton
                    destructive: true
                    onClicked: confirmDelete.open()
                }
            }
        }
    }

    ConfirmDialog {
        id: confirmDelete
        title: root.labels.deleteQuestion
        destructiveText: root.labels.deleteConfirm
        onConfirmed: root.viewModel.deleteBudget()
    }
}
