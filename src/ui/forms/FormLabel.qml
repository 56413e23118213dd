import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// The label of a form row whose value keeps its own width: a long label wraps, and is cut only
// past three lines. A row never gives it less than its widest word, which would break inside.
//   FormLabel { text: "Якорь прогноза (последнее начало)" }
Text {
    id: label

    /// The width of its widest word, as drawn.
    readonly property real widestWord: {
        let widest = 0
        for (const word of text.split(/\s+/))
            widest = Math.max(widest, metrics.advanceWidth(word))
        return Math.ceil(widest)
    }

    Layout.fillWidth: true
    textFormat: Text.PlainText
    // One line while narrower than its widest word: a layout's first passes give a row little
    // width, and a label tall from one of them can leave its section laid out for that height.
    wrapMode: width >= widestWord ? Text.Wrap : Text.NoWrap
    maximumLineCount: 3
    elide: Text.ElideRight
    font.pixelSize: Theme.body
    color: Theme.label

    FontMetrics {
        id: metrics
        font: label.font
    }
}
