import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Contexts.Dates

// The important-date editor sheet: title, day and time, emoji, repeat rule with its interval,
// reminders; for an existing date also stop or restart and delete. Every text, choice and
// action comes from its view-model; the sheet opens when created and its owner destroys it
// when the view-model asks to close.
Item {
    id: root

    required property ImportantDateEditorModel viewModel

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "importantDateSheet"
        title: root.viewModel.navigationTitle
        confirmText: root.viewModel.confirmText
        confirmEnabled: root.viewModel.canSave
        hasChanges: root.viewModel.hasChanges
        onConfirmed: root.viewModel.save()
        onCancelled: root.viewModel.cancel()
        Component.onCompleted: open()

        SheetForm {
            id: form
            spacing: 8

            RecordGoneNotice {
                Layout.fillWidth: true
                text: root.viewModel.goneText
                keepText: root.viewModel.keepAsNewText
                onKeep: root.viewModel.saveAsNew()
            }
            CardModifier {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    FormTextField {
                        objectName: "titleField"
                        Layout.fillWidth: true
                        placeholderText: root.viewModel.labels.titlePrompt
                        text: root.viewModel.title
                        shownInPart: root.viewModel.titleShownInPart
                        onTextEdited: root.viewModel.title = text
                    }
                    DateField {
                        objectName: "dateField"
                        Layout.fillWidth: true
                        title: root.viewModel.labels.dateLabel
                        isoDate: root.viewModel.isoDate
                        onPicked: (iso) => root.viewModel.isoDate = iso
                    }
                    // The time of "Дата и время", on its own row under the day.
                    TimeField {
                        objectName: "timeField"
                        Layout.fillWidth: true
                        Accessible.name: root.viewModel.labels.dateLabel
                        hour: root.viewModel.hour
                        minute: root.viewModel.minute
                        onPicked: (hour, minute) => root.viewModel.setTime(hour, minute)
                    }
                    FormTextField {
                        objectName: "emojiField"
                        Layout.fillWidth: true
                        // The field always holds an emoji, so the prompt never shows: a caption names it.
                        label: root.viewModel.labels.emojiPrompt
                        placeholderText: root.viewModel.labels.emojiPrompt
                        text: root.viewModel.emoji
                        shownInPart: root.viewModel.emojiShownInPart
                        font.family: Theme.familyFor(text)
                        onTextEdited: root.viewModel.emoji = text
                    }
                    MenuPicker {
                        objectName: "repeatPicker"
                        Layout.fillWidth: true
                        label: root.viewModel.labels.repeatLabel
                        model: root.viewModel.recurrenceChoices
                        currentIndex: root.viewModel.recurrenceIndex
                        onActivated: (index) => root.viewModel.recurrenceIndex = index
                    }
                    FormStepper {
                        objectName: "intervalStepper"
                        Layout.fillWidth: true
                        visible: root.viewModel.showsInterval
                        label: root.viewModel.intervalText
                        value: root.viewModel.intervalYears
                        from: 1
                        to: 100
                        valueText: " "
                        onValueModified: (value) => root.viewModel.intervalYears = value
                    }
                }
            }

            FormSectionHeader { text: root.viewModel.labels.notificationsSection }
            CardModifier {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    Repeater {
                        model: root.viewModel.reminders
                        delegate: FormSwitch {
                            required property string key
                            required property string label
                            required property int minutes
                            required property bool on
                            objectName: "reminder-" + key
                            Layout.fillWidth: true
                            text: label
                            checked: on
                            onToggled: root.viewModel.setReminder(minutes, checked)
                        }
                    }
                }
            }

            CardModifier {
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: root.viewModel.isEditing
                ColumnLayout {
                    width: parent.width
                    spacing: 8
                    ActionButton {
                        objectName: "restartButton"
                        Layout.fillWidth: true
                        visible: root.viewModel.isEnded
                        kind: ActionButton.Plain
                        text: root.viewModel.labels.restart
                        onClicked: root.viewModel.restartTimer()
                    }
                    ActionButton {
                        objectName: "stopButton"
                        Layout.fillWidth: true
                        visible: !root.viewModel.isEnded
                        kind: ActionButton.Plain
                        destructive: true
                        text: root.viewModel.labels.stop
                        onClicked: confirmStop.open()
                    }
                    ActionButton {
                        objectName: "deleteButton"
                        Layout.fillWidth: true
                        kind: ActionButton.Plain
                        destructive: true
                        text: root.viewModel.labels.deleteText
                        onClicked: confirmDelete.open()
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: confirmStop
        objectName: "confirmStop"
        title: root.viewModel.labels.stopQuestion
        destructiveText: root.viewModel.labels.stopConfirm
        onConfirmed: root.viewModel.stopTimer()
    }
    ConfirmDialog {
        id: confirmDelete
        objectName: "confirmDelete"
        title: root.viewModel.labels.deleteQuestion
        destructiveText: root.viewModel.labels.deleteConfirm
        onConfirmed: root.viewModel.deleteDate()
    }
}
