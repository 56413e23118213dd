import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// One labelled row of a form: the label on the left, a value text or own content on the right.
//   FormRow { label: "Дней"; value: vm.previewDaysText }
//   FormRow { label: "Цвет"; ColorDot { ... } }
RowLayout {
    id: root

    property string label
    /// Text on the right; ignored when the row has content of its own.
    property string value
    property color valueColor: Theme.secondaryLabel
    /// Own content on the right, in place of `value`.
    default property alias trailing: trailingRow.data

    Layout.fillWidth: true
    Layout.minimumHeight: 44
    spacing: 12

    // One line each: a wrapped label's height follows its width, which a layout sets only
    // after the heights are taken, so a row would keep the height of its first pass.
    Text {
        id: labelText
        Layout.fillWidth: true
        text: root.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Theme.body
        color: Theme.label
    }
    Text {
        visible: trailingRow.children.length === 0
        text: root.value
        textFormat: Text.PlainText
        font.pixelSize: Theme.body
        color: root.valueColor
    }
    RowLayout {
        id: trailingRow
        visible: children.length > 0
        spacing: 8
    }
}
