import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The sheet of the income and fixed-expense editors: title, amount, category, recurrence with
// the day menu or the date, "Активен", "В среднем", the owner's extra sections, and the
// delete button behind a confirmation. The sheet opens when created; its owner destroys it
// when the view-model asks to close.
Item {
    id: root

    required property RecurringEditorViewModel viewModel
    readonly property recurringEditorLabels labels: viewModel.labels
    /// The sheet's object name, for tests.
    property string sheetName
    /// Sections shown below "В среднем".
    default property alias extraSections: extra.data

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: root.sheetName
        title: root.viewModel.navigationTitle
        confirmText: root.labels.save
        confirmEnabled: root.viewModel.canSave
        hasChanges: root.viewModel.hasChanges
        onConfirmed: root.viewModel.save()
        onCancelled: root.viewModel.cancel()
        Component.onCompleted: open()

        SheetForm {
            id: form
            objectName: "recurringForm"

            RecordGoneNotice {
                Layout.fillWidth: true
                text: root.viewModel.goneText
                keepText: root.viewModel.keepAsNewText
                onKeep: root.viewModel.saveAsNew()
            }
            FormSection {
                Layout.fillWidth: true
                header: root.labels.mainSection
                FormTextField {
                    objectName: "titleField"
                    Layout.fillWidth: true
                    label: root.labels.name
                    placeholderText: root.labels.namePrompt
                    text: root.viewModel.title
                    shownInPart: root.viewModel.titleShownInPart
                    onTextEdited: root.viewModel.title = text
                }
                MoneyTextField {
                    objectName: "amountField"
                    Layout.fillWidth: true
                    title: root.labels.amount
                    prompt: root.labels.amountPrompt
                    text: root.viewModel.amountText
                    onEdited: (text) => root.viewModel.amountText = text
                }
                CategoryPickerSection {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 4
                    kind: root.viewModel.categoryKind
                    presets: root.viewModel.categoryPresets
                    selection: root.viewModel.category
                    onSelectionEdited: (text) => root.viewModel.category = text
                }
                MenuPicker {
                    objectName: "recurrencePicker"
                    Layout.fillWidth: true
                    label: root.labels.recurrence
                    model: root.viewModel.recurrenceLabels
                    currentIndex: root.viewModel.recurrenceIndex
                    onActivated: (index) => root.viewModel.recurrenceIndex = index
                }
                FormListMenu {
                    objectName: "dayMenu"
                    Layout.fillWidth: true
                    visible: root.viewModel.showsDayMenu
                    title: root.labels.dayOfMonth
                    from: 1
                    to: 31
                    unit: root.labels.dayUnit
                    value: root.viewModel.day
                    onActivated: (value) => root.viewModel.day = value
                }
                DateField {
                    objectName: "anchorDateField"
                    Layout.fillWidth: true
                    visible: !root.viewModel.showsDayMenu
                    title: root.viewModel.dateLabel
                    isoDate: root.viewModel.anchorIsoDate
                    onPicked: (iso) => root.viewModel.anchorIsoDate = iso
                }
                FormSwitch {
                    objectName: "activeSwitch"
                    Layout.fillWidth: true
                    text: root.labels.active
                    checked: root.viewModel.isActive
                    onToggled: root.viewModel.isActive = checked
                }
            }

            FormSection {
                Layout.fillWidth: true
                visible: root.viewModel.showsAverage
                header: root.labels.averageSection
                FormRow {
                    label: root.labels.perMonth
                    value: root.viewModel.monthlyAverageText
                }
                FormRow {
                    label: root.labels.perYear
                    value: root.viewModel.yearlyAverageText
                }
            }

            ColumnLayout {
                id: extra
                Layout.fillWidth: true
                spacing: 20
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
        objectName: "confirmDelete"
        title: root.labels.deleteQuestion
        destructiveText: UiTexts.remove
        onConfirmed: root.viewModel.deleteRecord()
    }
}
