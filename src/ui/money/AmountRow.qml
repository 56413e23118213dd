import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// What an amount stands for, and the amount: the row's own items (a title and its caption, a
// caption and another amount) in a column at the left, the amount (under its `caption`, if any)
// at the right while the items fit beside it, on one line each or each text that wraps broken
// between words on at most `besideLines` lines; else the amount goes under them at the left,
// and only an amount wider than the whole row is drawn smaller (AmountText). A text of the
// items wraps between words (Text.WordWrap), never inside one. Placed by hand, as FormRow is.
//   AmountRow { amount: vm.onHandText; amountColor: Theme.appRed; amountFont.pixelSize: Theme.title2
//               Text { text: vm.labels.onHand; wrapMode: Text.WordWrap; Layout.fillWidth: true } }
Item {
    id: root

    /// The items the amount stands beside, in a column.
    default property alias labels: labelColumn.data
    /// The amount: its text, colour and font.
    property alias amount: amountText.text
    property alias amountColor: amountText.color
    property alias amountFont: amountText.font
    /// A caption over the amount, none when empty, and its font.
    property alias caption: captionText.text
    property alias captionFont: captionText.font
    /// The room between the items and the amount beside them.
    property real spacing: 12
    /// The room between the items and the amount under them.
    property real rowSpacing: 6
    /// The room between the lines of each column.
    property real lineSpacing: 2

    /// The amount's block on one line: its caption or the amount, whichever is wider.
    readonly property real amountLine: Math.max(captionText.visible ? captionText.implicitWidth : 0,
                                                amountText.implicitWidth)
    /// How many lines a text of the items may take beside the amount.
    property int besideLines: 2
    /// The room the items have beside the amount.
    readonly property real besideRoom: width - spacing - amountLine
    /// Whether the amount stands beside the items; else under them.
    readonly property bool beside: besideRoom > 0 && (labelColumn.implicitWidth <= besideRoom || itemsFit(besideRoom))

    // Whether every item fits in `room`: a text that wraps between words on at most
    // `besideLines` lines (and its own most), anything else on its one line.
    function itemsFit(room) {
        for (let i = 0; i < labelColumn.children.length; ++i) {
            const item = labelColumn.children[i]
            if (!item.visible)
                continue
            const wraps = (item.wrapMode === Text.WordWrap || item.wrapMode === Text.Wrap) && typeof item.text === "string"
            if (wraps ? !TextWidths.fitsBetweenWords(item.text, item.font, room, Math.min(item.maximumLineCount, besideLines))
                      : item.implicitWidth > room)
                return false
        }
        return true
    }

    Layout.fillWidth: true
    implicitWidth: labelColumn.implicitWidth + spacing + amountLine
    implicitHeight: beside ? Math.max(labelColumn.implicitHeight, amountBlock.height)
                           : labelColumn.implicitHeight + rowSpacing + amountBlock.height

    ColumnLayout {
        id: labelColumn
        width: root.beside ? root.width - root.spacing - amountBlock.width : root.width
        height: implicitHeight
        y: root.beside ? (root.height - height) / 2 : 0
        spacing: root.lineSpacing
    }
    Column {
        id: amountBlock
        x: root.beside ? root.width - width : 0
        y: root.beside ? (root.height - height) / 2 : labelColumn.height + root.rowSpacing
        width: Math.min(root.amountLine, root.width)
        spacing: root.lineSpacing
        Text {
            id: captionText
            x: root.beside ? parent.width - width : 0
            width: Math.min(implicitWidth, root.width)
            visible: text.length > 0
            elide: Text.ElideRight
            font.pixelSize: Theme.caption
            color: Theme.secondaryLabel
        }
        AmountText {
            id: amountText
            x: root.beside ? parent.width - width : 0
            room: root.width
        }
    }
}
