import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// One labelled row of a form: the label on the left, a value text or own content on the right.
// A value too long to stand beside the label goes under it, whole.
//   FormRow { label: "Дней"; value: vm.previewDaysText }
//   FormRow { label: "Цвет"; ColorDot { ... } }
GridLayout {
    id: root

    property string label
    /// Text on the right; ignored when the row has content of its own.
    property string value
    property color valueColor: Theme.secondaryLabel
    /// Own content on the right, in place of `value`.
    default property alias trailing: trailingRow.data

    Layout.fillWidth: true
    Layout.minimumHeight: 44
    // One line each: a wrapped text would keep the height of the layout's first, narrow pass
    // in sheets; a change of columns lays the rows out again.
    columns: width <= 0 || !valueText.visible || labelText.implicitWidth + columnSpacing + valueText.implicitWidth <= width ? 2 : 1
    columnSpacing: 12
    rowSpacing: 2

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
        id: valueText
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
