import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit

// A multi-line text field of a form row, growing with its text; the label stays above it.
// Laying out text costs time in its length, so the area holds at most maximumLength
// characters: what is typed or pasted past that is left out, and a line above the text says so.
//   FormTextArea { label: "Заметка"; placeholderText: "Что запомнить"
//                  text: vm.note; shownInPart: vm.noteShownInPart; onEdited: vm.note = text }
TextArea {
    id: control

    /// Caption above the input; none when empty.
    property string label
    /// The most characters the area holds.
    property int maximumLength: UiTexts.textAreaLimit
    /// The text given is the start of a longer one: a line above it says what a save keeps.
    property bool shownInPart: false
    /// Something typed or pasted did not fit.
    readonly property bool overflowed: notice.overflowed

    /// The text changed and fits; handlers of textChanged may see it before it is made to fit.
    signal edited()

    Accessible.name: label
    implicitWidth: 200
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    leftPadding: 0
    rightPadding: 0
    // The notice stands above the text: a long text's end is far down the sheet.
    topPadding: (label.length > 0 ? caption.implicitHeight + 8 : 10) + (notice.visible ? notice.implicitHeight + 6 : 0)
    bottomPadding: 10
    font.pixelSize: Theme.body
    color: Theme.label
    placeholderTextColor: Theme.tertiaryLabel
    selectionColor: Theme.accent
    selectedTextColor: "white"

    onTextChanged: if (notice.fit(control)) edited()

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
        FormTextNotice {
            id: notice
            y: control.label.length > 0 ? caption.y + caption.implicitHeight + 4 : 8
            width: parent.width
            limit: control.maximumLength
            shownInPart: control.shownInPart
        }
    }
}
