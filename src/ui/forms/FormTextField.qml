import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit

// A single-line text field of a form row. Its label stays above the input once something is
// typed (the prompt only shows while it is empty); text and background follow the theme.
//   FormTextField { label: "На что"; placeholderText: "Продукты в Пятёрочке"
//                   text: vm.title; onTextEdited: vm.title = text }
TextField {
    id: control

    /// Caption above the input; none when empty.
    property string label

    Accessible.name: label
    implicitWidth: 200
    leftPadding: 0
    rightPadding: 0
    topPadding: label.length > 0 ? caption.implicitHeight + 8 : 10
    bottomPadding: 10
    font.pixelSize: Theme.body
    color: Theme.label
    placeholderTextColor: Theme.tertiaryLabel
    selectionColor: Theme.accent
    selectedTextColor: "white"

    // Away from the keyboard a long text shows from its start.
    onActiveFocusChanged: if (!activeFocus) cursorPosition = 0
    Component.onCompleted: cursorPosition = 0

    background: Item {
        implicitHeight: 44
        Text {
            id: caption
            y: 6
            width: parent.width
            visible: control.label.length > 0
            text: control.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.footnote
            color: control.activeFocus ? Theme.accent : Theme.secondaryLabel
        }
    }
}
