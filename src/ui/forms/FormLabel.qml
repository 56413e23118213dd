import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// The label of a form row whose value keeps its own width: a long label wraps, and is cut only
// past three lines.
//   FormLabel { text: "Якорь прогноза (последнее начало)" }
Text {
    Layout.fillWidth: true
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    maximumLineCount: 3
    elide: Text.ElideRight
    font.pixelSize: Theme.body
    color: Theme.label
}
