import QtQuick
import Tarvelo.Kit

// The lines above a form's text field or area that holds at most `limit` characters, and how
// it keeps to them: the text given is the start of a longer one (what a save keeps), and
// something typed or pasted did not fit. Both show when both hold.
//   FormTextNotice { id: notice; limit: 1000; shownInPart: control.shownInPart }
//   a field:  validator: notice.bound;  onTextChanged: notice.fit(control)
//   an area:  onTextChanged: if (notice.fit(control)) edited()
Column {
    id: notice

    /// The most characters the input holds.
    required property int limit
    /// The input was given the start of a longer text.
    property bool shownInPart: false
    /// Something typed or pasted did not fit.
    readonly property bool overflowed: d.overflowed
    /// Leaves out what does not fit: a field's validator, and what fit() asks of an area's text.
    readonly property TextBound bound: TextBound {
        limit: notice.limit
        onRefused: d.refused = true
    }

    visible: shownInPart || overflowed
    spacing: 2

    /// Called on each change of `input`'s text: leaves out what is past the bound (a field's
    /// validator has done so already), and tells whether the text as it stands fits (a cut
    /// changes the text again, which is told then).
    function fit(input) {
        const cut = bound.cut(input.text, input.cursorPosition, input.length - d.length)
        if (cut[0] < cut[1]) {
            d.refused = true
            input.remove(cut[0], cut[1])
            return false
        }
        if (d.refused)
            d.overflowed = true
        else if (input.length < limit)
            d.overflowed = false
        d.refused = false
        d.length = input.length
        return true
    }

    QtObject {
        id: d
        property int length: 0
        property bool overflowed: false
        /// Something was left out of the change being told.
        property bool refused: false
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
