import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Contexts.Work

// "Смена": one job's mark of one day. Every text, choice and action comes from the sheet's
// view-model; it writes nothing itself and asks to close after saving, clearing or "Отмена".
Item {
    id: root

    required property WorkShiftDaySheetModel viewModel
    readonly property workShiftDaySheetLabels labels: viewModel.labels

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "workShiftDaySheet"
        title: root.labels.title
        hasChanges: root.viewModel.hasChanges
        confirmText: root.labels.save
        onConfirmed: root.viewModel.save()
        onCancelled: root.viewModel.cancel()
        Component.onCompleted: open()

        SheetForm {
            FormSection {
                Layout.fillWidth: true
                Text {
                    objectName: "shiftDayDate"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: root.viewModel.planText.length > 0 ? 0 : 8
                    text: root.viewModel.dateText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.body
                    color: Theme.secondaryLabel
                }
                Text {
                    objectName: "shiftDayPlan"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    visible: root.viewModel.planText.length > 0
                    text: root.viewModel.planText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption
                    color: Theme.secondaryLabel
                }
            }

            FormSection {
                Layout.fillWidth: true
                visible: root.viewModel.showsJobs
                header: root.labels.jobSection
                MenuPicker {
                    objectName: "shiftDayJob"
                    Layout.fillWidth: true
                    label: root.labels.jobPicker
                    model: root.viewModel.jobNames
                    currentIndex: root.viewModel.jobIndex
                    onActivated: (index) => root.viewModel.selectJob(index)
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: root.labels.kindSection
                Repeater {
                    model: root.viewModel.kindTitles
                    delegate: Item {
                        id: kindRow
                        required property int index
                        required property string modelData
                        objectName: "shiftKind-" + modelData
                        Layout.fillWidth: true
                        implicitHeight: 44
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData
                        Text {
                            anchors.left: parent.left
                            anchors.right: check.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: kindRow.modelData
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.body
                            color: Theme.label
                        }
                        SymbolIcon {
                            id: check
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: kindRow.index === root.viewModel.kindIndex
                            name: "checkmark"
                            color: Theme.accent
                        }
                        TapHandler { onTapped: root.viewModel.selectKind(kindRow.index) }
                    }
                }
            }

            FormSection {
                Layout.fillWidth: true
                visible: root.viewModel.showsTime
                header: root.labels.timeSection
                TimeField {
                    objectName: "shiftStart"
                    Layout.fillWidth: true
                    label: root.labels.start
                    hour: root.viewModel.startHour
                    minute: root.viewModel.startMinute
                    onPicked: (hour, minute) => root.viewModel.setStart(hour, minute)
                }
                TimeField {
                    objectName: "shiftEnd"
                    Layout.fillWidth: true
                    label: root.labels.end
                    hour: root.viewModel.endHour
                    minute: root.viewModel.endMinute
                    onPicked: (hour, minute) => root.viewModel.setEnd(hour, minute)
                }
            }

            FormSection {
                Layout.fillWidth: true
                visible: root.viewModel.showsCover
                header: root.labels.coverSection
                FormTextField {
                    objectName: "shiftCoverFor"
                    Layout.fillWidth: true
                    placeholderText: root.labels.coverPlaceholder
                    text: root.viewModel.coverFor
                    shownInPart: root.viewModel.coverForShownInPart
                    onTextEdited: root.viewModel.setCoverFor(text)
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: root.labels.noteSection
                FormTextArea {
                    objectName: "shiftNote"
                    Layout.fillWidth: true
                    placeholderText: root.labels.notePlaceholder
                    text: root.viewModel.note
                    shownInPart: root.viewModel.noteShownInPart
                    onEdited: root.viewModel.setNote(text)
                }
            }

            ActionButton {
                objectName: "shiftClear"
                Layout.fillWidth: true
                visible: root.viewModel.showsClear
                kind: ActionButton.Bordered
                destructive: true
                text: root.labels.clear
                onClicked: root.viewModel.clear()
            }
        }
    }
}
