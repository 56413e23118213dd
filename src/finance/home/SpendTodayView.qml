import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Finance.Home

// The quick spending editor sheet. Every text, choice and action comes from its view-model;
// the sheet opens when created and its owner destroys it when the view-model asks to close.
Item {
    id: root

    required property SpendTodayViewModel viewModel
    readonly property spendTodayLabels labels: viewModel.labels

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "spendSheet"
        title: root.viewModel.navigationTitle
        confirmText: root.viewModel.confirmText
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
                header: root.labels.spendSection
                FormTextField {
                    objectName: "titleField"
                    Layout.fillWidth: true
                    label: root.labels.titleLabel
                    placeholderText: root.labels.titlePrompt
                    text: root.viewModel.title
                    shownInPart: root.viewModel.titleShownInPart
                    onTextEdited: root.viewModel.title = text
                }
                MoneyTextField {
                    objectName: "amountField"
                    Layout.fillWidth: true
                    title: root.labels.amountLabel
                    prompt: root.labels.amountPrompt
                    text: root.viewModel.amountText
                    onEdited: (text) => root.viewModel.amountText = text
                }
                CategoryPickerSection {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 4
                    visible: !root.viewModel.isTied
                    kind: root.viewModel.categoryKind
                    presets: root.viewModel.presets
                    selection: root.viewModel.category
                    onSelectionEdited: (text) => root.viewModel.category = text
                }
                FormRow {
                    objectName: "bookingCategory"
                    visible: root.viewModel.isTied
                    label: root.labels.categoryLabel
                    value: root.viewModel.category
                }
            }

            FormSection {
                Layout.fillWidth: true
                visible: root.viewModel.tieText.length > 0
                Text {
                    objectName: "tieText"
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    Layout.bottomMargin: root.viewModel.maximumText.length > 0 ? 4 : 10
                    text: root.viewModel.tieText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.footnote
                    color: Theme.secondaryLabel
                }
                Text {
                    objectName: "maximumText"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 10
                    visible: root.viewModel.maximumText.length > 0
                    text: root.viewModel.maximumText
                    font.pixelSize: Theme.caption
                    color: root.viewModel.beyondMaximum ? Theme.appRed : Theme.secondaryLabel
                }
            }

            FormSection {
                Layout.fillWidth: true
                visible: !root.viewModel.isTied
                header: root.labels.planSection
                SegmentedControl {
                    objectName: "planChoice"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 4
                    Accessible.name: root.labels.planLabel
                    model: root.viewModel.planChoices
                    currentIndex: root.viewModel.isPlanned ? 0 : 1
                    onActivated: (index) => root.viewModel.isPlanned = index === 0
                }
                MenuPicker {
                    objectName: "budgetPicker"
                    Layout.fillWidth: true
                    visible: root.viewModel.showsBudgetPicker
                    label: root.labels.budgetLabel
                    model: root.viewModel.budgetOptions
                    textRole: "label"
                    valueRole: "key"
                    displayText: root.viewModel.chosenBudgetName
                    detail: root.viewModel.chosenBudgetDetail
                    currentIndex: root.viewModel.chosenBudgetIndex
                    onActivated: (index) => root.viewModel.chooseBudget(index)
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
                header: root.labels.previewSection
                FormRow {
                    label: root.labels.previewRemaining
                    value: root.viewModel.previewRemainingText
                    valueColor: root.viewModel.previewOverdrawn ? Theme.appRed : Theme.label
                }
                FormRow {
                    label: root.labels.previewDays
                    value: root.viewModel.previewDaysText
                    valueColor: Theme.label
                }
                FormRow {
                    label: root.labels.previewDaily
                    value: root.viewModel.previewDailyText
                    valueColor: Theme.accent
                }
            }

            FormSection {
                Layout.fillWidth: true
                visible: root.viewModel.isEditing
                ActionButton {
                    objectName: "deleteButton"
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
        onConfirmed: root.viewModel.deleteRecord()
    }
}
