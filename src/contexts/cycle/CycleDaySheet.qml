import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Contexts.Cycle

// "Цикл": everything the cycle context records for one day. Every change goes at once to the
// screen through the sheet's view-model; "Готово" only closes.
Item {
    id: root

    required property CycleDaySheetModel viewModel

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "cycleDaySheet"
        title: root.viewModel.labels.title
        hasChanges: root.viewModel.hasChanges
        cancelText: root.viewModel.labels.done
        onCancelled: root.viewModel.close()
        Component.onCompleted: open()

        SheetForm {
            spacing: 16

            Text {
                objectName: "cycleDayDate"
                Layout.fillWidth: true
                text: root.viewModel.dateText
                textFormat: Text.PlainText
                font.pixelSize: Theme.body
                color: Theme.secondaryLabel
            }

            FormSection {
                Layout.fillWidth: true
                header: root.viewModel.labels.periodSection
                FormSwitch {
                    objectName: "bleedingSwitch"
                    Layout.fillWidth: true
                    text: root.viewModel.labels.bleedingSwitch
                    checked: root.viewModel.bleeding
                    onToggled: root.viewModel.setBleeding(checked)
                }
                ActionButton {
                    objectName: "startCycleHere"
                    Layout.fillWidth: true
                    text: root.viewModel.labels.startHere
                    onClicked: root.viewModel.startCycleHere()
                }
                ActionButton {
                    objectName: "clearStart"
                    Layout.fillWidth: true
                    visible: root.viewModel.periodStart
                    destructive: true
                    text: root.viewModel.labels.clearStart
                    onClicked: root.viewModel.clearStart()
                }
                Text {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    text: root.viewModel.labels.startFootnote
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.caption2
                    color: Theme.secondaryLabel
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: root.viewModel.labels.ovulationSection
                FormSwitch {
                    objectName: "ovulationSwitch"
                    Layout.fillWidth: true
                    text: root.viewModel.labels.ovulationSwitch
                    checked: root.viewModel.ovulation
                    onToggled: root.viewModel.setOvulation(checked)
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: root.viewModel.labels.symptomsSection
                visible: true
                Repeater {
                    model: root.viewModel.symptoms
                    delegate: FormSwitch {
                        id: symptom
                        required property string key
                        required property bool selected
                        required text
                        objectName: "symptom-" + text
                        Layout.fillWidth: true
                        checked: selected
                        onToggled: root.viewModel.toggleSymptom(key, checked)
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                FormSectionHeader { text: root.viewModel.labels.dischargeSection }
                FlowChipGrid {
                    objectName: "dayDischargeChips"
                    Layout.fillWidth: true
                    chips: root.viewModel.discharge
                    accent: root.viewModel.accent
                    onToggled: (option, on) => root.viewModel.toggleDischarge(option, on)
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: root.viewModel.labels.notesSection
                ListStart {
                    objectName: "cycleNotes"
                    model: root.viewModel.notes
                    title: root.viewModel.labels.notesSection
                    delegate: RowLayout {
                        id: noteRow
                        required property string key
                        required property string text
                        objectName: "cycleNote-" + text
                        width: parent ? parent.width : 0
                        Layout.minimumHeight: 44
                        spacing: 8
                        Text {
                            Layout.fillWidth: true
                            text: noteRow.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.body
                            color: Theme.label
                        }
                        ActionButton {
                            objectName: "deleteCycleNote-" + noteRow.text
                            kind: ActionButton.Plain
                            destructive: true
                            symbol: "trash"
                            text: ""
                            Accessible.name: root.viewModel.labels.deleteNote
                            onClicked: root.viewModel.deleteNote(noteRow.key)
                        }
                    }
                }
                FormTextArea {
                    objectName: "cycleNoteField"
                    Layout.fillWidth: true
                    placeholderText: root.viewModel.labels.notePlaceholder
                    text: root.viewModel.noteText
                    onEdited: root.viewModel.noteText = text
                }
                ActionButton {
                    objectName: "addCycleNote"
                    Layout.fillWidth: true
                    enabled: root.viewModel.canAddNote
                    text: root.viewModel.labels.addNote
                    onClicked: root.viewModel.addNote()
                }
            }
        }
    }
}
