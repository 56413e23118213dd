import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// An amount kept whole: on one line at its own size while that fits in `room`, smaller where it
// does not (down to the smallest caption size), never cut or wrapped. In a layout the room is
// what the layout gives it, up to its line.
//   AmountText { room: parent.width; text: vm.freeBalanceText; font.pixelSize: Theme.title }
Text {
    /// The widest it may be.
    property real room: implicitWidth

    // The implicit width is the line's at the full size, whatever size it is drawn at.
    width: Math.max(0, Math.min(implicitWidth, room))
    Layout.fillWidth: true
    Layout.maximumWidth: implicitWidth
    maximumLineCount: 1
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: Theme.caption2
    textFormat: Text.PlainText
}
