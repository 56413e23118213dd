import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Tarvelo.Kit

// The calendar colour rows of a context's settings: the preset swatches, the reset button
// (only while a custom colour is in effect) and "Свой цвет" with the colour dialog.
//   CalendarColorPicker { context: "work"; hex: vm.colorHex
//                         onHexEdited: (hex) => vm.colorHex = hex }
ColumnLayout {
    id: root

    property alias context: colors.context
    property alias hex: colors.hex
    /// The state of the rows, for tests.
    readonly property alias model: colors
    /// The user chose a colour (swatch, reset or custom).
    signal hexEdited(string hex)

    /// Opens the colour dialog of "Свой цвет".
    function openCustomColor() {
        dialog.open()
    }

    spacing: 8

    CalendarColorPickerModel {
        id: colors
        onHexEdited: (hex) => root.hexEdited(hex)
    }

    ColorSwatchPicker {
        Layout.fillWidth: true
        options: Colors.calendarPresets
        hex: colors.hex
        onPicked: (hex) => {
            colors.hex = hex
            root.hexEdited(hex)
        }
    }
    ToolButton {
        visible: colors.showsReset
        onClicked: colors.reset()
        background: Item {}
        contentItem: Text {
            text: UiTexts.resetColor
            font.pixelSize: Theme.subheadline
            color: Theme.accent
        }
    }
    AbstractButton {
        Layout.fillWidth: true
        implicitHeight: 36
        onClicked: root.openCustomColor()
        contentItem: RowLayout {
            Text {
                Layout.fillWidth: true
                text: UiTexts.customColor
                font.pixelSize: Theme.body
                color: Theme.label
            }
            Rectangle {
                width: 28
                height: 28
                radius: 14
                color: colors.pickerColor
                border.color: Theme.separator
            }
        }
    }
    ColorDialog {
        id: dialog
        title: UiTexts.customColor
        selectedColor: colors.pickerColor
        onAccepted: colors.pick(selectedColor)
    }
}
