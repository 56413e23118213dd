import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// The card of one dated note: emoji, title and note on up to two lines each, next occurrence,
// "каждый год" for a yearly note, then the bell of a reminder and the timer of a note sent to
// the dates. Read-only: the screen that embeds it handles taps.
Rectangle {
    id: root

    property string emoji
    property string title
    property string occurrenceText
    property bool isYearly: false
    property string note
    property bool isReminder: false
    property bool linkedToMilestones: false
    property string yearlyText
    property color reminderColor
    property color linkedColor

    implicitHeight: row.implicitHeight + 2 * Theme.padding
    radius: 16
    color: Theme.cardBackground

    RowLayout {
        id: row
        x: Theme.padding
        y: Theme.padding
        width: root.width - 2 * Theme.padding
        spacing: 12

        Text {
            text: root.emoji
            font.family: Theme.emojiFamily
            textFormat: Text.PlainText
            font.pixelSize: Theme.title2
            color: Theme.label
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                objectName: "noteTitle"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: Theme.headline
                font.weight: Font.DemiBold
                color: Theme.label
            }
            Text {
                Layout.fillWidth: true
                text: root.occurrenceText
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption
                color: Theme.secondaryLabel
            }
            Text {
                Layout.fillWidth: true
                visible: root.isYearly
                text: root.yearlyText
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption2
                color: Theme.secondaryLabel
            }
            Text {
                objectName: "noteLine"
                Layout.fillWidth: true
                visible: root.note.length > 0
                text: root.note
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: Theme.caption
                color: Theme.secondaryLabel
            }
        }
        SymbolIcon {
            objectName: "bell"
            visible: root.isReminder
            name: "bell.fill"
            color: root.reminderColor
        }
        SymbolIcon {
            objectName: "timer"
            visible: root.linkedToMilestones
            name: "timer"
            color: root.linkedColor
        }
    }
}
