import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Работа": the job editor. Everything it shows and does comes from its view-model.
Item {
    id: root

    required property WorkJobEditorModel viewModel
    readonly property workJobEditorLabels labels: viewModel.labels

    anchors.fill: parent

    Sheet {
        objectName: "workJobSheet"
        title: root.labels.title
        hasChanges: root.viewModel.hasChanges
        confirmText: root.labels.save
        confirmEnabled: root.viewModel.canSave
        onConfirmed: root.viewModel.save()
        onCancelled: root.viewModel.cancel()
        Component.onCompleted: open()

        SheetForm {
            FormSection {
                Layout.fillWidth: true
                FormTextField {
                    objectName: "jobName"
                    Layout.fillWidth: true
                    placeholderText: root.labels.namePrompt
                    text: root.viewModel.name
                    shownInPart: root.viewModel.nameShownInPart
                    onTextEdited: root.viewModel.name = text
                }
                ColorSwatchPicker {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    options: root.viewModel.swatches
                    hex: root.viewModel.colorHex
                    onPicked: (hex) => root.viewModel.colorHex = hex
                }
            }
            FormSection {
                Layout.fillWidth: true
                header: root.labels.timesHeader
                TimeField {
                    objectName: "jobStart"
                    Layout.fillWidth: true
                    label: root.labels.start
                    hour: root.viewModel.startHour
                    minute: root.viewModel.startMinute
                    onPicked: (hour, minute) => root.viewModel.setStart(hour, minute)
                }
                TimeField {
                    objectName: "jobEnd"
                    Layout.fillWidth: true
                    label: root.labels.end
                    hour: root.viewModel.endHour
                    minute: root.viewModel.endMinute
                    onPicked: (hour, minute) => root.viewModel.setEnd(hour, minute)
                }
            }
            FormSection {
                Layout.fillWidth: true
                header: root.labels.payHeader
                MenuPicker {
                    objectName: "payModePicker"
                    Layout.fillWidth: true
                    label: root.labels.payMode
                    model: root.viewModel.payModeOptions
                    currentIndex: root.viewModel.payModeIndex
                    onActivated: (index) => root.viewModel.choosePayMode(index)
                }
                MoneyTextField {
                    objectName: "jobRate"
                    Layout.fillWidth: true
                    title: root.viewModel.rateUnit
                    prompt: "0"
                    text: root.viewModel.rateText
                    onEdited: (text) => root.viewModel.editRate(text)
                }
                MenuPicker {
                    objectName: "paydayPicker"
                    Layout.fillWidth: true
                    label: root.labels.payday
                    model: root.viewModel.paydayOptions
                    currentIndex: root.viewModel.paydayIndex
                    onActivated: (index) => root.viewModel.choosePayday(index)
                }
                FormStepper {
                    objectName: "paydayStepper"
                    Layout.fillWidth: true
                    label: root.viewModel.paydayText
                    showsValue: false
                    value: root.viewModel.paydayValue
                    from: 1
                    to: 31
                    onValueModified: (value) => root.viewModel.setPaydayValue(value)
                }
                FormSwitch {
                    objectName: "syncToFinance"
                    Layout.fillWidth: true
                    text: root.labels.syncToFinance
                    checked: root.viewModel.syncPayToFinance
                    onToggled: root.viewModel.syncPayToFinance = checked
                }
                FormTextField {
                    objectName: "incomeTitle"
                    Layout.fillWidth: true
                    visible: root.viewModel.syncPayToFinance
                    placeholderText: root.labels.incomeTitlePrompt
                    text: root.viewModel.financeIncomeTitle
                    shownInPart: root.viewModel.financeIncomeTitleShownInPart
                    onTextEdited: root.viewModel.financeIncomeTitle = text
                }
            }
            FormSection {
                Layout.fillWidth: true
                header: root.labels.scheduleHeader
                footer: root.labels.scheduleFooter
                DateField {
                    objectName: "applyFrom"
                    Layout.fillWidth: true
                    title: root.labels.applyFrom
                    isoDate: root.viewModel.applyFromIso
                    onPicked: (iso) => root.viewModel.chooseApplyFrom(iso)
                }
                FormTextField {
                    objectName: "patternText"
                    Layout.fillWidth: true
                    placeholderText: root.labels.patternPrompt
                    text: root.viewModel.patternText
                    onTextEdited: root.viewModel.patternText = text
                }
                Text {
                    objectName: "currentPattern"
                    Layout.fillWidth: true
                    text: root.viewModel.currentText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption
                    color: Theme.secondaryLabel
                }
                SettingsActionRow {
                    objectName: "applyPattern"
                    text: root.labels.apply
                    onClicked: root.viewModel.applyPattern()
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    spacing: 8
                    Repeater {
                        model: root.viewModel.presets
                        delegate: ActionButton {
                            required property string modelData
                            objectName: "preset-" + modelData
                            kind: ActionButton.Bordered
                            font.pixelSize: Theme.caption
                            text: modelData
                            onClicked: root.viewModel.applyPreset(modelData)
                        }
                    }
                }
            }
            FormSection {
                Layout.fillWidth: true
                visible: root.viewModel.versions.length > 0
                header: root.labels.versionsHeader
                Repeater {
                    model: root.viewModel.versions
                    delegate: Text {
                        required property string modelData
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        Layout.bottomMargin: 6
                        text: modelData
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.caption
                        color: Theme.label
                    }
                }
            }
        }
    }
}
