import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit

// One equal-width tile of the accent pickers: accent fill and white semibold text when
// selected, tertiary fill otherwise.
AbstractButton {
    id: tile

    property string label
    property bool selected
    /// Keep the label on one line, shrinking it down to the small caption size before
    /// truncating (three tiles on the narrowest phone hold "Системная" in bold whole).
    property bool singleLine: true

    padding: 0
    horizontalPadding: 4
    verticalPadding: 10
    background: Rectangle {
        radius: 10
        color: tile.selected ? Theme.accent : Theme.tertiarySystemFill
    }
    contentItem: Text {
        id: labelText
        text: tile.label
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Theme.subheadline
        font.weight: tile.selected ? Font.DemiBold : Font.Normal
        color: tile.selected ? "white" : Theme.label
        maximumLineCount: tile.singleLine ? 1 : 100
        wrapMode: tile.singleLine ? Text.NoWrap : Text.WordWrap
        elide: tile.singleLine ? Text.ElideRight : Text.ElideNone
        fontSizeMode: tile.singleLine ? Text.HorizontalFit : Text.FixedSize
        minimumPixelSize: Theme.caption2
    }
}
