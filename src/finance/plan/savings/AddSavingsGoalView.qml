import QtQuick
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The "Новая цель" sheet. Every text, choice and action comes from its view-model; the sheet
// opens when created and its owner destroys it when the view-model asks to close.
Item {
    id: root

    required property AddSavingsGoalViewModel viewModel
    readonly property addSavingsGoalLabels labels: viewModel.labels

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "goalSheet"
        title: root.labels.navigationTitle
        confirmText: root.labels.save
        confirmEnabled: root.viewModel.canSave
        hasChanges: root.viewModel.hasChanges
        onConfirmed: root.viewModel.save()
        onCancelled: root.viewModel.cancel()
        Component.onCompleted: open()

        SheetForm {
            id: form

            FormSection {
                Layout.fillWidth: true
                header: root.labels.goalSection
                FormTextField {
                    objectName: "goalTitleField"
                    Layout.fillWidth: true
                    label: root.labels.name
                    placeholderText: root.labels.namePrompt
                    text: root.viewModel.title
                    onTextEdited: root.viewModel.title = text
                }
                MoneyTextField {
                    objectName: "targetField"
                    Layout.fillWidth: true
                    title: root.labels.target
                    prompt: root.labels.targetPrompt
                    text: root.viewModel.targetText
                    onEdited: (text) => root.viewModel.targetText = text
                }
                MoneyTextField {
                    objectName: "savedField"
                    Layout.fillWidth: true
                    title: root.labels.saved
                    prompt: root.labels.savedPrompt
                    text: root.viewModel.savedText
                    onEdited: (text) => root.viewModel.savedText = text
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: root.labels.howSection
                SegmentedControl {
                    objectName: "planModeControl"
                    Layout.fillWidth: true
                    Accessible.name: root.labels.mode
                    model: root.viewModel.planModes
                    currentIndex: root.viewModel.planMode
                    onActivated: (index) => root.viewModel.planMode = index
                }
                MoneyTextField {
                    objectName: "monthlyField"
                    Layout.fillWidth: true
                    visible: root.viewModel.planMode === 1
                    title: root.labels.monthly
                    prompt: root.labels.monthlyPrompt
                    text: root.viewModel.monthlyText
                    onEdited: (text) => root.viewModel.monthlyText = text
                }
                DateField {
                    objectName: "targetDateField"
                    Layout.fillWidth: true
                    visible: root.viewModel.planMode === 0
                    title: root.labels.date
                    isoDate: root.viewModel.targetDateIso
                    minimumIsoDate: root.viewModel.minimumDateIso
                    onPicked: (iso) => root.viewModel.targetDateIso = iso
                }
            }

            FormSection {
                objectName: "previewSection"
                Layout.fillWidth: true
                visible: root.viewModel.showsPreview
                header: root.labels.previewSection
                FormRow { Layout.fillWidth: true; label: root.labels.remaining; value: root.viewModel.previewRemainingText }
                FormRow {
                    Layout.fillWidth: true
                    label: root.labels.perMonth
                    value: root.viewModel.previewMonthlyText
                    valueColor: Theme.accent
                }
                FormRow { Layout.fillWidth: true; label: root.labels.term; value: root.viewModel.previewMonthsText }
                FormRow { Layout.fillWidth: true; label: root.labels.ready; value: root.viewModel.previewDateText }
            }
        }
    }
}
