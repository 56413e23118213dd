import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Contexts.Dates

// "События дня": the day's holidays (each can become a yearly date) and its important dates
// (tap to edit, swipe to delete at once), and a button for a new date. Every text and action
// comes from its view-model.
Item {
    id: root

    required property MilestoneDaySheetModel viewModel

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "milestoneDaySheet"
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
                    objectName: "dayDate"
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
                            objectName: "holiday-" + key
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
                            SymbolIcon {
                                objectName: "linked-" + holiday.key
                                visible: holiday.linked
                                name: "checkmark.circle.fill"
                                size: 20
                                color: Theme.secondaryLabel
                            }
                            ActionButton {
                                objectName: "addHoliday-" + holiday.key
                                visible: !holiday.linked
                                font.pixelSize: Theme.caption
                                text: root.viewModel.labels.addHoliday
                                onClicked: root.viewModel.addHoliday(holiday.key)
                            }
                        }
                    }
                }
            }

            FormSectionHeader { text: root.viewModel.labels.eventsSection }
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
                objectName: "dayEvents"
                model: root.viewModel.events
                title: root.viewModel.labels.eventsSection
                rowSpacing: 8
                delegate: SwipeDeleteRow {
                    id: event
                    required property string key
                    required property string emoji
                    required property string title
                    required property string recurrenceText
                    required property string countdownText
                    objectName: "event-" + title
                    width: parent ? parent.width : 0
                    deleteText: root.viewModel.labels.remove
                    onClicked: root.viewModel.edit(key)
                    onDeleteRequested: root.viewModel.remove(key)
                    padding: Theme.padding
                    background: Rectangle {
                        color: Theme.cardBackground
                        radius: 16
                    }

                    RowLayout {
                        width: parent.width
                        spacing: 8
                        Text {
                            text: event.emoji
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
                                text: event.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Theme.body
                                color: Theme.label
                            }
                            Text {
                                Layout.fillWidth: true
                                text: event.recurrenceText
                                elide: Text.ElideRight
                                font.pixelSize: Theme.caption
                                color: Theme.secondaryLabel
                            }
                        }
                        Text {
                            text: event.countdownText
                            font.pixelSize: Theme.caption
                            font.weight: Font.DemiBold
                            color: Theme.secondaryLabel
                        }
                    }
                }
            }

            CardModifier {
                Layout.fillWidth: true
                Layout.topMargin: 8
                ActionButton {
                    objectName: "addEvent"
                    width: parent.width
                    symbol: "plus.circle.fill"
                    text: root.viewModel.labels.addEvent
                    onClicked: root.viewModel.addNew()
                }
            }
        }
    }
}
