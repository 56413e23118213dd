import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// One labelled row of a form: the label on the left, a value text or own content on the right.
// A label too long to stand beside the value on one line goes on to a second line between words;
// a value that does not stand beside even so goes under the label, whole, wrapped when longer
// than the row.
//   FormRow { label: "Дней"; value: vm.previewDaysText }
//   FormRow { label: "Цвет"; ColorDot { ... } }
// Placed by hand rather than in a grid, which kept the cells of a wider pass on a page pushed at
// the narrowest width.
Item {
    id: root

    property string label
    /// Text on the right; ignored when the row has content of its own.
    property string value
    property color valueColor: Theme.secondaryLabel
    /// Own content on the right, in place of `value`.
    default property alias trailing: trailingRow.data

    readonly property real gap: 12
    readonly property Item end: trailingRow.visible ? trailingRow : valueText
    // The value beside the label while both fit, the label on one line or on two broken
    // between words.
    readonly property bool oneLine: width <= 0 || trailingRow.visible
        || labelText.implicitWidth + gap + valueText.implicitWidth <= width
        || TextWidths.fitsBetweenWords(root.label, labelText.font, width - gap - valueText.implicitWidth, 2)
    // The texts' block, centred in the row.
    readonly property real blockHeight: oneLine ? Math.max(labelText.height, end.height)
                                                : labelText.height + 2 + end.height

    Layout.fillWidth: true
    Layout.minimumHeight: 44
    implicitWidth: labelText.implicitWidth + gap + end.implicitWidth
    implicitHeight: Math.max(44, blockHeight)

    Text {
        id: labelText
        width: root.oneLine ? Math.max(0, root.width - root.gap - root.end.width) : root.width
        y: root.oneLine ? (root.height - height) / 2 : (root.height - root.blockHeight) / 2
        text: root.label
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: Theme.body
        color: Theme.label
    }
    Text {
        id: valueText
        x: root.oneLine ? root.width - width : 0
        y: root.oneLine ? (root.height - height) / 2 : labelText.y + labelText.height + 2
        width: root.oneLine ? implicitWidth : root.width
        visible: trailingRow.children.length === 0
        text: root.value
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.body
        color: root.valueColor
    }
    RowLayout {
        id: trailingRow
        x: root.width - width
        y: (root.height - height) / 2
        visible: children.length > 0
        spacing: 8
    }
}
