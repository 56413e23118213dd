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

    /// The width of the wider half when `text` is broken between words where its halves are
    /// most even.
    function twoLineWidth(text) {
        const words = text.split(" ")
        let best = countdownMetrics.advanceWidth(text)
        for (let i = 1; i < words.length; ++i)
            best = Math.min(best, Math.max(countdownMetrics.advanceWidth(words.slice(0, i).join(" ")),
                                           countdownMetrics.advanceWidth(words.slice(i).join(" "))))
        return Math.ceil(best) + 2
    }
    radius: 16
    color: Theme.cardBackground

    RowLayout {
        id: row
        x: Theme.padding
        y: Theme.padding
        width: root.width - 2 * Theme.padding
        spacing: 8

        Text {
            Layout.preferredWidth: 30
            horizontalAlignment: Text.AlignHCenter
            text: root.emoji
            font.family: Theme.emojiFamily
            textFormat: Text.PlainText
            font.pixelSize: Theme.title2
            color: Theme.label
        }
        // The title takes the room the countdown leaves; it wraps between words only.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            spacing: 3
            Text {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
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
            // One line while it takes at most 40 % of the row, otherwise the narrowest width
            // that breaks it over two lines between words: it never wraps twice.
            Layout.preferredWidth: {
                const oneLine = Math.ceil(countdownMetrics.advanceWidth(text)) + 2
                return oneLine <= row.width * 0.4 ? oneLine : root.twoLineWidth(text)
            }
            Layout.minimumWidth: Layout.preferredWidth
            horizontalAlignment: Text.AlignRight
            text: root.countdownText
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            font.pixelSize: Theme.footnote
            font.weight: Font.DemiBold
            color: root.countdownAccent ? Theme.accent : Theme.secondaryLabel
            FontMetrics {
                id: countdownMetrics
                font.pixelSize: Theme.footnote
                font.weight: Font.DemiBold
            }
        }
    }
}
