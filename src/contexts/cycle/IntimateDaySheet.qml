import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Contexts.Cycle

// "Интим": the day, its entries (each with a trash button) and the form that adds one: type,
// time of day and note. Every text and action comes from its view-model.
Item {
    id: root

    required property IntimateDaySheetModel viewModel

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "intimateDaySheet"
        title: root.viewModel.labels.title
        hasChanges: root.viewModel.hasChanges
        cancelText: root.viewModel.labels.done
        onCancelled: root.viewModel.close()
        Component.onCompleted: open()

        SheetForm {
            spacing: 8

            CardModifier {
                Layout.fillWidth: true
                Text {
                    objectName: "intimateDayDate"
                    width: parent.width
                    text: root.viewModel.dateText
                    font.pixelSize: Theme.body
                    color: Theme.secondaryLabel
                }
            }

            FormSectionHeader { text: root.viewModel.labels.entriesHeader }
            CardModifier {
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    Text {
                        objectName: "intimateDayEmpty"
                        Layout.fillWidth: true
                        visible: root.viewModel.isEmpty
                        wrapMode: Text.Wrap
                        text: root.viewModel.labels.emptyText
                        font.pixelSize: Theme.body
                        color: Theme.secondaryLabel
                    }
                    ListStart {
                        objectName: "dayEntries"
                        model: root.viewModel.entries
                        title: root.viewModel.labels.entriesHeader
                        delegate: ColumnLayout {
                            id: entry
                            required property int index
                            required property string key
                            required property string whenText
                            required property string typeName
                            required property string noteText
                            width: parent ? parent.width : 0
                            spacing: 0
                            // Entries of one day keep apart, a line between each two.
                            Rectangle {
                                objectName: "intimateDayEntryLine"
                                Layout.fillWidth: true
                                Layout.topMargin: 4
                                Layout.bottomMargin: 4
                                visible: entry.index > 0
                                implicitHeight: 1
                                color: Theme.separator
                            }
                            RowLayout {
                                objectName: "intimateDayEntry-" + entry.key
                                Layout.fillWidth: true
                                Layout.minimumHeight: 44
                                spacing: 8
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        text: entry.whenText
                                        font.pixelSize: Theme.subheadline
                                        font.weight: Font.DemiBold
                                        color: Theme.label
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        text: entry.typeName
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font.pixelSize: Theme.caption
                                        color: Theme.label
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        visible: entry.noteText.length > 0
                                        text: entry.noteText
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font.pixelSize: Theme.caption
                                        color: Theme.secondaryLabel
                                    }
                                }
                                ActionButton {
                                    objectName: "deleteIntimateEntry-" + entry.key
                                    kind: ActionButton.Plain
                                    destructive: true
                                    symbol: "trash"
                                    text: ""
                                    Accessible.name: root.viewModel.labels.remove
                                    onClicked: root.viewModel.deleteEntry(entry.key)
                                }
                            }
                        }
                    }
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: root.viewModel.labels.addHeader
                MenuPicker {
                    objectName: "intimateType"
                    Layout.fillWidth: true
                    visible: root.viewModel.showsTypePicker
                    label: root.viewModel.labels.typeLabel
                    model: root.viewModel.typeNames
                    currentIndex: root.viewModel.typeIndex
                    onActivated: (index) => root.viewModel.chooseType(index)
                }
                TimeField {
                    objectName: "intimateTime"
                    label: root.viewModel.labels.timeLabel
                    hour: root.viewModel.hour
                    minute: root.viewModel.minute
                    onPicked: (hour, minute) => root.viewModel.setTime(hour, minute)
                }
                FormTextField {
                    objectName: "intimateNote"
                    Layout.fillWidth: true
                    placeholderText: root.viewModel.labels.notePlaceholder
                    text: root.viewModel.note
                    onTextEdited: root.viewModel.note = text
                }
                ActionButton {
                    objectName: "addIntimate"
                    Layout.fillWidth: true
                    text: root.viewModel.labels.addButton
                    onClicked: root.viewModel.add()
                }
            }
        }
    }
}
