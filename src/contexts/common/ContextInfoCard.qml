import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Contexts.Common

// A small card: caption title, bold value, caption detail.
Rectangle {
    id: root

    property string title
    property string value
    property string detail
    /// Lines the detail takes at most, cut with "…" (a user's name there); 0: all it needs.
    property int detailLines: 0

    implicitHeight: lines.implicitHeight + 2 * Theme.padding
    radius: 16
    color: Theme.cardBackground

    ColumnLayout {
        id: lines
        anchors.fill: parent
        anchors.margins: Theme.padding
        spacing: 6

        Text {
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.caption
            color: Theme.secondaryLabel
        }
        Text {
            Layout.fillWidth: true
            text: root.value
            font.family: Theme.familyFor(text)
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.title3
            font.bold: true
            color: Theme.label
        }
        Text {
            Layout.fillWidth: true
            text: root.detail
            font.family: Theme.familyFor(text)
            textFormat: Text.PlainText
            wrapMode: root.detailLines > 0 ? Text.Wrap : Text.WordWrap
            maximumLineCount: root.detailLines > 0 ? root.detailLines : undefined
            elide: root.detailLines > 0 ? Text.ElideRight : Text.ElideNone
            font.pixelSize: Theme.caption
            color: Theme.secondaryLabel
        }
    }
}
