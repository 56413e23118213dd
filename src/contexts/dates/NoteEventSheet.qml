import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Contexts.Dates

// The note editor sheet: title, day and time, the eight quick emoji and the emoji field, the
// note, the three switches; for an existing note also "Удалить". Every text, choice and action
// comes from its view-model; the sheet opens when created and its owner destroys it when the
// view-model asks to close.
Item {
    id: root

    required property NoteEventEditorModel viewModel

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "noteEventSheet"
        title: root.viewModel.navigationTitle
        confirmText: root.viewModel.labels.save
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
                        objectName: "noteTitleField"
                        Layout.fillWidth: true
                        placeholderText: root.viewModel.labels.titlePrompt
                        text: root.viewModel.title
                        shownInPart: root.viewModel.titleShownInPart
                        onTextEdited: root.viewModel.title = text
                    }
                    DateField {
                        objectName: "noteDateField"
                        Layout.fillWidth: true
                        title: root.viewModel.labels.dateLabel
                        isoDate: root.viewModel.isoDate
                        onPicked: (iso) => root.viewModel.isoDate = iso
                    }
                    TimeField {
                        objectName: "noteTimeField"
                        Layout.fillWidth: true
                        label: " "
                        hour: root.viewModel.hour
                        minute: root.viewModel.minute
                        onPicked: (hour, minute) => root.viewModel.setTime(hour, minute)
                    }
                }
            }

            FormSectionHeader { text: root.viewModel.labels.typeSection }
            CardModifier {
                Layout.fillWidth: true
                Flickable {
                    width: parent.width
                    implicitHeight: choices.implicitHeight
                    height: choices.implicitHeight
                    contentWidth: choices.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true
                    Row {
                        id: choices
                        spacing: 6
                        Repeater {
                            model: root.viewModel.emojiChoices
                            delegate: Rectangle {
                                id: choice
                                required property string modelData
                                required property int index
                                objectName: "emojiChoice-" + index
                                width: glyph.implicitWidth + 12
                                height: glyph.implicitHeight + 12
                                radius: 8
                                color: root.viewModel.selectedEmojiIndex === index
                                       ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.2)
                                       : "transparent"
                                Text {
                                    id: glyph
                                    anchors.centerIn: parent
                                    text: choice.modelData
                                    font.family: Theme.emojiFamily
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.title2
                                    color: Theme.label
                                }
                                TapHandler { onTapped: root.viewModel.chooseEmoji(choice.index) }
                            }
                        }
                    }
                }
            }

            CardModifier {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    FormTextField {
                        objectName: "noteEmojiField"
                        Layout.fillWidth: true
                        // The field always holds an emoji, so the prompt never shows: a caption names it.
                        label: root.viewModel.labels.emojiPrompt
                        placeholderText: root.viewModel.labels.emojiPrompt
                        text: root.viewModel.emoji
                        shownInPart: root.viewModel.emojiShownInPart
                        font.family: Theme.familyFor(text)
                        onTextEdited: root.viewModel.emoji = text
                    }
                    FormTextArea {
                        objectName: "noteTextField"
                        Layout.fillWidth: true
                        placeholderText: root.viewModel.labels.notePrompt
                        text: root.viewModel.note
                        shownInPart: root.viewModel.noteShownInPart
                        onEdited: if (text !== root.viewModel.note) root.viewModel.note = text
                    }
                }
            }

            CardModifier {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    FormSwitch {
                        objectName: "reminderSwitch"
                        Layout.fillWidth: true
                        text: root.viewModel.labels.reminder
                        checked: root.viewModel.isReminder
                        onToggled: root.viewModel.isReminder = checked
                    }
                    FormSwitch {
                        objectName: "yearlySwitch"
                        Layout.fillWidth: true
                        text: root.viewModel.labels.yearly
                        checked: root.viewModel.isYearly
                        onToggled: root.viewModel.isYearly = checked
                    }
                    FormSwitch {
                        objectName: "sendSwitch"
                        Layout.fillWidth: true
                        text: root.viewModel.labels.sendToDates
                        checked: root.viewModel.linkedToMilestones
                        onToggled: root.viewModel.linkedToMilestones = checked
                    }
                }
            }

            CardModifier {
                Layout.fillWidth: true
                Layout.topMargin: 8
                visible: root.viewModel.isEditing
                ActionButton {
                    objectName: "deleteNoteButton"
                    width: parent.width
                    kind: ActionButton.Plain
                    destructive: true
                    text: root.viewModel.labels.remove
                    onClicked: root.viewModel.deleteNote()
                }
            }
        }
    }
}
