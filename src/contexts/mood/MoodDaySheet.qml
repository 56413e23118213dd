import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Contexts.Mood

// The mood of one day: "Ожидание" for a day ahead (the expected mood, which closes the
// sheet), "Настроение" for today or a past day (its moments with a note, and its result).
// Every text and action comes from its view-model.
Item {
    id: root

    required property MoodDaySheetModel viewModel

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "moodDaySheet"
        title: root.viewModel.title
        hasChanges: root.viewModel.hasChanges
        cancelText: root.viewModel.labels.done
        onCancelled: root.viewModel.close()
        Component.onCompleted: open()

        SheetForm {
            spacing: 8

            CardModifier {
                Layout.fillWidth: true
                Text {
                    objectName: "moodDayDate"
                    width: parent.width
                    text: root.viewModel.dateText
                    font.pixelSize: Theme.body
                    color: Theme.secondaryLabel
                }
            }

            // A day ahead: the mood expected.
            FormSectionHeader {
                visible: root.viewModel.isFuture
                text: root.viewModel.labels.expectedSection
            }
            CardModifier {
                Layout.fillWidth: true
                visible: root.viewModel.isFuture
                ColumnLayout {
                    width: parent.width
                    spacing: 8
                    MoodPickerRow {
                        objectName: "expectedPicker"
                        scale: root.viewModel.scale
                        selected: root.viewModel.expected
                        highlightColor: root.viewModel.highlightColor
                        onChosen: (emoji) => root.viewModel.chooseExpected(emoji)
                    }
                    ActionButton {
                        objectName: "clearExpected"
                        visible: root.viewModel.showsClearExpected
                        destructive: true
                        text: root.viewModel.labels.clearExpected
                        onClicked: root.viewModel.clearExpected()
                    }
                }
            }

            // Today or a past day: the moments and the result.
            FormSectionHeader {
                visible: !root.viewModel.isFuture
                text: root.viewModel.labels.momentsSection
            }
            CardModifier {
                Layout.fillWidth: true
                visible: !root.viewModel.isFuture
                ColumnLayout {
                    width: parent.width
                    spacing: 8
                    ListStart {
                        objectName: "dayMoments"
                        model: root.viewModel.moments
                        title: root.viewModel.labels.momentsSection
                        rowSpacing: 8
                        delegate: RowLayout {
                            id: moment
                            required property string key
                            required property string title
                            required property string emoji
                            required property string timeText
                            required property string note
                            required property bool showsNote
                            objectName: "dayMoment-" + title
                            width: parent ? parent.width : 0
                            spacing: 8
                            // The face in the emoji face, the time in the text face.
                            Text {
                                text: moment.emoji
                                textFormat: Text.PlainText
                                font.family: Theme.emojiFamily
                                font.pixelSize: Theme.body
                                color: Theme.label
                            }
                            Text {
                                Layout.leftMargin: -4
                                text: moment.timeText
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.body
                                color: Theme.label
                            }
                            Text {
                                Layout.fillWidth: true
                                visible: moment.showsNote
                                text: moment.note
                                textFormat: Text.PlainText
                                // One line: the note's own line breaks would run past the row.
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                font.pixelSize: Theme.caption
                                color: Theme.secondaryLabel
                            }
                            Item { Layout.fillWidth: !moment.showsNote }
                            ActionButton {
                                objectName: "deleteDayMoment-" + moment.title
                                kind: ActionButton.Plain
                                destructive: true
                                symbol: "trash"
                                text: ""
                                Accessible.name: UiTexts.remove
                                onClicked: root.viewModel.deleteMoment(moment.key)
                            }
                        }
                    }
                    FormTextField {
                        objectName: "dayMomentNote"
                        Layout.fillWidth: true
                        placeholderText: root.viewModel.labels.notePlaceholder
                        text: root.viewModel.note
                        onTextEdited: root.viewModel.note = text
                    }
                    MoodPickerRow {
                        objectName: "dayMomentPicker"
                        scale: root.viewModel.scale
                        highlightColor: root.viewModel.highlightColor
                        onChosen: (emoji) => root.viewModel.addMoment(emoji)
                    }
                }
            }

            FormSectionHeader {
                visible: !root.viewModel.isFuture
                text: root.viewModel.labels.dailySection
            }
            CardModifier {
                Layout.fillWidth: true
                visible: !root.viewModel.isFuture
                MoodPickerRow {
                    objectName: "dayDailyPicker"
                    width: parent.width
                    scale: root.viewModel.scale
                    selected: root.viewModel.daily
                    highlightColor: root.viewModel.highlightColor
                    onChosen: (emoji) => root.viewModel.chooseDaily(emoji)
                }
            }
        }
    }
}
