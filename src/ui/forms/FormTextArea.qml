import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit

// A multi-line text field of a form row, growing with its text; the label stays above it.
//   FormTextArea { label: "Заметка"; placeholderText: "Что запомнить"
//                  text: vm.note; onTextChanged: vm.note = text }
TextArea {
    id: control

    /// Caption above the input; none when empty.
    property string label

    Accessible.name: label
    implicitWidth: 200
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    leftPadding: 0
    rightPadding: 0
    topPadding: label.length > 0 ? caption.implicitHeight + 8 : 10
    bottomPadding: 10
    font.pixelSize: Theme.body
    color: Theme.label
    placeholderTextColor: Theme.tertiaryLabel
    selectionColor: Theme.accent
    selectedTextColor: "white"

    background: Item {
        implicitHeight: 88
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
