import QtQuick

// A text as wide as it is on one line while that fits in `room`; past that it goes on to a
// second line between words and is cut after it. The width comes from a hidden copy kept on one
// line: a wrapping text's own implicit width follows the width it is given (a line broken inside
// a word measures apart from the same word whole), so a width bound to it is a binding loop
// whenever the room falls below a word.
//   TwoLineText { room: bar.width - 2 * 80; text: sheet.title; horizontalAlignment: Text.AlignHCenter }
Text {
    id: root

    /// The widest the text may be.
    property real room
    /// The text's width on one line, whatever its width now.
    readonly property real oneLineWidth: oneLine.implicitWidth

    width: Math.max(0, Math.min(oneLine.implicitWidth, room))
    wrapMode: Text.WordWrap
    maximumLineCount: 2
    elide: Text.ElideRight
    textFormat: Text.PlainText

    Text {
        id: oneLine
        visible: false
        text: root.text
        textFormat: root.textFormat
        font: root.font
    }
}
