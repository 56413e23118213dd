import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// The full-width card of one important date: emoji, title with its repeat line, and the
// countdown, in the accent colour when the date is three days away or closer. Read-only: the
// screen that embeds it handles taps.
Rectangle {
    id: root

    property string emoji
    property string title
    property string recurrenceText
    property string countdownText
    property bool countdownAccent: false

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
            Layout.preferredWidth: 34
            horizontalAlignment: Text.AlignHCenter
            text: root.emoji
            textFormat: Text.PlainText
            font.pixelSize: Theme.title2
            color: Theme.label
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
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
                text: root.recurrenceText
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.round(Theme.caption * 0.85)
                font.pixelSize: Theme.caption
                color: Theme.secondaryLabel
            }
        }
        Text {
            objectName: "countdown"
            Layout.minimumWidth: 92
            Layout.maximumWidth: 128
            Layout.preferredWidth: Math.min(128, Math.max(92, implicitWidth))
            horizontalAlignment: Text.AlignRight
            text: root.countdownText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            font.pixelSize: Theme.subheadline
            font.weight: Font.DemiBold
            color: root.countdownAccent ? Theme.accent : Theme.secondaryLabel
        }
    }
}
