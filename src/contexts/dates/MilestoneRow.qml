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

    implicitHeight: grid.implicitHeight + 2 * Theme.padding

    /// The narrowest width that breaks `text` between words into at most `lines` lines (1 to
    /// 3), measured with `metrics`: the widest of its lines where they are most even.
    function linesWidth(metrics, text, lines) {
        // Read so that a binding measures again once the metrics have their font.
        if (metrics.height <= 0)
            return 0
        const words = text.split(" ")
        const width = (from, to) => metrics.advanceWidth(words.slice(from, to).join(" "))
        let best = width(0, words.length)
        for (let i = 1; lines > 1 && i < words.length; ++i) {
            best = Math.min(best, Math.max(width(0, i), width(i, words.length)))
            for (let j = i + 1; lines > 2 && j < words.length; ++j)
                best = Math.min(best, Math.max(width(0, i), width(i, j), width(j, words.length)))
        }
        return Math.ceil(best) + 2
    }
    radius: 16
    color: Theme.cardBackground

    // The countdown stands beside the title while the title keeps one line next to it and the
    // repeat line two (the countdown on up to three lines); otherwise it goes under the repeat
    // line, so that the title has the card's width and never breaks before its number.
    GridLayout {
        id: grid
        x: Theme.padding
        y: Theme.padding
        width: root.width - 2 * Theme.padding
        columns: 3
        columnSpacing: 8
        rowSpacing: 3

        /// What the title and a countdown beside it share.
        readonly property real shared: width - emojiText.width - 2 * columnSpacing
        readonly property real titleLine: root.linesWidth(titleMetrics, root.title, 1)
        /// What the title and the repeat line need beside a countdown.
        readonly property real textNeed: Math.max(titleLine, root.linesWidth(dateMetrics, root.recurrenceText, 2))
        readonly property real countdownLine: root.linesWidth(countdownMetrics, root.countdownText, 1)
        readonly property bool beside: shared - textNeed >= root.linesWidth(countdownMetrics, root.countdownText, 3)

        Text {
            id: emojiText
            Layout.row: 0
            Layout.column: 0
            Layout.rowSpan: 3
            Layout.preferredWidth: 30
            Layout.alignment: Qt.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            text: root.emoji
            font.family: Theme.emojiFamily
            textFormat: Text.PlainText
            font.pixelSize: Theme.title2
            color: Theme.label
        }
        Text {
            id: titleText
            objectName: "timerTitle"
            Layout.row: 0
            Layout.column: 1
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            // Two even lines when one is not enough.
            Layout.maximumWidth: grid.titleLine <= dateLine.width ? grid.titleLine
                                 : root.linesWidth(titleMetrics, root.title, 2)
            Layout.alignment: grid.beside ? Qt.AlignBottom : Qt.AlignTop
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: Theme.headline
            font.weight: Font.DemiBold
            color: Theme.label
            FontMetrics {
                id: titleMetrics
                font: titleText.font
            }
        }
        // The repeat rule and the date: a second line rather than a cut date.
        Text {
            id: dateLine
            objectName: "timerDateLine"
            Layout.row: 1
            Layout.column: 1
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.alignment: Qt.AlignTop
            text: root.recurrenceText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: Theme.caption
            color: Theme.secondaryLabel
            FontMetrics {
                id: dateMetrics
                font: dateLine.font
            }
        }
        Text {
            id: countdown
            objectName: "countdown"
            Layout.row: grid.beside ? 0 : 2
            Layout.column: grid.beside ? 2 : 1
            Layout.rowSpan: grid.beside ? 2 : 1
            Layout.fillWidth: !grid.beside
            Layout.preferredWidth: grid.beside ? Math.min(grid.shared - grid.textNeed, grid.countdownLine) : 0
            Layout.minimumWidth: grid.beside ? Layout.preferredWidth : 0
            Layout.alignment: grid.beside ? Qt.AlignVCenter : Qt.AlignTop
            horizontalAlignment: grid.beside ? Text.AlignRight : Text.AlignLeft
            text: root.countdownText
            wrapMode: Text.WordWrap
            maximumLineCount: 3
            font.pixelSize: Theme.footnote
            font.weight: Font.DemiBold
            color: root.countdownAccent ? Theme.accent : Theme.secondaryLabel
            FontMetrics {
                id: countdownMetrics
                font: countdown.font
            }
        }
    }
}
