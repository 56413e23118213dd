import QtQuick
import Tarvelo.Kit

// A card with a placeholder notice.
Rectangle {
    id: root

    property string text

    implicitHeight: label.implicitHeight + 2 * Theme.padding
    radius: 16
    color: Theme.cardBackground

    Text {
        id: label
        anchors.fill: parent
        anchors.margins: Theme.padding
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.subheadline
        color: Theme.secondaryLabel
    }
}
