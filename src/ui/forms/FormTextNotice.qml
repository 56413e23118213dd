import QtQuick
import Tarvelo.Kit

// The lines above a form's text field or area that holds at most `limit` characters, and how
// it keeps to them: the text given is the start of a longer one (what a save keeps), and
// something typed or pasted did not fit. Both show when both hold.
//   FormTextNotice { id: notice; limit: 1000; shownInPart: control.shownInPart }
//   onTextChanged: if (notice.fit(control)) edited()
Column {
    id: notice

    /// The most characters the input holds.
    required property int limit
    /// The input was given the start of a longer text.
    property bool shownInPart: false
    /// Something typed or pasted did not fit.
    readonly property bool overflowed: d.overflowed

    visible: shownInPart || overflowed
    spacing: 2

    /// Called on each change of `input`'s text: leaves out what is past the bound, and tells
    /// whether the text as it stands fits (a cut changes the text again, which is told then).
    function fit(input) {
        if (input.length > limit) {
            // What was just typed or pasted ends at the cursor: its tail is what does not fit.
            const extra = input.length - limit
            const end = input.cursorPosition
            if (end - extra >= 0 && end - extra >= end - (input.length - d.length))
                input.remove(end - extra, end)
            else
                input.remove(limit, input.length)
            d.overflowed = true
            return false
        }
        if (input.length < limit)
            d.overflowed = false
        d.length = input.length
        return true
    }

    QtObject {
        id: d
        property int length: 0
        property bool overflowed: false
    }

    Text {
        objectName: "textShownInPartNotice"
        width: parent.width
        visible: notice.shownInPart
        text: UiTexts.shownInPartNotice(notice.limit)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.footnote
        color: Theme.secondaryLabel
    }
    Text {
        objectName: "textOverflowNotice"
        width: parent.width
        visible: notice.overflowed
        text: UiTexts.overflowNotice(notice.limit)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.footnote
        color: Theme.appRed
    }
}
