import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// A small rounded card of one important date, placed side by side with others: emoji and
// title on one line, the countdown below. Read-only: the screen handles taps.
Rectangle {
    id: root

    property string emoji
    property string title
    property string countdownText

    implicitWidth: Math.min(column.implicitWidth, 220) + 20
    implicitHeight: column.implicitHeight + 16
    radius: 12
    color: Theme.cardBackground

    ColumnLayout {
        id: column
        x: 10
        y: 8
        width: root.width - 20
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                text: root.emoji
                font.family: Theme.emojiFamily
                textFormat: Text.PlainText
                font.pixelSize: Theme.body
                color: Theme.label
            }
            Text {
                Layout.fillWidth: true
                Layout.maximumWidth: 180
                text: root.title
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: Theme.caption
                font.weight: Font.DemiBold
                color: Theme.label
            }
        }
        Text {
            text: root.countdownText
            font.pixelSize: Theme.caption2
            color: Theme.secondaryLabel
        }
    }
}
