import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit

// A single-line text field of a form row. Its label stays above the input once something is
// typed (the prompt only shows while it is empty); text and background follow the theme.
// A text input lays out its whole text, so the field holds at most `limit` characters on one
// line: pasted line breaks become spaces and what is typed or pasted past the bound is left out
// before the field tells of the change, so its text, textChanged and textEdited only ever carry
// what it shows, and a line above the text says when something was left out.
// A field given the start of a longer stored text says what a save keeps.
//   FormTextField { label: "На что"; placeholderText: "Продукты в Пятёрочке"
//                   text: vm.title; shownInPart: vm.titleShownInPart; onTextEdited: vm.title = text }
TextField {
    id: control

    /// Caption above the input; none when empty.
    property string label
    /// The most characters the field holds.
    property int limit: UiTexts.textFieldLimit
    /// The text given is the start of a longer one: a line above it says what a save keeps.
    property bool shownInPart: false
    /// Something typed or pasted did not fit.
    readonly property bool overflowed: notice.overflowed

    Accessible.name: label
    implicitWidth: 200
    // Past the bound, so a letter typed into a full field reaches the validator, which leaves
    // it out and tells; twice it, as a pasted CR LF pair ends up one space.
    maximumLength: 2 * limit + 1
    validator: notice.bound
    leftPadding: 0
    rightPadding: 0
    topPadding: (label.length > 0 ? caption.implicitHeight + 8 : 10) + (notice.visible ? notice.implicitHeight + 6 : 0)
    bottomPadding: 10
    font.pixelSize: Theme.body
    color: Theme.label
    placeholderTextColor: Theme.tertiaryLabel
    selectionColor: Theme.accent
    selectedTextColor: "white"

    onTextChanged: notice.fit(control)
    // Away from the keyboard a long text shows from its start.
    onActiveFocusChanged: if (!activeFocus) cursorPosition = 0
    Component.onCompleted: {
        cursorPosition = 0
        // A prompt wider than the field (on a narrow phone, beside a button) gets a little
        // smaller before it is cut.
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (String(child).startsWith("QQuickPlaceholderText")) {
                child.fontSizeMode = Text.HorizontalFit
                child.minimumPixelSize = Theme.subheadline
            }
        }
    }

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
        FormTextNotice {
            id: notice
            y: control.label.length > 0 ? caption.y + caption.implicitHeight + 4 : 8
            width: parent.width
            limit: control.limit
            shownInPart: control.shownInPart
        }
    }
}
