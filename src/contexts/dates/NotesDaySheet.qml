import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Contexts.Dates

// "Заметки": the day's holidays (each can go to the dates), its important dates (delete), its
// notes (tap to edit, swipe to delete) and "Добавить ещё". The note editor opens over it. Every
// text and action comes from its view-model.
Item {
    id: root

    required property NotesDaySheetModel viewModel

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "notesDaySheet"
        title: root.viewModel.labels.title
        cancelText: root.viewModel.labels.done
        onCancelled: root.viewModel.close()
        Component.onCompleted: open()

        SheetForm {
            id: list
            spacing: 8

            CardModifier {
                Layout.fillWidth: true
                Text {
                    objectName: "notesDayDate"
                    width: parent.width
                    text: root.viewModel.dateText
                    font.pixelSize: Theme.body
                    color: Theme.secondaryLabel
                }
            }

            FormSectionHeader {
                visible: root.viewModel.showsHolidays
                text: root.viewModel.labels.holidaysSection
            }
            CardModifier {
                Layout.fillWidth: true
                visible: root.viewModel.showsHolidays
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    Repeater {
                        model: root.viewModel.holidays
                        delegate: RowLayout {
                            id: holiday
                            required property string key
                            required property string emoji
                            required property string title
                            required property bool linked
                            objectName: "noteHoliday-" + key
                            Layout.fillWidth: true
                            Layout.minimumHeight: 36
                            spacing: 8
                            Text {
                                text: holiday.emoji
                                font.family: Theme.emojiFamily
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.body
                                color: Theme.label
                            }
                            Text {
                                Layout.fillWidth: true
                                text: holiday.title
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.body
                                color: Theme.label
                            }
                            RowLayout {
                                objectName: "inDates-" + holiday.key
                                visible: holiday.linked
                                spacing: 4
                                SymbolIcon {
                                    name: "checkmark.circle.fill"
                                    size: 14
                                    color: Theme.secondaryLabel
                                }
                                Text {
                                    text: root.viewModel.labels.inDates
                                    font.pixelSize: Theme.caption
                                    color: Theme.secondaryLabel
                                }
                            }
                            ActionButton {
                                objectName: "toDates-" + holiday.key
                                visible: !holiday.linked
                                font.pixelSize: Theme.caption
                                text: root.viewModel.labels.toDates
                                onClicked: root.viewModel.addHolidayToDates(holiday.key)
                            }
                        }
                    }
                }
            }

            FormSectionHeader {
                visible: root.viewModel.showsDates
                text: root.viewModel.labels.datesSection
            }
            CardModifier {
                Layout.fillWidth: true
                visible: root.viewModel.showsDates
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    ListStart {
                        objectName: "dayDates"
                        model: root.viewModel.dates
                        title: root.viewModel.labels.datesSection
                        rowSpacing: 4
                        delegate: RowLayout {
                            id: date
                            required property string key
                            required property string emoji
                            required property string title
                            objectName: "dayDate-" + title
                            width: parent ? parent.width : 0
                            Layout.minimumHeight: 36
                            Text {
                                Layout.fillWidth: true
                                text: date.emoji + " " + date.title
                                font.family: Theme.familyFor(text)
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.pixelSize: Theme.body
                                color: Theme.label
                            }
                            ActionButton {
                                objectName: "deleteDate-" + date.title
                                kind: ActionButton.Plain
                                destructive: true
                                symbol: "trash"
                                text: ""
                                onClicked: root.viewModel.deleteDate(date.key)
                            }
                        }
                    }
                }
            }

            FormSectionHeader { text: root.viewModel.labels.notesSection }
            CardModifier {
                Layout.fillWidth: true
                visible: root.viewModel.isEmpty
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: root.viewModel.labels.emptyText
                    font.pixelSize: Theme.body
                    color: Theme.secondaryLabel
                }
            }
            ListStart {
                objectName: "dayNotes"
                model: root.viewModel.notes
                title: root.viewModel.labels.notesSection
                rowSpacing: 8
                delegate: SwipeDeleteRow {
                    id: noteRow
                    required property string key
                    required property string emoji
                    required property string title
                    required property string note
                    objectName: "dayNote-" + title
                    width: parent ? parent.width : 0
                    deleteText: UiTexts.remove
                    onClicked: root.viewModel.editNote(key)
                    onDeleteRequested: root.viewModel.deleteNote(key)
                    padding: Theme.padding
                    background: Rectangle {
                        color: Theme.cardBackground
                        radius: 16
                    }

                    RowLayout {
                        width: parent.width
                        spacing: 8
                        Text {
                            text: noteRow.emoji
                            font.family: Theme.emojiFamily
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.body
                            color: Theme.label
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: noteRow.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Theme.body
                                color: Theme.label
                            }
                            Text {
                                Layout.fillWidth: true
                                visible: noteRow.note.length > 0
                                text: noteRow.note
                                textFormat: Text.PlainText
                                // A note's own line breaks would each start a line past the card.
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.pixelSize: Theme.caption
                                color: Theme.secondaryLabel
                            }
                        }
                    }
                }
            }

            CardModifier {
                Layout.fillWidth: true
                Layout.topMargin: 8
                ActionButton {
                    objectName: "addNote"
                    width: parent.width
                    symbol: "plus.circle.fill"
                    text: root.viewModel.labels.addMore
                    onClicked: root.viewModel.addNew()
                }
            }
        }
    }

    /// The open editor, created with its view-model and destroyed before it.
    readonly property Item editorView: editorHost.view
    // Opened with a note to edit, the editor opens over the sheet once the sheet is up.
    property bool _up: false
    Component.onCompleted: Qt.callLater(() => { root._up = true })

    SheetHost {
        id: editorHost
        viewModel: root._up ? root.viewModel.editor : null
        sheet: Component { NoteEventSheet {} }
    }
}
