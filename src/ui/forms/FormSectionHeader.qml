import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// The caption above a group of form rows, written as given (not upper-cased).
Text {
    Layout.fillWidth: true
    Layout.leftMargin: 16
    Layout.topMargin: 8
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.pixelSize: Theme.footnote
    color: Theme.secondaryLabel
}
